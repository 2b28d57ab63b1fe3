/*
 * Converts between UTF-16 text and bytes in several encodings, and chooses an encoding for bytes
 * of unknown kind. ChooseEncoding takes a preamble's word first and otherwise relies on ScanUtf8;
 * the size it gives is the number of bytes to skip before Decode. UTF-8 itself is converted by
 * ToUtf8 and ToUtf16, the other encodings here. Encode counts what it could not write and Decode
 * reports input that did not fit, but both still give a result.
 */
#include "platform/Encoding.h"

#include <cstring>

#include "platform/Utf16.h"

namespace kesto {

namespace {

std::string_view AsChars(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// UTF-7 (RFC 2152): letters, digits, blanks, line ends and '(),-./:? stand for themselves;
// anything else is UTF-16 in modified base64 between '+' and '-'; "+-" is '+'.
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(std::uint8_t b) {
    if (b >= 'A' && b <= 'Z') return b - 'A';
    if (b >= 'a' && b <= 'z') return b - 'a' + 26;
    if (b >= '0' && b <= '9') return b - '0' + 52;
    if (b == '+') return 62;
    if (b == '/') return 63;
    return -1;
}

bool IsDirectUtf7(char16_t c) {
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) return true;
    return std::u16string_view(u"'(),-./:? \t\r\n").find(c) != std::u16string_view::npos;
}

// Units that cannot stand for themselves are gathered into one base64 run, six bits a character.
// 'é' is 0x00E9: the groups 0 and 14 give A and O, and the last four bits 1001, padded to 100100,
// give k, so the output is +AOk-.
std::vector<std::uint8_t> EncodeUtf7(std::u16string_view text) {
    std::vector<std::uint8_t> out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const char16_t c = text[i];
        if (IsDirectUtf7(c)) {
            out.push_back(static_cast<std::uint8_t>(c));
            ++i;
        } else if (c == u'+') {
            out.push_back('+');
            out.push_back('-');
            ++i;
        } else {
            out.push_back('+');
            std::uint32_t bits = 0;
            int count = 0;
            for (; i < text.size() && !IsDirectUtf7(text[i]) && text[i] != u'+'; ++i) {
                // At most 4 bits are pending here, so 20 with the new unit; older bits shifting
                // out of the 32 were already written.
                bits = (bits << 16) | text[i];
                count += 16;
                while (count >= 6) {
                    count -= 6;
                    out.push_back(static_cast<std::uint8_t>(kBase64[(bits >> count) & 63]));
                }
            }
            if (count > 0) out.push_back(static_cast<std::uint8_t>(kBase64[(bits << (6 - count)) & 63]));
            // Closing each run keeps a following letter or '-' from being read as part of it.
            out.push_back('-');
        }
    }
    return out;
}

std::u16string DecodeUtf7(std::span<const std::uint8_t> bytes, bool& valid) {
    std::u16string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::uint8_t b = bytes[i];
        if (b >= 0x80) {
            out += u'\xFFFD';
            valid = false;
            ++i;
        } else if (b != '+') {
            out += static_cast<char16_t>(b);
            ++i;
        } else if (i + 1 < bytes.size() && bytes[i + 1] == '-') {
            out += u'+';
            i += 2;
        } else {
            ++i;
            std::uint32_t bits = 0;
            int count = 0;
            for (int v; i < bytes.size() && (v = Base64Value(bytes[i])) >= 0; ++i) {
                bits = (bits << 6) | static_cast<std::uint32_t>(v);
                count += 6;
                if (count >= 16) {
                    count -= 16;
                    out += static_cast<char16_t>(bits >> count);
                }
            }
            // A well-formed run leaves fewer than six bits, all zero: AOk is 18 bits, 16 for 'é'
            // and two of padding.
            if (count >= 6 || (bits & ((1u << count) - 1)) != 0) valid = false;  // bits left over
            // One '-' only closes the run and is dropped; any other character that ended it is
            // read by the outer loop.
            if (i < bytes.size() && bytes[i] == '-') ++i;
        }
    }
    return out;
}

// Windows-1252 at 0x80-0x9F; 0 where it defines nothing.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

}  // namespace

// Bytes that Windows-1252 leaves undefined keep their own value, 0x81 giving U+0081, so
// ByteFormByte can turn every byte back.
char16_t ByteFormUnit(std::uint8_t b) {
    if (b < 0x80 || b >= 0xA0) return b;
    const char16_t mapped = kCp1252High[b - 0x80];
    return mapped != 0 ? mapped : b;
}

int ByteFormByte(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    if (c <= 0x9F) return kCp1252High[c - 0x80] == 0 ? c : -1;  // an undefined byte stands for itself
    // c is above 0xFF by now, so the zero entries cannot match; U+20AC is found at 0 and gives
    // 0x80.
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == c) return 0x80 + i;
    return -1;
}

const char* TEncoding::Name() const {
    switch (fKind) {
        case enANSI: return "ANSI";
        case enASCII: return "ASCII";
        case enUnicode: return "Unicode";
        case enBigEndianUnicode: return "Big Endian Unicode";
        case enUTF8: return "UTF-8";
        case enUTF7: return "UTF-7";
    }
    return "";
}

std::vector<std::uint8_t> TEncoding::Preamble() const {
    switch (fKind) {
        case enUTF8: return {0xEF, 0xBB, 0xBF};
        case enUnicode: return {0xFF, 0xFE};
        case enBigEndianUnicode: return {0xFE, 0xFF};
        default: return {};
    }
}

std::vector<std::uint8_t> TEncoding::Encode(std::u16string_view text, std::int64_t* lost) const {
    std::int64_t unwritten = 0;
    std::vector<std::uint8_t> out;
    switch (fKind) {
        case enANSI:
        case enASCII:
            out.resize(text.size());
            for (std::size_t i = 0; i < text.size(); ++i) {
                const int b = ByteFormByte(text[i]);
                // Counted per UTF-16 unit, so a surrogate pair gives two '?' and counts 2.
                if (b < 0) ++unwritten;
                out[i] = b < 0 ? std::uint8_t{'?'} : static_cast<std::uint8_t>(b);
            }
            break;
        case enUnicode:
        case enBigEndianUnicode: {
            // The place of the high byte in each pair: U+20AC is AC 20 in enUnicode and 20 AC in
            // enBigEndianUnicode.
            const int high = fKind == enUnicode ? 1 : 0;
            out.resize(2 * text.size());
            for (std::size_t i = 0; i < text.size(); ++i) {
                out[2 * i + static_cast<std::size_t>(high)] = static_cast<std::uint8_t>(text[i] >> 8);
                out[2 * i + static_cast<std::size_t>(1 - high)] = static_cast<std::uint8_t>(text[i]);
            }
            break;
        }
        case enUTF8: {
            const std::string bytes = ToUtf8(text, &unwritten);
            out.assign(bytes.begin(), bytes.end());
            break;
        }
        // UTF-7 can carry any unit, lone surrogates included, so nothing is counted as lost.
        case enUTF7: out = EncodeUtf7(text); break;
    }
    if (lost != nullptr) *lost = unwritten;
    return out;
}

std::u16string TEncoding::Decode(std::span<const std::uint8_t> bytes, bool* valid) const {
    bool ok = true;
    std::u16string out;
    switch (fKind) {
        case enANSI:
        case enASCII:
            out.resize(bytes.size());
            for (std::size_t i = 0; i < bytes.size(); ++i) out[i] = ByteFormUnit(bytes[i]);
            break;
        case enUnicode:
        case enBigEndianUnicode: {
            const std::size_t high = fKind == enUnicode ? 1 : 0;
            out.resize(bytes.size() / 2);
            for (std::size_t i = 0; i < out.size(); ++i)
                out[i] = static_cast<char16_t>(bytes[2 * i + high] << 8 | bytes[2 * i + 1 - high]);
            ok = bytes.size() % 2 == 0;  // a lone last byte is lost
            break;
        }
        case enUTF8: out = ToUtf16(AsChars(bytes), &ok); break;
        case enUTF7: out = DecodeUtf7(bytes, ok); break;
    }
    if (valid != nullptr) *valid = ok;
    return out;
}

// The number beside the encoding is the preamble's length. The sizes are tested first, so input
// too short for a mark gives nullopt.
std::optional<TDetectedEncoding> DetectPreamble(std::span<const std::uint8_t> bytes) {
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) return TDetectedEncoding{TEncoding(enUTF8), 3};
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) return TDetectedEncoding{TEncoding(enUnicode), 2};
    if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF)
        return TDetectedEncoding{TEncoding(enBigEndianUnicode), 2};
    return std::nullopt;
}

// Checks the whole input and stops at the first fault, with both flags false then. Empty input
// counts as valid and ASCII.
TUtf8Scan ScanUtf8(std::span<const std::uint8_t> bytes) {
    const std::size_t n = bytes.size();
    const std::uint8_t* p = bytes.data();
    bool ascii = true;
    std::size_t i = 0;
    while (i < n) {
        while (i + 8 <= n) {  // ASCII eight bytes at a time
            std::uint64_t word;
            // Copied because p + i need not be aligned for a 64-bit read. The mask tests the top
            // bit of all eight bytes at once, so byte order does not matter.
            std::memcpy(&word, p + i, 8);
            if ((word & 0x8080808080808080ull) != 0) break;
            i += 8;
        }
        if (i >= n) break;
        const std::uint8_t b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        ascii = false;
        // The second byte's range excludes overlong forms, surrogates and values past U+10FFFF.
        std::size_t extra;
        // For example E0 80 80 fails as 80 is below A0, and ED A0 80, which would be U+D800, as A0
        // is above 9F.
        std::uint8_t low = 0x80, high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            if (b == 0xE0) low = 0xA0;
            if (b == 0xED) high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            if (b == 0xF0) low = 0x90;
            if (b == 0xF4) high = 0x8F;
        } else {
            return {false, false};
        }
        // i + extra is the sequence's last byte: E2 82 at the very end needs a byte at i + 2,
        // which is n.
        if (i + extra >= n) return {false, false};  // truncated
        if (p[i + 1] < low || p[i + 1] > high) return {false, false};
        for (std::size_t k = 2; k <= extra; ++k)
            if ((p[i + k] & 0xC0) != 0x80) return {false, false};
        i += extra + 1;
    }
    return {true, ascii};
}

// A preamble wins without a look at the bytes after it. Plain ASCII and empty input come out as
// enUTF8; enANSI is the fallback because it can decode any byte. enUTF7 and enASCII are never
// chosen.
TDetectedEncoding ChooseEncoding(std::span<const std::uint8_t> bytes) {
    if (auto marked = DetectPreamble(bytes)) return *marked;
    return {TEncoding(ScanUtf8(bytes).Valid ? enUTF8 : enANSI), 0};
}

}  // namespace kesto
