/*
 * Cuts a fuzz input into parts, turns those into choices and UTF-16 text, and stops the process
 * when a checked property fails. The parts and the choices read from them are views into the
 * input's bytes, which must outlive them. Failed checks go through Require to Broken, which
 * reports on stderr and aborts.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

#include "control/Kestopad.h"
#include "platform/Utf16.h"
#include "support/StoreInvariants.h"

namespace kesto::fuzz {

std::vector<std::string_view> SplitParts(const std::uint8_t* Data, std::size_t Size, std::size_t Count) {
    std::string_view rest(reinterpret_cast<const char*>(Data), Size);
    std::vector<std::string_view> parts;
    // Stops one part short of Count, so later marks stay in the last part: with Count 2, a, mark,
    // b, mark, c gives a and then b, mark, c.
    while (parts.size() + 1 < Count) {
        const std::size_t at = rest.find(kPartMark);
        if (at == std::string_view::npos) break;
        parts.push_back(rest.substr(0, at));
        rest.remove_prefix(at + kPartMark.size());
    }
    parts.push_back(rest);
    parts.resize(Count);
    return parts;
}

std::string JoinParts(const std::vector<std::string>& Parts) {
    std::string joined;
    for (std::size_t i = 0; i < Parts.size(); ++i) {
        if (i > 0) joined += kPartMark;
        joined += Parts[i];
    }
    return joined;
}

std::uint8_t TChoices::Byte() { return fAt < fBytes.size() ? static_cast<std::uint8_t>(fBytes[fAt++]) : 0; }

// The low byte is read in its own statement because the operands of | have no fixed order: 05 01
// gives 0x0105.
std::uint16_t TChoices::Word() {
    const std::uint16_t low = Byte();
    return static_cast<std::uint16_t>(low | (Byte() << 8));
}

// A Count of 0 uses up no bytes; any other takes two, even 1. Results stay under 65536 however
// large Count is.
std::uint32_t TChoices::Below(std::uint32_t Count) { return Count == 0 ? 0 : Word() % Count; }

std::u16string TextOf(std::string_view Utf8) { return ToUtf16(Utf8); }

std::u16string UnitsOf(std::string_view Bytes) {
    std::u16string units(Bytes.size() / 2, u'\0');
    // Going through uint8_t keeps a byte of 0x80 or more from being sign-extended into the other
    // half.
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(static_cast<std::uint8_t>(Bytes[2 * i]) | (static_cast<std::uint8_t>(Bytes[2 * i + 1]) << 8));
    return units;
}

std::string BytesOf(std::u16string_view Units) {
    std::string bytes;
    bytes.reserve(Units.size() * 2);
    for (const char16_t c : Units) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

bool Checking(std::string_view Check) {
    const char* pending = std::getenv("KESTO_FUZZ_PENDING");
    if (pending == nullptr) return true;
    std::string_view list(pending);
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        // Names must match exactly, blanks included; without a comma, substr takes the whole rest.
        if (list.substr(0, comma) == Check) return false;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return true;
}

void Broken(std::string_view Check, const std::string& Detail) {
    std::fprintf(stderr, "\n== property broken: %.*s\n%s\n", static_cast<int>(Check.size()), Check.data(), Detail.c_str());
    std::abort();
}

void RequireConsistent(TKestopad& Pad, const std::string& When) {
    try {
        Pad.CheckIntegrity();
    } catch (const Exception& e) {
        Broken("store-consistent", std::string(e.what()) + " " + When);
    }
    const std::string violation = test::StoreViolation(Pad.IParList());
    Require(violation.empty(), "store-consistent", [&] { return violation + " " + When; });
}

std::string Shown(std::u16string_view Text) {
    std::u16string escaped;
    for (const char16_t c : Text) {
        if (c >= 0x20 && c != 0x7F) {
            escaped += c;
            continue;
        }
        // Only units below 0x20 and 0x7F get here, so two digits do: CR becomes \x0D, five bytes
        // with the final zero.
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(c));
        for (const char* h = hex; *h != 0; ++h) escaped += static_cast<char16_t>(*h);
    }
    return "\"" + ToUtf8(escaped) + "\"";
}

}  // namespace kesto::fuzz
