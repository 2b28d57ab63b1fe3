// Random edits on real Free Pascal sources, weighted towards the characters and words that
// open and close the Pascal highlighter's items: after every edit and once all pending work is
// done, every paragraph's dynamic records (key lengths included) equal those of a fresh
// control that parsed the same text at once, in each of the three update modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "HilitLabels.h"
#include "IncrementalSession.h"
#include "PascalSources.h"
#include "highlighters/OOPHighlighter.h"
#include "support/CorpusFiles.h"

namespace kesto {
namespace {

const std::vector<test::TPiece> kPieces = {
    {u"{", 6}, {u"}", 6}, {u"(*", 5}, {u"*)", 5}, {u"//", 5}, {u"'", 8}, {u"#", 5}, {u"$", 4}, {u"{$", 3},
    {u"asm", 4}, {u"end", 5}, {u"property", 3}, {u"read", 3}, {u"write", 3}, {u"\r\n", 8}, {u";", 4}, {u" ", 6},
    {u"13", 4}, {u"1F", 2}, {u"x", 4}, {u"MOV", 2}, {u"begin", 2}, {u"*", 2}, {u"(", 2}, {u")", 2},
};

// A slice of a real source: some hundred lines of the seed's file, from one that has asm
// blocks every other seed.
std::u16string SourceSlice(std::uint32_t seed) {
    static const std::vector<std::string> files = test::PascalSourceFiles();
    std::mt19937 rng(seed);
    std::string bytes;
    for (int tries = 0; tries < 50; ++tries) {
        bytes = test::ReadFile(files[std::uniform_int_distribution<std::size_t>(0, files.size() - 1)(rng)]);
        if (seed % 2 == 0 || bytes.find("asm") != std::string::npos) break;
    }
    const std::size_t lines = test::LineCount(bytes);
    std::size_t first = 0;
    const std::size_t asmAt = bytes.find("asm");
    if (seed % 2 == 1 && asmAt != std::string::npos)
        first = test::LineCount(bytes.substr(0, asmAt)) - 1;
    else if (lines > 120)
        first = std::uniform_int_distribution<std::size_t>(0, lines - 120)(rng);
    first = first > 20 ? first - 20 : 0;
    return test::LineSlice(bytes, first, 120);
}

TEST(PascalIncremental, EditsOnRealSourcesParseAsAFreshControlDoes) {
    if (test::PascalSourceFiles().empty()) GTEST_SKIP() << "no Pascal sources: KESTO_CORPUS names the corpus folder";
    TOOPHighlighter highlighter;
    test::TIncrementalFigures figures;
    for (const TkpUpdateMode mode : {umImmediate, umOnNeed, umBackground})
        for (std::uint32_t seed = 1; seed <= 4 && !testing::Test::HasFatalFailure(); ++seed)
            test::RunIncrementalSession(highlighter, kPieces, test::ContextLabels, seed, mode, SourceSlice(seed), 150, figures);
    test::ReportIncremental(figures);
}

// KESTO_LONG_RANDOM=<seeds> runs that many more seeds with longer sessions, in every mode.
TEST(PascalIncremental, LongRun) {
    const char* seeds = std::getenv("KESTO_LONG_RANDOM");
    if (seeds == nullptr) GTEST_SKIP() << "set KESTO_LONG_RANDOM=<number of seeds> to run";
    TOOPHighlighter highlighter;
    test::TIncrementalFigures figures;
    for (std::uint32_t seed = 100; seed < 100 + static_cast<std::uint32_t>(std::atoi(seeds)) && !testing::Test::HasFatalFailure(); ++seed)
        for (const TkpUpdateMode mode : {umImmediate, umOnNeed, umBackground})
            test::RunIncrementalSession(highlighter, kPieces, test::ContextLabels, seed, mode, SourceSlice(seed), 2000, figures);
    test::ReportIncremental(figures);
}

}  // namespace
}  // namespace kesto
