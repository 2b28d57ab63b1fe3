#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "control/Kestopad.h"
#include "highlighters/ExtHighlighter.h"

namespace kesto::test {

// The context in force at each character of a paragraph, one letter each: '.' where no record
// is active, else the letter of the context in Letters, 'U' an address of the URL highlighter
// (contexts 1024 to 1039), '0' + context beyond them.
// The Pascal highlighter's: 'p' inside a property declaration (context 0), 'k' keyword,
// 's' string or character code, 'c' comment, 'd' directive, 'n' number, 'A' asm block,
// 'a' assembler keyword, 'y' symbol; the C/C++ highlighter's contexts read the same.
inline constexpr std::string_view kPascalLetters = "pkscdnAasy";
// The SQL highlighter's: 'k' keyword, 'c' comment, 's' string, 'o' operator, 'n' number.
inline constexpr std::string_view kSQLLetters = "pkcson";
// The HTML highlighter's states: '.' plain text, 't' inside a tag with attributes, 's' script
// content, 'c' comment, 'b' the "<" of a tag, 'n' a known tag name, 'u' an unknown tag, 'e' a
// tag's end, 'a' attribute name, 'v' attribute value, 'r' character reference, 'p' and 'x' the
// "<?" and "<%" blocks.
inline constexpr std::string_view kHtmlLetters = ".tscbnueavrpx";
std::string ContextLabels(TKestopad& pad, std::int32_t par, std::string_view Letters = kPascalLetters);
// Every paragraph's labels, one string each.
std::vector<std::string> AllContextLabels(TKestopad& pad, std::string_view Letters = kPascalLetters);

// The "ModFormats" stored form of a highlighter, and reading one back.
std::vector<std::uint8_t> ModFormatsOf(const TCustomExtHighlighter& h);
void ReadModFormats(TCustomExtHighlighter& h, const std::vector<std::uint8_t>& bytes);
// A stored list of integers.
std::vector<std::uint8_t> IntegerList(std::initializer_list<std::int32_t> values);

// A text and the labels a highlighter gives each of its paragraphs.
struct TLabelCase {
    const char* what;
    std::u16string text;
    std::vector<std::string> labels;
};
void ExpectLabels(TKestoHighlighter& Highlighter, const std::vector<TLabelCase>& Cases, std::string_view Letters = kPascalLetters);

// One edit on a parsed text, to be compared with what a fresh control makes of the result.
struct TEditCase {
    const char* what;
    std::u16string text;
    std::int32_t at, length;
    std::u16string typed;
};
// Each edit made on a control parsed at once with Highlighter; every paragraph's records then
// equal those of a fresh control with the same text.
void ExpectEditsParseAsAFreshControlDoes(TKestoHighlighter& Highlighter, const std::vector<TEditCase>& Cases);

// A headless control parsing at once, with the given text (paragraphs split at line breaks).
std::unique_ptr<TKestopad> PadWithText(TKestoHighlighter& highlighter, const std::u16string& text);

}  // namespace kesto::test
