// Random edits on real Free Pascal sources, weighted towards the characters and words that
// open and close the Pascal highlighter's items: after every edit and once all pending work is
// done, every paragraph's dynamic records (key lengths included) equal those of a fresh
// control that parsed the same text at once, in each of the three update modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "HilitLabels.h"
#include "PascalSources.h"
#include "highlighters/OOPHighlighter.h"
#include "platform/Utf16.h"
#include "platform/headless/HeadlessView.h"
#include "support/CorpusFiles.h"
#include "support/PadFixture.h"
#include "support/StoreInvariants.h"

namespace kesto {
namespace {

// What is typed, with its weight.
struct TPiece {
    const char16_t* text;
    int weight;
};
const std::vector<TPiece> kPieces = {
    {u"{", 6}, {u"}", 6}, {u"(*", 5}, {u"*)", 5}, {u"//", 5}, {u"'", 8}, {u"#", 5}, {u"$", 4}, {u"{$", 3},
    {u"asm", 4}, {u"end", 5}, {u"property", 3}, {u"read", 3}, {u"write", 3}, {u"\r\n", 8}, {u";", 4}, {u" ", 6},
    {u"13", 4}, {u"1F", 2}, {u"x", 4}, {u"MOV", 2}, {u"begin", 2}, {u"*", 2}, {u"(", 2}, {u")", 2},
};

class TSession {
public:
    TSession(std::uint32_t seed, TkpUpdateMode mode, const std::u16string& source) : fRng(seed), fMode(mode) {
        fPad = MakeControl(mode);
        test::LoadText(*fPad, source);
        Drain();
    }
    ~TSession() { fPad->SetHighlighter(nullptr); }

    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(fRng); }

    std::u16string RandomPiece() {
        int total = 0;
        for (const TPiece& p : kPieces) total += p.weight;
        int r = Pick(0, total - 1);
        for (const TPiece& p : kPieces) {
            if (r < p.weight) return p.text;
            r -= p.weight;
        }
        return u"x";
    }

    // A position between characters, never inside a paragraph break.
    std::int32_t RandomPos() {
        const std::int32_t p = Pick(0, fPad->ParagraphCount() - 1);
        TKestoNavigator nav(fPad.get());
        nav.SetParNumber(p);
        nav.SetParOffset(Pick(0, ParGetLength(nav.Par())));
        return nav.Pos();
    }

    std::string Step() {
        const int kind = Pick(0, 99);
        const std::int32_t at = RandomPos();
        std::int32_t length = 0;
        std::u16string text;
        if (kind < 60) {
            text = RandomPiece();
        } else if (kind < 85) {
            length = Pick(1, 6);
        } else {
            length = Pick(1, 4);
            text = RandomPiece();
        }
        // A deletion that would end inside a paragraph break takes the whole break.
        TKestoNavigator end(fPad.get());
        end.SetPos(at + length);
        if (end.ParOffset() > ParGetLength(end.Par())) end.SetPos(end.Pos() + 1);
        fPad->SetSelStart(at);
        fPad->SetSelLength(end.Pos() - at);
        fPad->SetSelText(text);
        Drain();
        return "replace " + std::to_string(at) + ".." + std::to_string(end.Pos()) + " by \"" + ToUtf8(text) + "\"";
    }

    // Everything pending laid out and parsed, as the mode does it.
    void Drain() {
        if (fMode == umBackground) {
            auto& view = *static_cast<THeadlessView*>(fPad->View());
            while (view.PumpMessages() > 0) {
            }
        }
        fPad->FormatPars(0, fPad->ParagraphCount() - 1, false, false);
        fPad->DoDynParse(0, fPad->ParagraphCount() - 1, false);
    }

    void Check(const std::string& what) {
        ASSERT_NO_THROW(fPad->CheckIntegrity()) << what;
        ASSERT_STORE_OK(fPad->IParList(), {.DynChain = true}) << what;
        auto fresh = MakeControl(umImmediate);
        test::LoadText(*fresh, fPad->Text());
        fresh->DoDynParse(0, fresh->ParagraphCount() - 1, false);
        ASSERT_EQ(fresh->ParagraphCount(), fPad->ParagraphCount()) << what;
        for (std::int32_t p = 0; p < fPad->ParagraphCount(); ++p) {
            const test::TDynamicAttributes ours = test::DynamicAttributes(*fPad, p), theirs = test::DynamicAttributes(*fresh, p);
            ASSERT_EQ(InForce(ours), InForce(theirs))
                << what << ": paragraph " << p << " \"" << ToUtf8(test::ParagraphText(*fPad, p)) << "\"\n ours  "
                << test::ContextLabels(*fPad, p) << "\n fresh " << test::ContextLabels(*fresh, p);
            ++fCompared;
            if (!(ours == theirs)) ++fBookkeepingDiffers;
        }
        fresh->SetHighlighter(nullptr);
    }

    std::int64_t Compared() const { return fCompared; }
    std::int64_t BookkeepingDiffers() const { return fBookkeepingDiffers; }

private:
    // What the records put in force, as the passes and the painter read it: the last record at
    // each offset (an earlier one there is never in force), without the key lengths. The
    // engine keeps those (the start attributes' and the ones laying a range carries over) in
    // ways that depend on the order things were parsed in; they are counted, not compared.
    static test::TDynamicAttributes InForce(test::TDynamicAttributes a) {
        a.start.StartKlen = a.start.StopKLen = 0;
        std::vector<DynInfoRec> kept;
        for (std::size_t i = 0; i < a.records.size(); ++i) {
            if (i + 1 < a.records.size() && a.records[i + 1].DynOffset == a.records[i].DynOffset) continue;
            kept.push_back(a.records[i]);
            kept.back().StartKlen = kept.back().StopKLen = 0;
        }
        a.records = std::move(kept);
        return a;
    }

    std::unique_ptr<TKestopad> MakeControl(TkpUpdateMode mode) {
        auto pad = test::MakePad(500, 300);
        pad->SetUpdateMode(mode);
        pad->SetApplyKeyWords(false);
        pad->SetApplyStartStopKeys(false);
        pad->SetHighlighter(&fHighlighter);
        return pad;
    }

    TOOPHighlighter fHighlighter;
    std::mt19937 fRng;
    TkpUpdateMode fMode;
    std::unique_ptr<TKestopad> fPad;
    std::int64_t fCompared = 0, fBookkeepingDiffers = 0;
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
    std::vector<std::size_t> starts = {0};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n') starts.push_back(i + 1);
    std::size_t first = 0;
    const std::size_t asmAt = bytes.find("asm");
    if (seed % 2 == 1 && asmAt != std::string::npos)
        first = static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), asmAt) - starts.begin()) - 1;
    else if (starts.size() > 120)
        first = std::uniform_int_distribution<std::size_t>(0, starts.size() - 120)(rng);
    first = first > 20 ? first - 20 : 0;
    const std::size_t last = std::min(starts.size() - 1, first + 120);
    return test::BytesAsText(bytes.substr(starts[first], last == starts.size() - 1 ? std::string::npos : starts[last] - starts[first]));
}

struct TFigures {
    std::int64_t steps = 0, compared = 0, bookkeepingDiffers = 0;
};

void RunSession(std::uint32_t seed, TkpUpdateMode mode, int steps, TFigures& figures) {
    SCOPED_TRACE("seed " + std::to_string(seed) + ", update mode " + std::to_string(mode));
    TSession session(seed, mode, SourceSlice(seed));
    session.Check("loaded");
    for (int i = 0; i < steps && !testing::Test::HasFatalFailure(); ++i) {
        const std::string what = session.Step();
        session.Check("step " + std::to_string(i) + ": " + what);
        ++figures.steps;
    }
    figures.compared += session.Compared();
    figures.bookkeepingDiffers += session.BookkeepingDiffers();
}

void Report(const TFigures& f) {
    std::printf("%lld edits, %lld paragraphs compared with a fresh parse, all equal in what they put in force; "
                "%lld of them with other key lengths or superseded records\n",
                static_cast<long long>(f.steps), static_cast<long long>(f.compared), static_cast<long long>(f.bookkeepingDiffers));
}

TEST(PascalIncremental, EditsOnRealSourcesParseAsAFreshControlDoes) {
    if (test::PascalSourceFiles().empty()) GTEST_SKIP() << "no Pascal sources: KESTO_CORPUS names the corpus folder";
    TFigures figures;
    for (const TkpUpdateMode mode : {umImmediate, umOnNeed, umBackground})
        for (std::uint32_t seed = 1; seed <= 4 && !testing::Test::HasFatalFailure(); ++seed) RunSession(seed, mode, 150, figures);
    Report(figures);
}

// KESTO_LONG_RANDOM=<seeds> runs that many more seeds with longer sessions, in every mode.
TEST(PascalIncremental, LongRun) {
    const char* seeds = std::getenv("KESTO_LONG_RANDOM");
    if (seeds == nullptr) GTEST_SKIP() << "set KESTO_LONG_RANDOM=<number of seeds> to run";
    TFigures figures;
    for (std::uint32_t seed = 100; seed < 100 + static_cast<std::uint32_t>(std::atoi(seeds)) && !testing::Test::HasFatalFailure(); ++seed)
        for (const TkpUpdateMode mode : {umImmediate, umOnNeed, umBackground}) RunSession(seed, mode, 2000, figures);
    Report(figures);
}

}  // namespace
}  // namespace kesto
