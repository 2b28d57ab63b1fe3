#include "IncrementalSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "HilitLabels.h"
#include "PascalSources.h"
#include "platform/Utf16.h"
#include "platform/headless/HeadlessView.h"
#include "support/CorpusFiles.h"
#include "support/PadFixture.h"
#include "support/StoreInvariants.h"

namespace kesto::test {

namespace {

class TSession {
public:
    TSession(TKestoHighlighter& highlighter, std::span<const TPiece> pieces, std::string_view letters, std::uint32_t seed,
             TkpUpdateMode mode, const std::u16string& source)
        : fHighlighter(highlighter), fPieces(pieces), fLetters(letters), fRng(seed), fMode(mode) {
        fPad = MakeControl(mode);
        LoadText(*fPad, source);
        Drain();
    }
    ~TSession() { fPad->SetHighlighter(nullptr); }

    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(fRng); }

    std::u16string RandomPiece() {
        int total = 0;
        for (const TPiece& p : fPieces) total += p.weight;
        int r = Pick(0, total - 1);
        for (const TPiece& p : fPieces) {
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
        LoadText(*fresh, fPad->Text());
        fresh->DoDynParse(0, fresh->ParagraphCount() - 1, false);
        ASSERT_EQ(fresh->ParagraphCount(), fPad->ParagraphCount()) << what;
        for (std::int32_t p = 0; p < fPad->ParagraphCount(); ++p) {
            const TDynamicAttributes ours = DynamicAttributes(*fPad, p), theirs = DynamicAttributes(*fresh, p);
            ASSERT_EQ(InForce(ours), InForce(theirs))
                << what << ": paragraph " << p << " \"" << ToUtf8(ParagraphText(*fPad, p)) << "\"\n ours  "
                << ContextLabels(*fPad, p, fLetters) << "\n fresh " << ContextLabels(*fresh, p, fLetters);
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
    static TDynamicAttributes InForce(TDynamicAttributes a) {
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
        auto pad = MakePad(500, 300);
        pad->SetUpdateMode(mode);
        pad->SetApplyKeyWords(false);
        pad->SetApplyStartStopKeys(false);
        pad->SetHighlighter(&fHighlighter);
        return pad;
    }

    TKestoHighlighter& fHighlighter;
    std::span<const TPiece> fPieces;
    std::string_view fLetters;
    std::mt19937 fRng;
    TkpUpdateMode fMode;
    std::unique_ptr<TKestopad> fPad;
    std::int64_t fCompared = 0, fBookkeepingDiffers = 0;
};

}  // namespace

void RunIncrementalSession(TKestoHighlighter& Highlighter, std::span<const TPiece> Pieces, std::uint32_t Seed, TkpUpdateMode Mode,
                           const std::u16string& Source, int Steps, std::string_view Letters, TIncrementalFigures& Figures) {
    SCOPED_TRACE("seed " + std::to_string(Seed) + ", update mode " + std::to_string(Mode));
    TSession session(Highlighter, Pieces, Letters, Seed, Mode, Source);
    session.Check("loaded");
    for (int i = 0; i < Steps && !testing::Test::HasFatalFailure(); ++i) {
        const std::string what = session.Step();
        session.Check("step " + std::to_string(i) + ": " + what);
        ++Figures.steps;
    }
    Figures.compared += session.Compared();
    Figures.bookkeepingDiffers += session.BookkeepingDiffers();
}

void Report(const TIncrementalFigures& Figures) {
    std::printf("%lld edits, %lld paragraphs compared with a fresh parse, all equal in what they put in force; "
                "%lld of them with other key lengths or superseded records\n",
                static_cast<long long>(Figures.steps), static_cast<long long>(Figures.compared),
                static_cast<long long>(Figures.bookkeepingDiffers));
}

std::u16string SourceSlice(const std::vector<std::string>& Files, std::uint32_t Seed, std::string_view Marker) {
    std::mt19937 rng(Seed);
    std::string bytes;
    for (int tries = 0; tries < 50; ++tries) {
        bytes = ReadFile(Files[std::uniform_int_distribution<std::size_t>(0, Files.size() - 1)(rng)]);
        if (Seed % 2 == 0 || bytes.find(Marker) != std::string::npos) break;
    }
    std::vector<std::size_t> starts = {0};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n') starts.push_back(i + 1);
    std::size_t first = 0;
    const std::size_t markerAt = bytes.find(Marker);
    if (Seed % 2 == 1 && markerAt != std::string::npos)
        first = static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), markerAt) - starts.begin()) - 1;
    else if (starts.size() > 120)
        first = std::uniform_int_distribution<std::size_t>(0, starts.size() - 120)(rng);
    first = first > 20 ? first - 20 : 0;
    const std::size_t last = std::min(starts.size() - 1, first + 120);
    return BytesAsText(bytes.substr(starts[first], last == starts.size() - 1 ? std::string::npos : starts[last] - starts[first]));
}

}  // namespace kesto::test
