// The extents of comments, directives and strings on a few hundred real files, compared with
// an independent tokenizer: Pygments (Debian's python3-pygments, a test tool only), its Delphi
// lexer on Free Pascal sources and its SQL lexer on PostgreSQL's scripts. Every place where the
// two differ is put into one of the kinds listed below, each a known difference of rules; a
// place of no known kind fails the test.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "OracleComparison.h"
#include "HilitLabels.h"
#include "PascalSources.h"
#include "highlighters/OOPHighlighter.h"
#include "highlighters/SQLHighlighter.h"
#include "support/CorpusFiles.h"

namespace kesto {
namespace {

std::string PygmentsCommand(const char* Language) {
    return std::string(KESTO_PYTHON3) + " " + KESTO_PYGMENTS_SCRIPT + " " + Language;
}

bool PygmentsPresent() {
    return KESTO_PYTHON3[0] != '\0' && test::CommandWorks(std::string(KESTO_PYTHON3) + " -c 'import pygments.lexers.sql'");
}

// Whether the tokenizer's string goes on from the line before (or starts after an empty one).
bool StringGoesOn(const test::TMismatch& m) {
    if (m.line == 0 || m.from != 0 || m.theirs()[0] != 's') return false;
    const std::string& before = m.theirLines[static_cast<std::size_t>(m.line - 1)];
    return before.empty() || before.back() == 's';
}

// Whether our comment runs to the end of the file.
bool OurCommentRunsToTheEnd(const test::TMismatch& m) {
    const DynInfoRec& last = *ParGetStartDyn(m.pad.IParList().ParPtr(m.pad.ParagraphCount() - 1));
    return last.IsActive() && last.Context == 3;
}

// The kinds of difference on Pascal, with what explains each.
enum TPascalKind {
    kStringPastLineEnd,   // Pygments runs an unterminated string on into the next lines;
                          // Pascal strings end with their line (the rest of the file is not compared)
    kHexCharCode,         // #$0D: Pygments takes it as one character code; here "#" is a code of
                          // decimal digits only, and "$0D" a number after it
    kLoneHash,            // a "#" without digits: a character code of its own here, an error there
    kInsideProperty,      // comments and strings inside a property declaration: here sections of
                          // scope 0 open only in plain text, so the declaration runs to its ";"
    kUnterminatedComment, // a comment never closed runs to the end here; Pygments takes its brace
                          // as an error and reads on as code (the rest is not compared)
    kPascalOther,
};
const char* const kPascalKindNames[] = {
    "string past its line end (Pygments)", "#$ hexadecimal character code", "lone #",
    "comment or string inside a property declaration", "comment never closed", "other",
};

TEST(PygmentsOracle, CommentsDirectivesAndStringsAgreeBeyondTheKnownDifferences) {
    if (!PygmentsPresent()) GTEST_SKIP() << "Pygments (python3-pygments) is not installed: the oracle is skipped";
    const std::vector<std::string> files = test::SpreadOver(test::PascalSourceFiles(), 300);
    if (files.empty()) GTEST_SKIP() << "no Pascal sources: KESTO_CORPUS names the corpus folder";
    TOOPHighlighter highlighter;
    const auto ourClass = [](char label) { return label == 'c' || label == 'd' || label == 's' ? label : '.'; };
    const auto classify = [](const test::TMismatch& m) -> test::TVerdict {
        const std::size_t i = m.from;
        if (StringGoesOn(m)) return {kStringPastLineEnd, true};
        if (m.labels[i] == 'p') return {kInsideProperty};
        if (m.text[i] == u'$' && i > 0 && m.text[i - 1] == u'#' && m.theirs()[i] == 's') return {kHexCharCode};
        if (m.text[i] == u'#' && m.ours[i] == 's' && m.to == i + 1) return {kLoneHash};
        if (m.ours[i] == 'c' && m.theirs()[i] == '.' && OurCommentRunsToTheEnd(m)) return {kUnterminatedComment, true};
        return {kPascalOther};
    };
    test::CompareWithOracle(highlighter, files, test::ScriptClasses(PygmentsCommand("delphi"), files), test::kPascalLetters, test::EachLabel(ourClass),
                            classify, kPascalKindNames);
}

// The kinds of difference on SQL, with what explains each.
enum TSQLKind {
    kSQLStringPastLineEnd,  // Pygments' strings and quoted names run across lines; here they end
                            // with their line, as every section that ends at a paragraph end
    kNestedComment,         // Pygments nests block comments; here the first "*/" ends the comment
    kSQLOther,
};
const char* const kSQLKindNames[] = {"string or quoted name across lines (Pygments)", "nested block comment (Pygments)", "other"};

std::map<int, int> CompareSql(const std::vector<std::string>& Files) {
    TSQLHighlighter highlighter;
    const auto ourClass = [](char label) { return label == 'c' || label == 's' ? label : '.'; };
    const auto classify = [](const test::TMismatch& m) -> test::TVerdict {
        if (StringGoesOn(m)) return {kSQLStringPastLineEnd, true};
        if (m.ours[m.from] == '.' && m.theirs()[m.from] == 'c') return {kNestedComment};
        return {kSQLOther};
    };
    return test::CompareWithOracle(highlighter, Files, test::ScriptClasses(PygmentsCommand("sql"), Files), test::kSQLLetters, test::EachLabel(ourClass),
                                   classify, kSQLKindNames);
}

TEST(PygmentsOracle, SqlCommentsAndStringsAgreeBeyondTheKnownDifferences) {
    if (!PygmentsPresent()) GTEST_SKIP() << "Pygments (python3-pygments) is not installed: the oracle is skipped";
    const std::vector<std::string> files = test::SpreadOver(test::CorpusFiles("lists/sql"), 300);
    if (files.empty()) GTEST_SKIP() << "no SQL scripts: KESTO_CORPUS names the corpus folder";
    CompareSql(files);
}

// A small script with one example of each kind, so that each is seen to be told apart.
TEST(PygmentsOracle, EachKnownSqlKindOfDifferenceIsToldApart) {
    if (!PygmentsPresent()) GTEST_SKIP() << "Pygments (python3-pygments) is not installed: the oracle is skipped";
    const std::map<int, int> counts = CompareSql({std::string(KESTO_ORACLE_FIXTURES) + "/kinds.sql"});
    for (int kind = 0; kind < kSQLOther; ++kind) EXPECT_GE(counts.contains(kind) ? counts.at(kind) : 0, 1) << kSQLKindNames[kind];
}

}  // namespace
}  // namespace kesto
