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

void TParagraphsList::InsertBuf(const char16_t* t, TKestoNavigator& Nav1, TKestoNavigator& Nav2, bool TrimSpaces,
                                bool CheckFormat, std::int32_t& LengthChange, std::int32_t& LinesChange, bool& RemovedDyn) {
    // Everything is measured and checked first: "Text too long" must leave all as it was.
    const std::int32_t P1 = Nav1.ParNumber();
    const std::int32_t P2 = Nav2.ParNumber();
    ParInfo* par1 = ParPtr(P1);
    ParInfo* par2 = ParPtr(P2);
    const std::int32_t len1 = ParGetLength(par1);
    const std::int32_t len2 = ParGetLength(par2);
    std::int32_t O1 = Nav1.ParOffset();
    const std::int32_t O2 = Nav2.ParOffset();

    std::vector<Segment> segments = SplitAtBreaks(t);
    const auto B = static_cast<std::int32_t>(segments.size()) - 1;
    if (TrimSpaces && B > 0) {
        const Segment& first = segments[0];
        if (std::all_of(first.text, first.text + first.length, IsBlank))
            while (O1 > 0 && IsBlank(par1->ParText[O1 - 1])) --O1;
        // Only the lines that a break of t ends lose their trailing blanks.
        for (std::int32_t i = 0; i < B; ++i)
            while (segments[i].length > 0 && IsBlank(segments[i].text[segments[i].length - 1])) --segments[i].length;
    }

    TFontStyles toggles;
    if (fStaticFormat) {
        for (const Segment& s : segments) ToggleAll(toggles, s.text, s.length);
        for (std::int32_t p = P1; p <= P2; ++p) {
            const ParInfo* par = ParPtr(p);
            const std::int32_t from = p == P1 ? O1 : 0;
            const std::int32_t to = p == P2 ? std::min(O2, len2) : ParGetLength(par);
            if (to > from) ToggleAll(toggles, par->ParText + from, to - from);
        }
    }
    const std::u16string balance = CheckFormat ? BalancingCodes(toggles) : std::u16string();
    const auto F = static_cast<std::int64_t>(balance.size());

    std::int64_t inserted = 2 * std::int64_t{B} + F;
    for (const Segment& s : segments) inserted += s.length;
    const std::int64_t removed = std::int64_t{Nav2.Pos()} - (std::int64_t{Nav1.Pos()} - (Nav1.ParOffset() - O1));
    CheckLengthChange(inserted - removed);
    const std::int64_t H = B == 0 ? O1 + segments[0].length : segments[B].length;
    if (P1 == P2 && B == 0) {
        TextBufferSizeFor(len1 - (O2 - O1) + segments[0].length + F);
    } else {
        if (B > 0) TextBufferSizeFor(O1 + segments[0].length);
        for (std::int32_t i = 1; i < B; ++i) TextBufferSizeFor(segments[i].length);
        TextBufferSizeFor(H + F + (len2 - O2));
    }

    // From here on the store changes.
    fModified = true;
    if (O1 != Nav1.ParOffset()) Nav1.SetParOffset(O1);
    const std::int32_t line1 = Nav1.ParLine();
    const std::int32_t line2 = Nav2.ParLine();
    ExtendMods(P1, line1, P2);
    Nav2.RightOfDyn();
    // Nothing hidden is edited blindly: the folded sections around both ends are unfolded (at
    // the end those of the records that go with the range too), and so are the folded blocks
    // around a paragraph that is split or joined.
    // Looking for the folds costs a walk back to the sections' starts: only when a fold may be
    // there, hiding text or marked in a paragraph of the edit.
    if (fVisibleLineCount != fTrueLineCount || HoldsFoldMark(par1) || HoldsFoldMark(par2)) {
        UnfoldSectionsAround(*this, {P1, Nav1.DynNb() - 1});
        UnfoldSectionsAround(*this, {P2, Nav2.DynNb() - 1});
        for (const std::int32_t p : {P1, P2})
            if (ParPtr(p)->ParState.Contains(kppHidden)) UnfoldSectionsAround(*this, {p, -1});  // past a section's end
    }
    if (P1 != P2 || B > 0) {
        for (const std::int32_t p : {P1, P2})
            if (ParIsCollapsedUpTo(ParPtr(p), ParGetLevel(ParPtr(p)))) CollapseExpandPar(p, 1, kMaxBlockLevel, false);
    }
    // The records rewritten below must be exact ones, also inside an offset batch: the
    // unfolding above may have moved the batch's pending shift back before P2.
    SettleOffsets(P2 + 1);
    const DynInfoRec A1 = Nav1.DynAttr();  // read unfolded: the new paragraphs may share it
    const std::int32_t dyn1 = Nav1.DynNb();
    const std::int32_t dyn2 = Nav2.DynNb();
    if (P1 == P2) {
        RemovedDyn = dyn2 > dyn1;
    } else {
        RemovedDyn = ParGetDynCount(par1) > dyn1 || dyn2 > 0;
        for (std::int32_t p = P1 + 1; p < P2 && !RemovedDyn; ++p) RemovedDyn = ParGetDynCount(ParPtr(p)) > 0;
    }

    std::int32_t V = 0;  // change of the visible line count
    std::int32_t Q = 0;  // change of the paragraph count
    std::int64_t lengthChange = inserted - removed;
    LinesChange = 0;

    if (P1 == P2 && B == 0) {
        // One paragraph, no break: the edit is made in place.
        const std::int32_t T = static_cast<std::int32_t>(segments[0].length);
        const std::int32_t change = static_cast<std::int32_t>(lengthChange);
        const std::int32_t N = len1 - (O2 - O1) + T + static_cast<std::int32_t>(F);
        const std::int32_t shownBefore = ParShownLines(par1);
        const std::int32_t hiddenBefore = ParHiddenLines(par1);
        MakeOwnTextBuffer(par1);
        if (ParIsExtended(par1)) {
            TDynInfoArray& codes = par1->ParExtra->DynCodes;
            codes.erase(codes.begin() + dyn1, codes.begin() + dyn2);
            for (auto it = codes.begin() + dyn1; it != codes.end(); ++it) it->DynOffset += change;
        }
        const std::int32_t K = TextBufferCapacity(par1->ParText);
        char16_t* text = par1->ParText;
        if ((N >= K && N > 0) || (N < K && K >= N + N / 8)) {
            par1->ParText = Compose({View(text, O1), View(segments[0].text, T), balance, View(text + O2, len1 - O2)});
            FreeTextBuffer(text);
        } else if (K > 0) {
            std::memmove(text + O1 + T + F, text + O2, static_cast<std::size_t>(len1 - O2 + 1) * sizeof(char16_t));
            std::copy(segments[0].text, segments[0].text + T, text + O1);
            std::copy(balance.begin(), balance.end(), text + O1 + T);
        }
        ParSetLength(par1, N);
        if (ParIsExtended(par1)) {
            TLinesList lines(par1);
            const std::int32_t oldCount = lines.Count();
            if (RemovedDyn) {
                // Line breaks may have depended on the removed styles: cut the table.
                lines.SetCount(line1 + 1);
                LineInfo line = lines.Get(line1);
                line.Stop = N;
                lines.Put(line1, line);
                LinesChange = line1 + 1 - oldCount;
                V = ParShownLines(par1) - shownBefore;
                fNoCompleteFormat = false;
            } else {
                LineInfo line = lines.Get(line1);
                if (line2 > line1) {
                    const std::int32_t end = O1 + T + static_cast<std::int32_t>(F);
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
        AddHiddenLines(P1, ParHiddenLines(par1) - hiddenBefore);
    } else {
        // Several paragraphs touched or breaks inserted: build the new records apart, so the
        // shift of the tail cannot overwrite them, then copy them into place.
        LinesChange = B + 1;
        V = B + 1;
        Q = B - (P2 - P1);
        const std::int32_t C = Count();
        std::vector<ParInfo> fresh(static_cast<std::size_t>(B) + 1, ParInfo{});
        const TParStates carried{kppNoWrap, kppHidden};
        for (std::int32_t i = 0; i <= B; ++i) {
            fresh[i].ParState = (i == 0 ? par1->ParState * carried : fresh[i - 1].ParState * TParStates{kppHidden});
            fresh[i].ParState.Include(kppOwnTextBuffer);
        }
        fresh[0].ParState = fresh[0].ParState + (par1->ParState * TParStates{kppSSDone, kppKeywDone});

        // Texts.
        const std::u16string_view head1 = View(par1->ParText, O1);
        const std::u16string_view tail2 = View(par2->ParText + O2, len2 - O2);
        auto segment = [&](std::int32_t i) { return View(segments[i].text, segments[i].length); };
        auto setText = [](ParInfo& rec, std::initializer_list<std::u16string_view> pieces) {
            rec.ParText = Compose(pieces);
            std::int64_t length = 0;
            for (auto piece : pieces) length += static_cast<std::int64_t>(piece.size());
            ParSetLength(&rec, static_cast<std::int32_t>(length));
        };
        if (B == 0) {
            setText(fresh[0], {head1, segment(0), balance, tail2});
        } else {
            setText(fresh[0], {head1, segment(0)});
            for (std::int32_t i = 1; i < B; ++i) setText(fresh[i], {segment(i)});
            setText(fresh[B], {segment(B), balance, tail2});
        }

        // Dynamic records: the head of P1, then the tail of P2 moved to follow the new text.
        for (std::int32_t i = 0; i < dyn1; ++i) Codes(&fresh[0]).push_back(par1->ParExtra->DynCodes[i]);
        const std::int32_t shift = static_cast<std::int32_t>(H + F) - O2;
        for (std::int32_t i = dyn2; i < ParGetDynCount(par2); ++i) {
            DynInfoRec rec = par2->ParExtra->DynCodes[i];
            rec.DynOffset += shift;
            Codes(&fresh[B]).push_back(rec);
        }
        ParSetStartDyn(&fresh[0], ParGetStartDyn(par1), false);
        if (fStaticFormat) ParSetStartAttrib(&fresh[0], ParGetStartAttrib(par1));
        if (B > 0) {
            if (dyn1 == 0) {
                for (std::int32_t i = 1; i <= B; ++i) ParSetStartDyn(&fresh[i], ParGetStartDyn(par1), false);
            } else if (A1.IsActive()) {
                auto* shared = new DynInfoRec(A1);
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
        if (fUpdateStartPar > P1) fUpdateStartPar = fUpdateStartPar > P2 ? fUpdateStartPar + Q : P1;
        fUpdateStopPar = fUpdateStopPar > P1 && fUpdateStopPar > P2 ? fUpdateStopPar + Q : P1 + B;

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
                --V;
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
            LinesChange -= lines;
            V -= ParShownLines(par);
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
        MoveRecords(P2 + 1, Q);
        for (std::int32_t i = 0; i <= B; ++i) {
            *ParPtr(P1 + i) = fresh[i];
            AddHiddenLines(P1 + i, ParHiddenLines(&fresh[i]));
        }
        if (Count() + Count() / 16 + 8 < Capacity()) SetCapacity(Count() + Count() / 32 + 4);
        Nav1.fParLine = -1;
    }

    // Bookkeeping.
    LengthChange = static_cast<std::int32_t>(lengthChange);
    if (V != 0)
        UpdateOffsetsLines(P1 + B + 1, LengthChange, V);
    else if (LengthChange != 0)
        UpdateOffsets(P1 + B + 1, LengthChange);
    fModLinesOffset += V;
    fModStopPar += Q;
    fTextLen += LengthChange;
    fTrueLineCount += LinesChange;
    fVisibleLineCount += V;
    if (!HasPending()) ClearPending();

    // The end of the new text, counting every break as two characters.
    const auto insertedLength = static_cast<std::int32_t>(inserted);
    if (B == 0) {
        Nav2.Assign(Nav1);
        Nav2.fParLine = -1;
        Nav2.fPos += insertedLength;
        Nav2.fOffset += insertedLength;
    } else {
        Nav2.Place(P1 + B, static_cast<std::int32_t>(H + F), 0, 0);
    }
}

}  // namespace kesto
