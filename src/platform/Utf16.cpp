/*
 * Converts text between UTF-8 and UTF-16, putting U+FFFD in place of what is malformed. The
 * decoder can work piece by piece: each call reports the bytes consumed and the code units
 * written, and the caller passes unconsumed bytes again together with those that follow, setting
 * final on the last piece. Only the validity flag carries over between calls. The string functions
 * convert in one go into a buffer sized for the worst case and then cut it to what was written.
 */
#include "platform/Utf16.h"

#include <cstdint>
#include <cstring>

namespace kesto {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Writes c as UTF-8 at out and returns the end.
char* PutUtf8(char* out, char32_t c) {
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

}  // namespace

std::size_t StrLen(const char16_t* s) {
    if (s == nullptr) return 0;
    std::size_t n = 0;
    while (s[n] != 0) ++n;
    return n;
}

TUtf8Decoder::TStep TUtf8Decoder::Decode(const std::uint8_t* in, std::size_t size, char16_t* out, std::size_t room,
                                         bool final) {
    // Both counts move by whole sequences only, so wherever the loop stops, the next call starts
    // at a lead byte or at a byte not yet judged.
    std::size_t i = 0;
    std::size_t o = 0;
    while (i < size && o < room) {
        // Runs of ASCII go eight bytes at a time.
        while (i + 8 <= size && o + 8 <= room) {
            std::uint64_t word;
            std::memcpy(&word, in + i, 8);
            // Tests the top bit of all eight bytes at once, so the machine's byte order does not
            // matter.
            if ((word & 0x8080808080808080ull) != 0) break;
            for (int k = 0; k < 8; ++k) out[o + static_cast<std::size_t>(k)] = in[i + static_cast<std::size_t>(k)];
            i += 8;
            o += 8;
        }
        if (i >= size || o >= room) break;
        const std::uint8_t b0 = in[i];
        if (b0 < 0x80) {
            out[o++] = b0;
            ++i;
            continue;
        }
        std::size_t extra = 0;
        char32_t c = 0;
        // The smallest code point that needs this many bytes; anything below it is an overlong
        // form. E0 80 AF decodes to 2F, below 800, and is refused.
        char32_t minimum = 0;
        // C0 and C1 could start only overlong forms, and F5 and above only values past 10FFFF.
        // They end in the last branch with stray continuation bytes, one replacement for each
        // byte.
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            extra = 1, c = b0 & 0x1F, minimum = 0x80;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            extra = 2, c = b0 & 0x0F, minimum = 0x800;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            extra = 3, c = b0 & 0x07, minimum = 0x10000;
        } else {
            out[o++] = kReplacement;
            fValid = false;
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        for (; j < size && j <= i + extra; ++j) {
            if ((in[j] & 0xC0) != 0x80) break;
            c = (c << 6) | (in[j] & 0x3F);
        }
        const bool complete = j == i + 1 + extra;
        if (!complete && j == size && !final) break;  // the rest of the sequence is still to come
        const bool bad = !complete || c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF);
        if (!bad && c >= 0x10000 && o + 2 > room) break;  // a surrogate pair needs two places
        if (bad) {
            out[o++] = kReplacement;
            fValid = false;
        } else if (c < 0x10000) {
            out[o++] = static_cast<char16_t>(c);
        } else {
            // U+1F600 leaves F600, whose upper bits 3D and lower ten bits 200 give the pair D83D
            // DE00.
            c -= 0x10000;
            out[o++] = static_cast<char16_t>(0xD800 + (c >> 10));
            out[o++] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        }
        // Resumes at the first byte not taken: E2 82 41 gives one U+FFFD, and 41 is then decoded
        // afresh as "A".
        i = j;
    }
    return {i, o};
}

std::u16string ToUtf16(std::string_view utf8, bool* valid) {
    std::u16string out(utf8.size(), u'\0');  // never more code units than bytes
    TUtf8Decoder decoder;
    const auto step = decoder.Decode(reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size(), out.data(),
                                     out.size(), true);
    out.resize(step.Written);
    if (valid != nullptr) *valid = decoder.Valid();
    return out;
}

// Checks no room and writes no terminator: out must hold three bytes for each code unit. The count
// is added to replaced, not reset, so one counter can serve several calls.
char* PutUtf8(std::u16string_view utf16, char* out, std::int64_t& replaced) {
    const std::size_t n = utf16.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t u = utf16[i];
        if (u < 0x80) {
            *out++ = static_cast<char>(u);
        } else if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            out = PutUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(utf16[i + 1]) - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            // Only unpaired surrogates are counted; a U+FFFD already in the text takes the last
            // branch and is not.
            out = PutUtf8(out, kReplacement);
            ++replaced;
        } else {
            out = PutUtf8(out, u);
        }
    }
    return out;
}

std::string ToUtf8(std::u16string_view utf16, std::int64_t* replaced) {
    // Three bytes per unit is the worst case, since a surrogate pair takes four bytes for two
    // units.
    std::string out(3 * utf16.size(), '\0');
    std::int64_t bad = 0;
    out.resize(static_cast<std::size_t>(PutUtf8(utf16, out.data(), bad) - out.data()));
    if (replaced != nullptr) *replaced = bad;
    return out;
}

}  // namespace kesto
