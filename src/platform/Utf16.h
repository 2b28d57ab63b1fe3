#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kesto {

// The halves of a character beyond U+FFFF, which edits and line breaks keep together.
constexpr bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// A blank: a space or a tab. Seen as a byte (CharToAnsi), no other character is 9 or 32, so
// the rules that speak of blank bytes (trimmed line ends, the blanks a break leaves) mean the
// same two characters.
constexpr bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// Code units before the first zero; 0 for a null pointer.
std::size_t StrLen(const char16_t* s);

// Decodes UTF-8 piece by piece into UTF-16; a sequence cut at the end of a piece waits for the
// next. Malformed input gives one U+FFFD per bad sequence, as ToUtf16 does.
class TUtf8Decoder {
public:
    struct TStep {
        std::size_t Consumed;  // bytes used
        std::size_t Written;   // code units made
    };
    // Decodes bytes [in, in + size) into at most room code units at out. Stops before a
    // sequence that does not fit, or that is cut at the end of the piece unless final.
    TStep Decode(const std::uint8_t* in, std::size_t size, char16_t* out, std::size_t room, bool final);
    // No malformed input met so far.
    bool Valid() const { return fValid; }

private:
    bool fValid = true;
};

// UTF-8 to UTF-16. Malformed input (bad or truncated sequences, overlong forms, encoded
// surrogates, values above U+10FFFF) gives one U+FFFD per bad sequence and clears *valid.
std::u16string ToUtf16(std::string_view utf8, bool* valid = nullptr);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD and is counted in *replaced.
std::string ToUtf8(std::u16string_view utf16, std::int64_t* replaced = nullptr);

// Writes utf16 as UTF-8 at out, which has room for 3 bytes per code unit, and returns the end;
// unpaired surrogates become U+FFFD and are counted in replaced.
char* PutUtf8(std::u16string_view utf16, char* out, std::int64_t& replaced);

}  // namespace kesto
