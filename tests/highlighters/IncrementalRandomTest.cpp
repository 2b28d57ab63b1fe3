// Random edits on real sources of this machine, weighted towards the characters and words that
// open and close each highlighter's items: after every edit and once all pending work is done,
// every paragraph's dynamic records equal those of a fresh control that parsed the same text at
// once, in each of the three update modes. Free Pascal sources with the Pascal highlighter, C
// and C++ headers with the C/C++ highlighter, PostgreSQL's scripts with the SQL highlighter,
// the system's HTML manuals with the HTML highlighter (addresses in its comments found by the
// URL highlighter), and READMEs, copyright files and licences full of web and mail addresses
// with the URL highlighter alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "HilitLabels.h"
#include "IncrementalSession.h"
#include "PascalSources.h"
#include "highlighters/CPPHighlighter.h"
#include "highlighters/HtmlHighlighter.h"
#include "highlighters/OOPHighlighter.h"
#include "highlighters/SQLHighlighter.h"
#include "highlighters/URLHighlighter.h"
#include "support/CorpusFiles.h"

namespace kesto {
namespace {

using test::TPiece;

const std::vector<TPiece> kPascalPieces = {
    {u"{", 6}, {u"}", 6}, {u"(*", 5}, {u"*)", 5}, {u"//", 5}, {u"'", 8}, {u"#", 5}, {u"$", 4}, {u"{$", 3},
    {u"asm", 4}, {u"end", 5}, {u"property", 3}, {u"read", 3}, {u"write", 3}, {u"\r\n", 8}, {u";", 4}, {u" ", 6},
    {u"13", 4}, {u"1F", 2}, {u"x", 4}, {u"MOV", 2}, {u"begin", 2}, {u"*", 2}, {u"(", 2}, {u")", 2},
};
const std::vector<TPiece> kCPieces = {
    {u"\"", 8}, {u"\\", 7}, {u"'", 6}, {u"/*", 5}, {u"*/", 5}, {u"//", 5}, {u"#", 6}, {u"\r\n", 8}, {u" ", 6},
    {u"\t", 2}, {u"--", 2}, {u"*", 2}, {u"/", 2}, {u"\\\"", 3}, {u"define", 2}, {u"int", 3}, {u"0x1F", 2},
    {u"42", 3}, {u"x", 4}, {u";", 2},
};
const std::vector<TPiece> kSQLPieces = {
    {u"'", 8}, {u"\"", 5}, {u"--", 6}, {u"-", 4}, {u"/*", 5}, {u"*/", 5}, {u"#", 4}, {u"\r\n", 8}, {u" ", 6},
    {u"select", 3}, {u"FROM", 2}, {u"42", 3}, {u"x", 4}, {u"(", 2}, {u")", 2}, {u"/", 2}, {u"*", 2}, {u"\\", 2},
    {u";", 2},
};
const std::vector<TPiece> kHtmlPieces = {
    {u"<", 8}, {u">", 8}, {u"</", 4}, {u"<!--", 3}, {u"-->", 3}, {u"-", 2}, {u"&", 4}, {u";", 3}, {u"=", 5},
    {u"\"", 5}, {u"'", 3}, {u" ", 6}, {u"\r\n", 6}, {u"script", 2}, {u"<script>", 2}, {u"</script>", 2},
    {u"<%", 1}, {u"%>", 1}, {u"<?", 1}, {u"?>", 1}, {u"a", 3}, {u"href", 2}, {u"b", 2}, {u"amp", 2}, {u"#", 1},
    {u"http://", 2}, {u"www.", 2}, {u"@", 2}, {u".", 2}, {u"/", 2},
};
const std::vector<TPiece> kAddressPieces = {
    {u"http://", 4}, {u"https://", 2}, {u"www.", 4}, {u"ftp.", 2}, {u"mailto:", 2}, {u"news:", 1}, {u"file://", 1},
    {u"@", 6}, {u".", 6}, {u",", 3}, {u";", 3}, {u" ", 8}, {u"\r\n", 4}, {u"\t", 1}, {u"(", 2}, {u")", 2}, {u"<", 2},
    {u">", 2}, {u"\"", 2}, {u"'", 1}, {u"x", 4}, {u"org", 2}, {u"/", 3},
};

// One language: its sources, the text a slice starts near on odd seeds, and how a seed's
// session runs (the highlighter made and set for it).
struct TLanguage {
    std::vector<std::string> (*files)();
    const char* marker;
    std::function<void(std::uint32_t seed, TkpUpdateMode mode, const std::u16string& source, int steps, test::TIncrementalFigures&)> run;
};

std::vector<std::string> HeaderFiles() { return test::CorpusFiles("lists/headers"); }
std::vector<std::string> SQLFiles() { return test::CorpusFiles("lists/sql"); }
std::vector<std::string> HtmlFiles() { return test::CorpusFiles("lists/html"); }
std::vector<std::string> ProseFiles() { return test::CorpusFiles("lists/prose"); }

const TLanguage kPascal = {test::PascalSourceFiles, "asm",
                           [](std::uint32_t seed, TkpUpdateMode mode, const std::u16string& source, int steps, auto& figures) {
                               TOOPHighlighter highlighter;
                               test::RunIncrementalSession(highlighter, kPascalPieces, seed, mode, source, steps, test::kPascalLetters, figures);
                           }};
const TLanguage kC = {HeaderFiles, "\\\"",
                      [](std::uint32_t seed, TkpUpdateMode mode, const std::u16string& source, int steps, auto& figures) {
                          TCPPHighlighter highlighter;
                          test::RunIncrementalSession(highlighter, kCPieces, seed, mode, source, steps, test::kPascalLetters, figures);
                      }};
// "#" comments on every other seed.
const TLanguage kSQL = {SQLFiles, "'",
                        [](std::uint32_t seed, TkpUpdateMode mode, const std::u16string& source, int steps, auto& figures) {
                            TSQLHighlighter highlighter;
                            highlighter.SetUseSharpAsComment(seed % 4 < 2);
                            test::RunIncrementalSession(highlighter, kSQLPieces, seed, mode, source, steps, test::kSQLLetters, figures);
                        }};

// As the window sets it up: the URL highlighter under the HTML highlighter, for comments.
const TLanguage kHtml = {HtmlFiles, "<!--",
                         [](std::uint32_t seed, TkpUpdateMode mode, const std::u16string& source, int steps, auto& figures) {
                             THtmlHighlighter highlighter;
                             TURLHighlighter urls;
                             urls.SetScope(THtmlHighlighter::hsComment);
                             highlighter.SetSubHighlighter(&urls);
                             test::RunIncrementalSession(highlighter, kHtmlPieces, seed, mode, source, steps, test::kHtmlLetters, figures);
                         }};
const TLanguage kAddresses = {ProseFiles, "http",
                              [](std::uint32_t seed, TkpUpdateMode mode, const std::u16string& source, int steps, auto& figures) {
                                  TURLHighlighter highlighter;
                                  test::RunIncrementalSession(highlighter, kAddressPieces, seed, mode, source, steps, test::kHtmlLetters,
                                                              figures);
                              }};

void RunSeeds(const TLanguage& language, std::uint32_t first, std::uint32_t count, int steps) {
    const std::vector<std::string> files = language.files();
    if (files.empty()) GTEST_SKIP() << "no sources of the language: KESTO_CORPUS names the corpus folder";
    test::TIncrementalFigures figures;
    for (std::uint32_t seed = first; seed < first + count && !testing::Test::HasFatalFailure(); ++seed)
        for (const TkpUpdateMode mode : {umImmediate, umOnNeed, umBackground})
            language.run(seed, mode, test::SourceSlice(files, seed, language.marker), steps, figures);
    test::Report(figures);
}

// KESTO_LONG_RANDOM=<seeds> runs that many more seeds with longer sessions, in every mode.
void RunLong(const TLanguage& language) {
    const char* seeds = std::getenv("KESTO_LONG_RANDOM");
    if (seeds == nullptr) GTEST_SKIP() << "set KESTO_LONG_RANDOM=<number of seeds> to run";
    RunSeeds(language, 100, static_cast<std::uint32_t>(std::atoi(seeds)), 2000);
}

TEST(PascalIncremental, EditsOnRealSourcesParseAsAFreshControlDoes) { RunSeeds(kPascal, 1, 4, 150); }
TEST(PascalIncremental, LongRun) { RunLong(kPascal); }
TEST(CIncremental, EditsOnRealHeadersParseAsAFreshControlDoes) { RunSeeds(kC, 1, 4, 150); }
TEST(CIncremental, LongRun) { RunLong(kC); }
TEST(SQLIncremental, EditsOnRealScriptsParseAsAFreshControlDoes) { RunSeeds(kSQL, 1, 4, 150); }
TEST(SQLIncremental, LongRun) { RunLong(kSQL); }
TEST(HtmlIncremental, EditsOnSystemManualsParseAsAFreshControlDoes) { RunSeeds(kHtml, 1, 4, 150); }
TEST(HtmlIncremental, LongRun) { RunLong(kHtml); }
TEST(URLIncremental, EditsOnTextFullOfAddressesParseAsAFreshControlDoes) { RunSeeds(kAddresses, 1, 4, 150); }
TEST(URLIncremental, LongRun) { RunLong(kAddresses); }

}  // namespace
}  // namespace kesto
