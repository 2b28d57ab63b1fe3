#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/Utf16.h"
#include "textstore/LinesList.h"
#include "textstore/Navigator.h"
#include "textstore/ParagraphsList.h"
#include "textstore/SectionFolds.h"
#include "textstore/StyleCodes.h"
#include "textstore/TextBuffer.h"

namespace kesto {

namespace {

struct Segment {
    const char16_t* text;
    std::int64_t length;
};

// The pieces of t between its line breaks: CR LF and LF CR count as one break.
std::vector<Segment> SplitAtBreaks(const char16_t* t) {
    std::vector<Segment> segments;
    if (t == nullptr) return {{nullptr, 0}};
    const char16_t* start = t;
    const char16_t* p = t;
    for (;; ++p) {
        const char16_t c = *p;
        if (c == 0) break;
        if (c != 13 && c != 10) continue;
        segments.push_back({start, p - start});
        if ((c == 13 && p[1] == 10) || (c == 10 && p[1] == 13)) ++p;
        start = p + 1;
    }
    segments.push_back({start, p - start});
    return segments;
}

// One format code per style bit, in the order that keeps the style after an edit.
std::u16string BalancingCodes(TFontStyles s) {
    std::u16string codes;
    if (s.Contains(fsUnderline)) codes += kCodeUnderline;
    if (s.Contains(fsItalic)) codes += kCodeItalic;
    if (s.Contains(fsBold)) codes += kCodeBold;
    if (s.Contains(fsHighlight)) codes += kCodeHighlight;
    if (s.Contains(fsAltFont)) codes += kCodeAltFont;
    return codes;
}

void ToggleAll(TFontStyles& s, const char16_t* text, std::int64_t length) {
    for (std::int64_t i = 0; i < length; ++i) ToggleStyleCode(s, text[i]);
}

// A new own buffer holding the concatenation of the pieces, or null for empty text.
char16_t* Compose(std::initializer_list<std::u16string_view> pieces) {
    std::int64_t length = 0;
    for (auto piece : pieces) length += static_cast<std::int64_t>(piece.size());
    if (length == 0) return nullptr;
    char16_t* buffer = NewTextBuffer(TextBufferSizeFor(length));
    char16_t* out = buffer;
    for (auto piece : pieces) out = std::copy(piece.begin(), piece.end(), out);
    *out = 0;
    return buffer;
}

std::u16string_view View(const char16_t* text, std::int64_t length) {
    return length > 0 ? std::u16string_view(text, static_cast<std::size_t>(length)) : std::u16string_view();
}

TDynInfoArray& Codes(ParInfo* par) {
    ParMakeExtra(par);
    return par->ParExtra->DynCodes;
}

}  // namespace

// What an insertion knows once it is measured and the folds around it are open: the range
// replaced, the new text in pieces between its breaks, and the records at both ends. Its two
// ways of changing the store fill in the changes of lines and paragraphs.
struct TParagraphsList::TInsertion {
    std::vector<Segment> Segments;  // the new text between its breaks
    std::int32_t B = 0;              // its breaks
    std::u16string Balance;          // format codes that keep the style after the range
    std::int32_t P1 = 0, P2 = 0;     // the paragraphs of the range's ends
    ParInfo* Par1 = nullptr;
    ParInfo* Par2 = nullptr;
    std::int32_t Len1 = 0, Len2 = 0;
    std::int32_t O1 = 0, O2 = 0;        // the ends' offsets
    std::int32_t Line1 = 0, Line2 = 0;  // their display lines
    std::int32_t Dyn1 = 0, Dyn2 = 0;    // records before them
    DynInfoRec A1;                      // the record in force at the start
    std::int64_t H = 0;                 // where the new text ends in its last paragraph, before Balance
    std::int64_t LengthChange = 0;
    bool RemovedDyn = false;
    // What the change did to the counts.
    std::int32_t V = 0;  // visible lines
    std::int32_t Q = 0;  // paragraphs
    std::int32_t LinesChange = 0;

    std::int64_t F() const { return static_cast<std::int64_t>(Balance.size()); }
};

void TParagraphsList::InsertBuf(const char16_t* t, TKestoNavigator& Nav1, TKestoNavigator& Nav2, bool TrimSpaces,
                                bool CheckFormat, std::int32_t& LengthChange, std::int32_t& LinesChange, bool& RemovedDyn) {
    // Everything is measured and checked first: "Text too long" must leave all as it was.
    TInsertion e;
    e.P1 = Nav1.ParNumber();
    e.P2 = Nav2.ParNumber();
    e.Par1 = ParPtr(e.P1);
    e.Par2 = ParPtr(e.P2);
    e.Len1 = ParGetLength(e.Par1);
    e.Len2 = ParGetLength(e.Par2);
    e.O1 = Nav1.ParOffset();
    e.O2 = Nav2.ParOffset();

    e.Segments = SplitAtBreaks(t);
    std::vector<Segment>& segments = e.Segments;
    e.B = static_cast<std::int32_t>(segments.size()) - 1;
    const std::int32_t B = e.B;
    if (TrimSpaces && B > 0) {
        const Segment& first = segments[0];
        if (std::all_of(first.text, first.text + first.length, IsBlank))
            while (e.O1 > 0 && IsBlank(e.Par1->ParText[e.O1 - 1])) --e.O1;
        // Only the lines that a break of t ends lose their trailing blanks.
        for (std::int32_t i = 0; i < B; ++i)
            while (segments[i].length > 0 && IsBlank(segments[i].text[segments[i].length - 1])) --segments[i].length;
    }

    TFontStyles toggles;
    if (fStaticFormat) {
        for (const Segment& s : segments) ToggleAll(toggles, s.text, s.length);
        for (std::int32_t p = e.P1; p <= e.P2; ++p) {
            const ParInfo* par = ParPtr(p);
            const std::int32_t from = p == e.P1 ? e.O1 : 0;
            const std::int32_t to = p == e.P2 ? std::min(e.O2, e.Len2) : ParGetLength(par);
            if (to > from) ToggleAll(toggles, par->ParText + from, to - from);
        }
    }
    if (CheckFormat) e.Balance = BalancingCodes(toggles);

    std::int64_t inserted = 2 * std::int64_t{B} + e.F();
    for (const Segment& s : segments) inserted += s.length;
    const std::int64_t removed = std::int64_t{Nav2.Pos()} - (std::int64_t{Nav1.Pos()} - (Nav1.ParOffset() - e.O1));
    CheckLengthChange(inserted - removed);
    e.H = B == 0 ? e.O1 + segments[0].length : segments[B].length;
    const bool inPlace = e.P1 == e.P2 && B == 0;
    if (inPlace) {
        TextBufferSizeFor(e.Len1 - (e.O2 - e.O1) + segments[0].length + e.F());
    } else {
        if (B > 0) TextBufferSizeFor(e.O1 + segments[0].length);
        for (std::int32_t i = 1; i < B; ++i) TextBufferSizeFor(segments[i].length);
        TextBufferSizeFor(e.H + e.F() + (e.Len2 - e.O2));
    }

    // From here on the store changes.
    fModified = true;
    if (e.O1 != Nav1.ParOffset()) Nav1.SetParOffset(e.O1);
    e.Line1 = Nav1.ParLine();
    e.Line2 = Nav2.ParLine();
    ExtendMods(e.P1, e.Line1, e.P2);
    Nav2.RightOfDyn();
    // Nothing hidden is edited blindly: the folded sections around both ends are unfolded (at
    // the end those of the records that go with the range too), and so are the folded blocks
    // around a paragraph that is split or joined.
    // Looking for the folds costs a walk back to the sections' starts: only when a fold may be
    // there, hiding text or marked in a paragraph of the edit.
    if (fVisibleLineCount != fTrueLineCount || HoldsFoldMark(e.Par1) || HoldsFoldMark(e.Par2)) {
        UnfoldSectionsAround(*this, {e.P1, Nav1.DynNb() - 1});
        UnfoldSectionsAround(*this, {e.P2, Nav2.DynNb() - 1});
        for (const std::int32_t p : {e.P1, e.P2})
            if (ParPtr(p)->ParState.Contains(kppHidden)) UnfoldSectionsAround(*this, {p, -1});  // past a section's end
    }
    if (!inPlace) {
        for (const std::int32_t p : {e.P1, e.P2})
            if (ParIsCollapsedUpTo(ParPtr(p), ParGetLevel(ParPtr(p)))) CollapseExpandPar(p, 1, kMaxBlockLevel, false);
    }
    // The records rewritten below must be exact ones, also inside an offset batch: the
    // unfolding above may have moved the batch's pending shift back before P2.
    SettleOffsets(e.P2 + 1);
    e.A1 = Nav1.DynAttr();  // read unfolded: the new paragraphs may share it
    e.Dyn1 = Nav1.DynNb();
    e.Dyn2 = Nav2.DynNb();
    if (e.P1 == e.P2) {
        e.RemovedDyn = e.Dyn2 > e.Dyn1;
    } else {
        e.RemovedDyn = ParGetDynCount(e.Par1) > e.Dyn1 || e.Dyn2 > 0;
        for (std::int32_t p = e.P1 + 1; p < e.P2 && !e.RemovedDyn; ++p) e.RemovedDyn = ParGetDynCount(ParPtr(p)) > 0;
    }
    e.LengthChange = inserted - removed;

    if (inPlace) {
        InsertInPlace(e);
    } else {
        SpliceInsertion(e);
        Nav1.fParLine = -1;
    }

    // Bookkeeping.
    RemovedDyn = e.RemovedDyn;
    LinesChange = e.LinesChange;
    LengthChange = static_cast<std::int32_t>(e.LengthChange);
    if (e.V != 0)
        UpdateOffsetsLines(e.P1 + B + 1, LengthChange, e.V);
    else if (LengthChange != 0)
        UpdateOffsets(e.P1 + B + 1, LengthChange);
    fModLinesOffset += e.V;
    fModStopPar += e.Q;
    fTextLen += LengthChange;
    fTrueLineCount += LinesChange;
    fVisibleLineCount += e.V;
    if (!HasPending()) ClearPending();

    // The end of the new text, counting every break as two characters.
    const auto insertedLength = static_cast<std::int32_t>(inserted);
    if (B == 0) {
        Nav2.Assign(Nav1);
        Nav2.fParLine = -1;
        Nav2.fPos += insertedLength;
        Nav2.fOffset += insertedLength;
    } else {
        Nav2.Place(e.P1 + B, static_cast<std::int32_t>(e.H + e.F()), 0, 0);
    }
}

void TParagraphsList::InsertInPlace(TInsertion& e) {
    // One paragraph, no break: the text changes where it is, and so does the line table.
    ParInfo* par1 = e.Par1;
    const std::int32_t O1 = e.O1, O2 = e.O2, len1 = e.Len1, line1 = e.Line1, line2 = e.Line2;
    const std::int32_t T = static_cast<std::int32_t>(e.Segments[0].length);
    const auto F = static_cast<std::int32_t>(e.F());
    const std::int32_t change = static_cast<std::int32_t>(e.LengthChange);
    const std::int32_t N = len1 - (O2 - O1) + T + F;
    const std::int32_t shownBefore = ParShownLines(par1);
    const std::int32_t hiddenBefore = ParHiddenLines(par1);
    MakeOwnTextBuffer(par1);
    if (ParIsExtended(par1)) {
        TDynInfoArray& codes = par1->ParExtra->DynCodes;
        codes.erase(codes.begin() + e.Dyn1, codes.begin() + e.Dyn2);
        for (auto it = codes.begin() + e.Dyn1; it != codes.end(); ++it) it->DynOffset += change;
    }
    const std::int32_t K = TextBufferCapacity(par1->ParText);
    char16_t* text = par1->ParText;
    if ((N >= K && N > 0) || (N < K && K >= N + N / 8)) {
        par1->ParText = Compose({View(text, O1), View(e.Segments[0].text, T), e.Balance, View(text + O2, len1 - O2)});
        FreeTextBuffer(text);
    } else if (K > 0) {
        std::memmove(text + O1 + T + F, text + O2, static_cast<std::size_t>(len1 - O2 + 1) * sizeof(char16_t));
        std::copy(e.Segments[0].text, e.Segments[0].text + T, text + O1);
        std::copy(e.Balance.begin(), e.Balance.end(), text + O1 + T);
    }
    ParSetLength(par1, N);
    if (ParIsExtended(par1)) {
        TLinesList lines(par1);
        const std::int32_t oldCount = lines.Count();
        if (e.RemovedDyn) {
            // Line breaks may have depended on the removed styles: cut the table.
            lines.SetCount(line1 + 1);
            LineInfo line = lines.Get(line1);
            line.Stop = N;
            lines.Put(line1, line);
            e.LinesChange = line1 + 1 - oldCount;
            e.V = ParShownLines(par1) - shownBefore;
            fNoCompleteFormat = false;
        } else {
            LineInfo line = lines.Get(line1);
            if (line2 > line1) {
                const std::int32_t end = O1 + T + F;
                line.Stop = end;
                lines.Put(line1, line);
                for (std::int32_t i = line1 + 1; i < line2; ++i) {
                    LineInfo between = lines.Get(i);
                    between.Start = between.Stop = end;
                    lines.Put(i, between);
                }
                LineInfo last = lines.Get(line2);
                last.Start = end;
                last.Stop += change;
                lines.Put(line2, last);
                fKeptBreaksFrom = last.Stop;
            } else {
                line.Stop += change;
                lines.Put(line1, line);
                fKeptBreaksFrom = line.Stop;
            }
            for (std::int32_t i = line2 + 1; i < oldCount; ++i) {
                LineInfo later = lines.Get(i);
                later.Start += change;
                later.Stop += change;
                later.JustifyStart += change;
                lines.Put(i, later);
            }
            fNoCompleteFormat = true;
        }
    }
    AddHiddenLines(e.P1, ParHiddenLines(par1) - hiddenBefore);
}

void TParagraphsList::SpliceInsertion(TInsertion& e) {
    // Several paragraphs touched or breaks inserted: build the new records apart, so the
    // shift of the tail cannot overwrite them, then copy them into place.
    ParInfo* par1 = e.Par1;
    ParInfo* par2 = e.Par2;
    const std::int32_t P1 = e.P1, P2 = e.P2, B = e.B;
    e.LinesChange = B + 1;
    e.V = B + 1;
    e.Q = B - (P2 - P1);
    const std::int32_t C = Count();
    std::vector<ParInfo> fresh(static_cast<std::size_t>(B) + 1, ParInfo{});
    const TParStates carried{kppNoWrap, kppHidden};
    for (std::int32_t i = 0; i <= B; ++i) {
        fresh[i].ParState = (i == 0 ? par1->ParState * carried : fresh[i - 1].ParState * TParStates{kppHidden});
        fresh[i].ParState.Include(kppOwnTextBuffer);
    }
    fresh[0].ParState = fresh[0].ParState + (par1->ParState * TParStates{kppSSDone, kppKeywDone});

    // Texts.
    const std::u16string_view head1 = View(par1->ParText, e.O1);
    const std::u16string_view tail2 = View(par2->ParText + e.O2, e.Len2 - e.O2);
    auto segment = [&](std::int32_t i) { return View(e.Segments[i].text, e.Segments[i].length); };
    auto setText = [](ParInfo& rec, std::initializer_list<std::u16string_view> pieces) {
        rec.ParText = Compose(pieces);
        std::int64_t length = 0;
        for (auto piece : pieces) length += static_cast<std::int64_t>(piece.size());
        ParSetLength(&rec, static_cast<std::int32_t>(length));
    };
    if (B == 0) {
        setText(fresh[0], {head1, segment(0), e.Balance, tail2});
    } else {
        setText(fresh[0], {head1, segment(0)});
        for (std::int32_t i = 1; i < B; ++i) setText(fresh[i], {segment(i)});
        setText(fresh[B], {segment(B), e.Balance, tail2});
    }

    // Dynamic records: the head of P1, then the tail of P2 moved to follow the new text.
    for (std::int32_t i = 0; i < e.Dyn1; ++i) Codes(&fresh[0]).push_back(par1->ParExtra->DynCodes[i]);
    const std::int32_t shift = static_cast<std::int32_t>(e.H + e.F()) - e.O2;
    for (std::int32_t i = e.Dyn2; i < ParGetDynCount(par2); ++i) {
        DynInfoRec rec = par2->ParExtra->DynCodes[i];
        rec.DynOffset += shift;
        Codes(&fresh[B]).push_back(rec);
    }
    ParSetStartDyn(&fresh[0], ParGetStartDyn(par1), false);
    if (fStaticFormat) ParSetStartAttrib(&fresh[0], ParGetStartAttrib(par1));
    if (B > 0) {
        if (e.Dyn1 == 0) {
            for (std::int32_t i = 1; i <= B; ++i) ParSetStartDyn(&fresh[i], ParGetStartDyn(par1), false);
        } else if (e.A1.IsActive()) {
            auto* shared = new DynInfoRec(e.A1);
            shared->DynOffset = 0;
            for (std::int32_t i = 1; i <= B; ++i) ParSetStartDyn(&fresh[i], shared, false);
        }
        if (fStaticFormat) {
            TFontStyles style = ParGetStartAttrib(&fresh[0]);
            for (std::int32_t i = 1; i <= B; ++i) {
                ToggleAll(style, fresh[i - 1].ParText, ParGetLength(&fresh[i - 1]));
                ParSetStartAttrib(&fresh[i], style);
            }
        }
    }

    // Update range.
    if (fUpdateStartPar > P1) fUpdateStartPar = fUpdateStartPar > P2 ? fUpdateStartPar + e.Q : P1;
    fUpdateStopPar = fUpdateStopPar > P1 && fUpdateStopPar > P2 ? fUpdateStopPar + e.Q : P1 + B;

    // Block marks: the new paragraphs take P1's block state.
    const int outerStart1 = ParOuterStartLevel(par1);
    std::int32_t offset = par1->StartOffset;
    std::int32_t line = par1->StartLine;
    for (std::int32_t i = 0; i <= B; ++i) {
        ParInfo& rec = fresh[i];
        rec.BlockState = par1->BlockState - TBlockStates{kpbEndBlock};
        if (ParGetLevel(&rec) >= 2) {
            ParMakeExtra(&rec);
            rec.ParExtra->BlocksCollapsed = par1->ParExtra->BlocksCollapsed;
        }
        ParSetStartBlocks(&rec, i == 0 ? outerStart1 : ParGetLevel(&rec));
        rec.StartOffset = offset;
        rec.StartLine = line;
        offset += ParGetLength(&rec) + 2;
        if (rec.ParState.Contains(kppHidden))
            --e.V;
        else
            ++line;
        if (ParIsExtended(&rec)) rec.ParExtra->FirstLine.Stop = ParGetLength(&rec);
    }

    // The replaced paragraphs go.
    const int outerEnd2 = ParOuterEndLevel(par2);
    int M = outerEnd2;
    for (std::int32_t p = P1; p <= P2; ++p) M = std::min(M, ParGetLevel(ParPtr(p)));
    for (std::int32_t p = P1; p <= P2; ++p) {
        ParInfo* par = ParPtr(p);
        const std::int32_t lines = ParGetLineCount(par);
        e.LinesChange -= lines;
        e.V -= ParShownLines(par);
        AddHiddenLines(p, -ParHiddenLines(par));
        ReleasePar(par);
    }
    if (M < outerEnd2 && P2 + 1 < C) {
        // Blocks open at P2's end that started inside the range now start after it.
        ParInfo* next = ParPtr(P2 + 1);
        const std::int32_t hiddenBefore = ParHiddenLines(next);
        ParSetStartBlocks(next, M);
        AddHiddenLines(P2 + 1, ParHiddenLines(next) - hiddenBefore);
        if (!next->ParState.Contains(kppHidden)) ++fModStopPar;
    }
    ParSetEndBlocks(&fresh[B], M);

    // Shift the tail by Q places and put the new records in.
    MoveRecords(P2 + 1, e.Q);
    for (std::int32_t i = 0; i <= B; ++i) {
        *ParPtr(P1 + i) = fresh[i];
        AddHiddenLines(P1 + i, ParHiddenLines(&fresh[i]));
    }
    if (Count() + Count() / 16 + 8 < Capacity()) SetCapacity(Count() + Count() / 32 + 4);
}

}  // namespace kesto
