/*
 * Drives one random editing session on a control and holds it against a control built afresh from
 * the same text. A session loads the source, then alternates one edit with one check: the edit
 * changes a selection, the pending layout and parsing are finished, and the check builds the fresh
 * control and compares the two paragraph by paragraph. Choices of edit come from one seeded
 * generator, so a reported seed and mode repeat a failing run. Totals are added to the caller's
 * figures, which can span several sessions. The line helpers at the end cut a stretch out of a
 * file to serve as source.
 */
#include "IncrementalSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>

#include "PascalSources.h"
#include "platform/Utf16.h"
#include "platform/headless/HeadlessView.h"
#include "support/PadFixture.h"
#include "support/StoreInvariants.h"

namespace kesto::test {

namespace {

// Holds references to the highlighter and the pieces, so both must outlive the session. Step
// leaves the control drained, which Check relies on: it reads the records without finishing any
// work itself.
class TSession {
public:
    TSession(TKestoHighlighter& highlighter, const std::vector<TPiece>& pieces, TLabeller labels, std::uint32_t seed,
             TkpUpdateMode mode, const std::u16string& source)
        : fHighlighter(highlighter), fPieces(pieces), fLabels(labels), fRng(seed), fMode(mode) {
        fPad = MakeControl(mode);
        LoadText(*fPad, source);
        Drain();
    }
    // The highlighter belongs to the caller, who links it to the next session's control, so it is
    // unlinked before this control goes.
    ~TSession() { fPad->SetHighlighter(nullptr); }

    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(fRng); }

    std::u16string RandomPiece() {
        // Takes a piece with a chance in proportion to its weight. With weights 6, 6 and 5 a draw
        // of 13 becomes 7, then 1, and falls in the third piece. The weights must add up to at
        // least 1, or the range of the draw is empty.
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
        // Picks the paragraph first and then an offset in it, so a short paragraph is hit as often
        // as a long one. The offset may equal the length, which is the place just before the
        // break.
        const std::int32_t p = Pick(0, fPad->ParagraphCount() - 1);
        TKestoNavigator nav(fPad.get());
        nav.SetParNumber(p);
        nav.SetParOffset(Pick(0, ParGetLength(nav.Par())));
        return nav.Pos();
    }

    std::string Step() {
        // Of 100 draws, 0 to 59 insert, 60 to 84 delete 1 to 6 positions, and 85 to 99 replace 1
        // to 4 positions.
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
        // In a first paragraph of length 5, a deletion of 2 from position 4 ends at 6, past the
        // text but within the break, and is moved on to 7.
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
        // Background mode first works through its own messages until none is left, so that its own
        // path is put to the test. The calls below then cover the whole text in every mode.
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
        // The loop indexes both controls by the same number, so a differing count has to stop the
        // check here.
        ASSERT_EQ(fresh->ParagraphCount(), fPad->ParagraphCount()) << what;
        for (std::int32_t p = 0; p < fPad->ParagraphCount(); ++p) {
            const TDynamicAttributes ours = DynamicAttributes(*fPad, p), theirs = DynamicAttributes(*fresh, p);
            ASSERT_EQ(InForce(ours), InForce(theirs))
                << what << ": paragraph " << p << " \"" << ToUtf8(ParagraphText(*fPad, p)) << "\"\n ours  "
                << fLabels(*fPad, p) << "\n fresh " << fLabels(*fresh, p);
            // Reached when the records in force are equal; a difference that remains in the full
            // records is then counted as bookkeeping.
            ++fCompared;
            if (!(ours == theirs)) ++fBookkeepingDiffers;
        }
        fresh->SetHighlighter(nullptr);
    }

    std::int64_t Compared() const { return fCompared; }
    std::int64_t BookkeepingDiffers() const { return fBookkeepingDiffers; }

private:
    // What the records put in force, as the passes and the painter read it: the last record at
    // each offset (an earlier one there is never in force), without the key lengths.
    static TDynamicAttributes InForce(TDynamicAttributes a) {
        a.start.StartKlen = a.start.StopKLen = 0;
        std::vector<DynInfoRec> kept;
        for (std::size_t i = 0; i < a.records.size(); ++i) {
            // Relies on records of one offset standing next to each other: offsets 0, 4, 4, 9
            // leave the first, third and fourth record.
            if (i + 1 < a.records.size() && a.records[i + 1].DynOffset == a.records[i].DynOffset) continue;
            kept.push_back(a.records[i]);
            kept.back().StartKlen = kept.back().StopKLen = 0;
        }
        a.records = std::move(kept);
        return a;
    }

    // The edited and the fresh control are both made here, so their settings differ at most in the
    // update mode.
    std::unique_ptr<TKestopad> MakeControl(TkpUpdateMode mode) {
        auto pad = MakePad(500, 300);
        pad->SetUpdateMode(mode);
        pad->SetApplyKeyWords(false);
        pad->SetApplyStartStopKeys(false);
        pad->SetHighlighter(&fHighlighter);
        return pad;
    }

    TKestoHighlighter& fHighlighter;
    const std::vector<TPiece>& fPieces;
    TLabeller fLabels;
    std::mt19937 fRng;
    TkpUpdateMode fMode;
    std::unique_ptr<TKestopad> fPad;
    std::int64_t fCompared = 0, fBookkeepingDiffers = 0;
};

}  // namespace

void RunIncrementalSession(TKestoHighlighter& Highlighter, const std::vector<TPiece>& Pieces, TLabeller Labels,
                           std::uint32_t Seed, TkpUpdateMode Mode, const std::u16string& Source, int Steps,
                           TIncrementalFigures& Figures) {
    SCOPED_TRACE("seed " + std::to_string(Seed) + ", update mode " + std::to_string(Mode));
    TSession session(Highlighter, Pieces, Labels, Seed, Mode, Source);
    session.Check("loaded");
    // An ASSERT in Check leaves just that method, so the loop has to ask for a fatal failure
    // itself; one in the check after loading means no edit is made.
    for (int i = 0; i < Steps && !testing::Test::HasFatalFailure(); ++i) {
        const std::string what = session.Step();
        session.Check("step " + std::to_string(i) + ": " + what);
        ++Figures.steps;
    }
    Figures.compared += session.Compared();
    Figures.bookkeepingDiffers += session.BookkeepingDiffers();
}

void ReportIncremental(const TIncrementalFigures& f) {
    std::printf("%lld edits, %lld paragraphs compared with a fresh parse, all equal in what they put in force; "
                "%lld of them with other key lengths or superseded records\n",
                static_cast<long long>(f.steps), static_cast<long long>(f.compared), static_cast<long long>(f.bookkeepingDiffers));
}

// The piece after the last line feed counts as a line even when empty: "a\nb\n" has 3 lines, and
// no bytes at all have 1.
std::size_t LineCount(const std::string& Bytes) { return static_cast<std::size_t>(std::count(Bytes.begin(), Bytes.end(), '\n')) + 1; }

std::u16string LineSlice(const std::string& Bytes, std::size_t First, std::size_t Count) {
    // First counts from 0, and a First beyond the last line gives an empty text. For "a\nb\nc"
    // with First 1 and Count 1, from is 2 and to is 4, so the slice is "b" with its line feed.
    std::size_t from = 0;
    for (std::size_t line = 0; line < First && from != std::string::npos; ++line) {
        from = Bytes.find('\n', from);
        if (from != std::string::npos) ++from;
    }
    if (from == std::string::npos) return {};
    std::size_t to = from;
    for (std::size_t line = 0; line < Count && to != std::string::npos; ++line) {
        to = Bytes.find('\n', to);
        if (to != std::string::npos) ++to;
    }
    return BytesAsText(Bytes.substr(from, to == std::string::npos ? std::string::npos : to - from));
}

}  // namespace kesto::test
