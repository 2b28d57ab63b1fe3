#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "formatting/KeyOptions.h"
#include "platform/Exceptions.h"
#include "platform/Strings.h"
#include "platform/TaggedValues.h"
#include "platform/Utf16.h"

namespace kesto {

// What the text and stream forms of the key lists share.

// The defined members of the option sets; stored numbers may carry other bits (bit 7 of a
// stored Options value marks the extended stream form).
inline constexpr std::uint64_t kWordOptionBits = 0x1F;
inline constexpr std::uint64_t kSsOptionBits = 0x07;
// The character styles a key gives: bold, italic, underline, strike-out, highlight,
// alternate font.
inline constexpr std::uint8_t kKeyStyleBits = 0x3F;

inline TWordOptions WordOptionsOf(std::int32_t Value) {
    return TWordOptions::FromBits(static_cast<std::uint32_t>(Value) & kWordOptionBits);
}
inline TssOptions SsOptionsOf(std::int32_t Value) {
    return TssOptions::FromBits(static_cast<std::uint32_t>(Value) & kSsOptionBits);
}

// Closes an update bracket however the bulk change ends.
class TUpdateBracket {
public:
    explicit TUpdateBracket(TStrings& List) : fList(List) { fList.BeginUpdate(); }
    ~TUpdateBracket() { fList.EndUpdate(); }
    TUpdateBracket(const TUpdateBracket&) = delete;
    TUpdateBracket& operator=(const TUpdateBracket&) = delete;

private:
    TStrings& fList;
};

// The start and stop keys of a start-stop line's key part, split at its first "|". Saving
// always writes one; a hand-written key part without it is a start key alone.
inline void SplitStartStop(const std::u16string& Keys, std::u16string& Start, std::u16string& Stop) {
    const std::size_t bar = Keys.find(u'|');
    Start = Keys.substr(0, bar);
    Stop = bar == std::u16string::npos ? std::u16string() : Keys.substr(bar + 1);
}

// Older stream forms are told apart by an integer where a newer one has something else.
inline bool NextIsInteger(TValueReader& Reader) {
    const TValueType next = Reader.NextValue();
    return next == vaInt8 || next == vaInt16 || next == vaInt32;
}

// A decimal integer, optionally signed, after optional blanks; false when Text is none.
inline bool ConvertInteger(std::u16string_view Text, std::int32_t& Value) {
    std::size_t i = 0;
    while (i < Text.size() && Text[i] == u' ') ++i;
    const bool negative = i < Text.size() && Text[i] == u'-';
    if (i < Text.size() && (Text[i] == u'-' || Text[i] == u'+')) ++i;
    if (i == Text.size()) return false;
    std::int64_t v = 0;
    for (; i < Text.size(); ++i) {
        if (Text[i] < u'0' || Text[i] > u'9') return false;
        v = v * 10 + (Text[i] - u'0');
        if (v > std::int64_t{1} << 31) return false;  // beyond any 32-bit value, signed
    }
    if (negative) v = -v;
    if (v > INT32_MAX || v < INT32_MIN) return false;
    Value = static_cast<std::int32_t>(v);
    return true;
}

// What is said of a text that does not convert to a number.
inline std::string BadIntegerMessage(std::u16string_view Bad) { return "'" + ToUtf8(Bad) + "' is not a valid integer value"; }
[[noreturn]] inline void RaiseBadInteger(std::u16string_view Bad) { throw EConvertError(BadIntegerMessage(Bad)); }

// Reads Count numbers, each ended by "," or the end of Text; Bad is the first text that is
// not one (empty for a missing number). Rest, when given, gets the text after them.
inline bool ConvertNumbers(std::u16string_view Text, int Count, std::int32_t* Numbers, std::u16string_view& Bad,
                           std::u16string_view* Rest = nullptr) {
    constexpr std::size_t npos = std::u16string_view::npos;
    std::size_t pos = 0;  // where the next number starts; npos past the last one
    for (int n = 0; n < Count; ++n) {
        std::u16string_view field;
        if (pos != npos) {
            const std::size_t comma = Text.find(u',', pos);
            field = Text.substr(pos, comma - pos);  // to the end when there is no comma
            pos = comma == npos ? npos : comma + 1;
        }
        if (!ConvertInteger(field, Numbers[n])) {
            Bad = field;
            return false;
        }
    }
    if (Rest != nullptr) *Rest = pos == npos ? std::u16string_view() : Text.substr(pos);
    return true;
}

// Whether a text-form line defines a key: it has an "=" after its first column (one in the
// first column belongs to the key). Other lines are skipped.
inline bool HasKeyPart(std::u16string_view Line) { return Line.find(u'=', 1) != std::u16string_view::npos; }

// Splits a text-form line into its key part and the first Count numbers after it, and answers
// false for a line without a key part. The key part ends at the first "=" after the first
// column; when the numbers after it do not convert, at the last "=", which saving writes after
// a key that holds "=" itself. When neither reading converts, raises EConvertError. Rest, when
// given, gets what follows the numbers.
inline bool ReadKeyLine(std::u16string_view Line, int Count, std::u16string& Key, std::int32_t* Numbers,
                        std::u16string_view* Rest = nullptr) {
    if (!HasKeyPart(Line)) return false;
    const std::size_t first = Line.find(u'=', 1);
    std::u16string_view bad, ignored;
    std::size_t end = first;
    if (!ConvertNumbers(Line.substr(first + 1), Count, Numbers, bad, Rest)) {
        end = Line.rfind(u'=');
        if (end == first || !ConvertNumbers(Line.substr(end + 1), Count, Numbers, ignored, Rest))
            RaiseBadInteger(bad);
    }
    Key = Line.substr(0, end);
    return true;
}

// A text-form line: the key, "=", then every number followed by ",".
inline std::u16string KeyLine(std::u16string_view Key, std::initializer_list<std::int32_t> Numbers) {
    std::u16string line(Key);
    line += u'=';
    for (const std::int32_t n : Numbers) {
        for (const char c : std::to_string(n)) line += static_cast<char16_t>(c);
        line += u',';
    }
    return line;
}

}  // namespace kesto
