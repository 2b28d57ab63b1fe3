// Random edits on real text of this machine, weighted towards what opens and closes the
// items: HTML manuals of the system documentation with the HTML highlighter (addresses in its
// comments found by the URL highlighter), and READMEs, copyright files and licences full of
// web and mail addresses with the URL highlighter alone. After every edit, in each update
// mode, what the records put in force equals what a fresh parse makes of the text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "HilitLabels.h"
#include "IncrementalSession.h"
#include "highlighters/HtmlHighlighter.h"
#include "highlighters/URLHighlighter.h"
#include "support/CorpusFiles.h"

namespace kesto {
namespace {

const std::vector<test::TPiece> kHtmlPieces = {
    {u"<", 8}, {u">", 8}, {u"</", 4}, {u"<!--", 3}, {u"-->", 3}, {u"-", 2}, {u"&", 4}, {u";", 3}, {u"=", 5},
    {u"\"", 5}, {u"'", 3}, {u" ", 6}, {u"\r\n", 6}, {u"script", 2}, {u"<script>", 2}, {u"</script>", 2},
    {u"<%", 1}, {u"%>", 1}, {u"<?", 1}, {u"?>", 1}, {u"a", 3}, {u"href", 2}, {u"b", 2}, {u"amp", 2}, {u"#", 1},
    {u"http://", 2}, {u"www.", 2}, {u"@", 2}, {u".", 2}, {u"/", 2},
};

const std::vector<test::TPiece> kAddressPieces = {
    {u"http://", 4}, {u"https://", 2}, {u"www.", 4}, {u"ftp.", 2}, {u"mailto:", 2}, {u"news:", 1}, {u"file://", 1},
    {u"@", 6}, {u".", 6}, {u",", 3}, {u";", 3}, {u" ", 8}, {u"\r\n", 4}, {u"\t", 1}, {u"(", 2}, {u")", 2}, {u"<", 2},
    {u">", 2}, {u"\"", 2}, {u"'", 1}, {u"x", 4}, {u"org", 2}, {u"/", 3},
};

// About 120 lines of one of the listed files that holds Marker, chosen by the seed.
std::u16string Slice(const std::vector<std::string>& Files, const std::string& Marker, std::uint32_t Seed) {
    std::mt19937 rng(Seed);
    std::string bytes;
    for (int tries = 0; tries < 100; ++tries) {
        bytes = test::ReadFile(Files[std::uniform_int_distribution<std::size_t>(0, Files.size() - 1)(rng)]);
        if (bytes.find(Marker) != std::string::npos) break;
    }
    const std::size_t lines = test::LineCount(bytes);
    const std::size_t first = lines > 120 ? std::uniform_int_distribution<std::size_t>(0, lines - 120)(rng) : 0;
    return test::LineSlice(bytes, first, 120);
}

// The HTML highlighter as the window sets it up: the URL highlighter under it, for comments.
struct THtmlWithAddresses {
    THtmlWithAddresses() {
        urls.SetScope(THtmlHighlighter::hsComment);
        html.SetSubHighlighter(&urls);
    }
    THtmlHighlighter html;
    TURLHighlighter urls;
};

void RunHtml(std::uint32_t FirstSeed, std::uint32_t Seeds, int Steps) {
    const std::vector<std::string> files = test::CorpusFiles("lists/html");
    THtmlWithAddresses highlighters;
    test::TIncrementalFigures figures;
    for (std::uint32_t seed = FirstSeed; seed < FirstSeed + Seeds && !testing::Test::HasFatalFailure(); ++seed)
        for (const TkpUpdateMode mode : {umImmediate, umOnNeed, umBackground})
            test::RunIncrementalSession(highlighters.html, kHtmlPieces, test::HtmlLabels, seed, mode, Slice(files, "<", seed),
                                        Steps, figures);
    test::ReportIncremental(figures);
}

void RunAddresses(std::uint32_t FirstSeed, std::uint32_t Seeds, int Steps) {
    const std::vector<std::string> files = test::CorpusFiles("lists/prose");
    TURLHighlighter urls;
    test::TIncrementalFigures figures;
    for (std::uint32_t seed = FirstSeed; seed < FirstSeed + Seeds && !testing::Test::HasFatalFailure(); ++seed)
        for (const TkpUpdateMode mode : {umImmediate, umOnNeed, umBackground})
            test::RunIncrementalSession(urls, kAddressPieces, test::HtmlLabels, seed, mode,
                                        Slice(files, seed % 2 == 0 ? "http" : "@", seed), Steps, figures);
    test::ReportIncremental(figures);
}

TEST(HtmlIncremental, EditsOnSystemManualsParseAsAFreshControlDoes) {
    if (test::CorpusFiles("lists/html").empty()) GTEST_SKIP() << "no HTML manuals: KESTO_CORPUS names the corpus folder";
    RunHtml(1, 4, 150);
}

TEST(URLIncremental, EditsOnTextFullOfAddressesParseAsAFreshControlDoes) {
    if (test::CorpusFiles("lists/prose").empty()) GTEST_SKIP() << "no READMEs or copyright files: KESTO_CORPUS names the corpus folder";
    RunAddresses(1, 4, 150);
}

// KESTO_LONG_RANDOM=<seeds> runs that many more seeds with longer sessions, in every mode.
TEST(HtmlIncremental, LongRun) {
    const char* seeds = std::getenv("KESTO_LONG_RANDOM");
    if (seeds == nullptr) GTEST_SKIP() << "set KESTO_LONG_RANDOM=<number of seeds> to run";
    RunHtml(100, static_cast<std::uint32_t>(std::atoi(seeds)), 2000);
}

TEST(URLIncremental, LongRun) {
    const char* seeds = std::getenv("KESTO_LONG_RANDOM");
    if (seeds == nullptr) GTEST_SKIP() << "set KESTO_LONG_RANDOM=<number of seeds> to run";
    RunAddresses(100, static_cast<std::uint32_t>(std::atoi(seeds)), 2000);
}

}  // namespace
}  // namespace kesto
