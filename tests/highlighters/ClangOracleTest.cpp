// The extents of comments, string and character literals, numbers and preprocessor directives
// on a few hundred of this machine's C and C++ headers, compared with an independent
// tokenizer: clang's raw lexer (clang -cc1 -dump-raw-tokens, a test tool only). Every place
// where the two differ is put into one of the kinds listed below, each a known difference of
// rules; a place of no known kind fails the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "HilitLabels.h"
#include "OracleComparison.h"
#include "highlighters/CPPHighlighter.h"
#include "support/CorpusFiles.h"
#include "support/PadFixture.h"

namespace kesto {
namespace {

// The kinds of difference, with what explains each.
enum TKind {
    kLineSplice,           // a backslash at a line's end splices the next line onto it: clang's
                           // comment, literal or directive goes on there; here it ended
    kCommentInDirective,   // a block comment opened inside a directive and closed on a later
                           // line: to clang the directive goes on to the line break after it;
                           // here the directive ends with its line and the comment is not seen
    kRawString,            // R"(...)": a raw string literal, quotes and all, to clang; here the
                           // quotes inside it end and open strings
    kLiteralPrefix,        // L"", u8"", u'', U'': clang counts the prefix into the literal
    kLiteralSuffix,        // "abc"s, operator""h: clang counts a user-defined suffix into the
                           // literal
    kUnterminatedLiteral,  // a quote that nothing closes: clang leaves it as a stray character;
                           // here it opens a string or character literal to the line end
    kDigitSeparator,       // 1'000'000: one number to clang; here the quotes open a character literal
    kNumberSuffix,         // 10u, 1UL, 2.0f, 5ms: clang takes the suffix into the number; here a
                           // number is digits only, so the word is no number
    kFloat,                // 1.5e3, .5, 1e10, 0x1p3: "." is a delimiter here and an exponent no
                           // digit, so only the digits before the point are a number
    kNumberPrefix,         // 0X1F, 0b101: only a lower-case "0x" counts here
    kGluedToOperator,      // x+1, n*2, !0: + * & ! | ~ % ^ ? are no delimiters here, so the
                           // number is part of a longer word
    kDollarNumber,         // $FF: a Pascal-style hexadecimal number here, an identifier to clang
    kOther,
};
const char* const kKindNames[] = {
    "line spliced by a backslash",
    "block comment inside a directive, closed on a later line",
    "raw string literal",
    "literal prefix (L, u, U, u8)",
    "user-defined literal suffix",
    "quote never closed",
    "digit separator",
    "number suffix",
    "floating-point number",
    "0X or 0b prefix",
    "number glued to an operator character",
    "$ hexadecimal number",
    "other",
};

bool ClangPresent() {
    return KESTO_PYTHON3[0] != '\0' && KESTO_CLANG[0] != '\0' && test::CommandWorks(std::string(KESTO_CLANG) + " --version");
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_'; }

// The run of the tokenizer's class around [from, to) of a mismatch.
std::pair<std::size_t, std::size_t> TheirRun(const test::TMismatch& m, char cls) {
    const std::string& theirs = m.theirs();
    std::size_t b = m.from, e = m.from;
    while (b > 0 && theirs[b - 1] == cls) --b;
    while (e < theirs.size() && theirs[e] == cls) ++e;
    return {b, e};
}

TKind NumberKind(const test::TMismatch& m) {
    const auto [b, e] = TheirRun(m, 'n');
    const std::u16string_view number(m.text.data() + b, e - b);
    const bool hex = number.size() > 1 && number[0] == u'0' && (number[1] == u'x' || number[1] == u'X');
    if (number.find(u'\'') != std::u16string_view::npos) return kDigitSeparator;
    if (number.find(u'.') != std::u16string_view::npos ||
        number.find_first_of(hex ? u"pP" : u"eE", hex ? 2 : 0) != std::u16string_view::npos)
        return kFloat;
    if (number.size() > 1 && number[0] == u'0' && (number[1] == u'X' || number[1] == u'b' || number[1] == u'B')) return kNumberPrefix;
    const std::size_t digitsEnd = number.find_first_not_of(hex ? u"0123456789abcdefABCDEFx" : u"0123456789");
    if (digitsEnd != std::u16string_view::npos && IsLetter(number[digitsEnd])) return kNumberSuffix;
    // A number as this highlighter knows it, standing in a longer word.
    if ((b > 0 && !IsLetter(m.text[b - 1]) && !IsDigit(m.text[b - 1])) || (e < m.text.size() && !IsLetter(m.text[e])))
        return kGluedToOperator;
    return kOther;
}

char OurClass(char Label) { return Label == 'c' || Label == 'd' || Label == 's' || Label == 'n' ? Label : '.'; }

test::TVerdict Classify(const test::TMismatch& m) {
    const std::size_t i = m.from;
    const char ours = m.ours[i], theirs = m.theirs()[i];
    if (m.line > 0) {
        const std::u16string before = test::ParagraphText(m.pad, m.line - 1);
        if (!before.empty() && before.back() == u'\\') return {kLineSplice};
        const std::string& theirsBefore = m.theirLines[static_cast<std::size_t>(m.line - 1)];
        if (theirs == 'd' && i == 0 && !theirsBefore.empty() && theirsBefore.back() == 'd') return {kCommentInDirective};
    }
    if (theirs == 's') {
        const auto [b, e] = TheirRun(m, 's');
        const std::u16string_view literal(m.text.data() + b, e - b);
        const std::size_t quote = literal.find_first_of(u"\"'");
        if (quote != std::u16string_view::npos && quote > 0 && literal[quote - 1] == u'R') return {kRawString};
        if (ours == '.' && m.to <= b + quote) return {kLiteralPrefix};
        if (ours == '.' && i > 0 && (m.text[i - 1] == u'"' || m.text[i - 1] == u'\'') &&
            std::all_of(m.text.begin() + static_cast<std::ptrdiff_t>(i), m.text.begin() + static_cast<std::ptrdiff_t>(m.to), IsLetter))
            return {kLiteralSuffix};
    }
    if (theirs == 'n' || (ours == 's' && m.text[i] == u'\'' && i > 0 && m.theirs()[i - 1] == 'n')) return {NumberKind(m)};
    if (ours == 's' && theirs != 's' &&
        std::all_of(m.ours.begin() + static_cast<std::ptrdiff_t>(i), m.ours.end(), [](char c) { return c == 's'; }))
        return {kUnterminatedLiteral};
    if (ours == 'n' && m.text[i] == u'$') return {kDollarNumber};
    return {kOther};
}

std::map<int, int> Compare(const std::vector<std::string>& Files) {
    TCPPHighlighter highlighter;
    const std::string command = std::string(KESTO_PYTHON3) + " " + KESTO_CLANG_SCRIPT + " " + KESTO_CLANG;
    return test::CompareWithOracle(highlighter, Files, test::ScriptClasses(command, Files), test::kPascalLetters, test::EachLabel(OurClass), Classify,
                                   kKindNames);
}

TEST(ClangOracle, CommentsLiteralsNumbersAndDirectivesAgreeBeyondTheKnownDifferences) {
    if (!ClangPresent()) GTEST_SKIP() << "clang is not installed: the oracle is skipped";
    const std::vector<std::string> files = test::SpreadOver(test::CorpusFiles("lists/headers"), 300);
    if (files.empty()) GTEST_SKIP() << "no headers: KESTO_CORPUS names the corpus folder";
    Compare(files);
}

// A small file with one example of each kind, so that each is seen to be told apart.
TEST(ClangOracle, EachKnownKindOfDifferenceIsToldApart) {
    if (!ClangPresent()) GTEST_SKIP() << "clang is not installed: the oracle is skipped";
    const std::map<int, int> counts = Compare({std::string(KESTO_ORACLE_FIXTURES) + "/kinds.hpp"});
    for (int kind = 0; kind < kOther; ++kind) EXPECT_GE(counts.contains(kind) ? counts.at(kind) : 0, 1) << kKindNames[kind];
}

}  // namespace
}  // namespace kesto
