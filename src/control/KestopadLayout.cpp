/*
 * Lays paragraphs out into lines and keeps line counts, scroll position and caret in step with the
 * result. FormatParagraph does one paragraph, FormatParsUntil a range, and UpdateAfterChange an
 * edit, taking what is on screen first and leaving the rest pending. ReformatAll starts over,
 * either at once or by marking everything unformatted and signalling the format thread. They share
 * the paragraph list, with its pending range and its true and visible line counts, and fLayoutExt,
 * which is set to -1 when the canvas font can no longer be relied on.
 */
#include <algorithm>

#include "control/Kestopad.h"
#include "control/LayoutScan.h"
#include "control/ScopeGuards.h"
#include "formatting/Parsing.h"
#include "platform/TickCount.h"
#include "textstore/DynRange.h"

namespace kesto {

// Without an active dynamic attribute the static style is combined with the font's by exclusive
// or, so a bold code in a bold font turns bold off. An active one replaces the static style
// altogether.
TFontStyles TKestopad::AttrToExtFontStyles(TFontStyles StaticAttrib, std::uint16_t DynAttrib) const {
    const std::uint64_t dyn = DynAttrib & 0xFF;
    if ((dyn & kDynActive) == 0) return TFontStyles::FromBits(StaticAttrib.Bits() ^ Font().Style().Bits());
    // The two bits of 0x18 set together are a mark of their own: 167 clears both but keeps bit 7,
    // which the ordinary mask 63 clears.
    if ((dyn & 0x18) == 0x18) return TFontStyles::FromBits(dyn & 167);  // the wavy underline
    return TFontStyles::FromBits(dyn & 63);
}

void TKestopad::SetupFont(TFont& AFont, TFontStyles Style) {
    AFont.Assign(Style.Contains(fsAltFont) ? fAltFont : Font());
    AFont.SetStyle(TFontStyles::FromBits(Style.Bits() & 0x0F));
}

// The canvas given to FormatText comes before the window's. With neither, the null result makes
// FormatParagraph settle for one unmeasured line.
TCanvas* TKestopad::MeasuringCanvas() {
    if (fCanvas != nullptr) return fCanvas;
    return HasWindow() ? &Canvas() : nullptr;
}

// Has to prefer fCanvas just as MeasuringCanvas does, or text would be measured on one device for
// the width of another.
std::int32_t TKestopad::LayoutWidth() const {
    if (fCanvas != nullptr) return fW;
    return HasWindow() ? fLineWidth : Width();
}

void TKestopad::UpdateFontMetrics() {
    TCanvas& canvas = fCanvas != nullptr ? *fCanvas : Canvas();
    canvas.Font().Assign(Font());
    fLayoutExt = -1;  // the canvas holds the plain font now
    const TTextMetric tm = canvas.TextMetrics();
    if (fAutoLineHeight) fChosenLineHeight = tm.Height + 1;
    fLineHeight = CappedLineHeight();
    // Spare height is split above and below the text: height 16, descent 4 and line height 17 put
    // the baseline at 12.
    fLineBase = fLineHeight - tm.Descent - (fLineHeight - tm.Height + 1) / 2;
    // In a line too low for its letters the baseline moves down rather than cutting their tops.
    // With height 16, internal leading 3, descent 4 and line height 10 at least 9 is needed: the
    // first two tries give 8 and 7, so the baseline becomes 10.
    if (fLineBase < tm.Height - tm.InternalLeading - tm.Descent) {
        fLineBase = fLineHeight - tm.InternalLeading;
        if (fLineBase < tm.Height - tm.Descent - tm.InternalLeading) fLineBase = fLineHeight;
    }
    fLineDescent = fLineBase + tm.Descent;
    if (HasWindow()) {
        fDisplayLines = ClientHeight() / fLineHeight + 1;
        fLineBmp->SetSize(fLineWidth, fLineHeight);
    }
    fSpaceWidth = std::max(1, canvas.TextWidth(u" "));
    // Aims to keep a single run within 16384 pixels: a widest character of 16 allows 1024
    // characters.
    fMaxOneShotChars = tm.MaxCharWidth > 0 ? std::max(1, 16384 / tm.MaxCharWidth) : 256;
    fWavyLineAmplitude = fSpecUnderlinePen.Width() * 3 / 2 + 1;
    // A wave that would pass the line's bottom is moved up: amplitude 2, line height 17 and
    // fLineDescent 16 give 14.
    fWavyLinePos = fLineDescent >= fLineHeight - fWavyLineAmplitude ? fLineHeight - fWavyLineAmplitude - 1 : fLineDescent;
}

std::int32_t TKestopad::CappedLineHeight() const {
    // Every line's top must fit 32 bits: lines × height stays at most 2^31 − 1.
    const std::int32_t lines = std::max(1, fParagraphs->fVisibleLineCount);
    // With 100 million lines the limit is 21 pixels, so a chosen height of 30 becomes 21.
    return std::clamp(fChosenLineHeight, 1, INT32_MAX / lines);
}

// Works both ways: the height shrinks as lines are added and returns towards the chosen one when
// enough of them go.
void TKestopad::KeepLineHeightCapped() {
    if (!HasWindow() || CappedLineHeight() == fLineHeight) return;
    UpdateFontMetrics();
    Invalidate();
}

void TKestopad::FormatParagraph(TCanvas* Canvas, bool SetupFontFirst, std::int32_t& LineCount, std::int32_t& LineDelta,
                                bool Complete, std::int32_t& LastLine, std::int32_t& FirstLine, std::int32_t ParNb,
                                ParInfo* Par, std::int32_t Width) {
    TParagraphsList& list = *fParagraphs;
    if (Par == nullptr) Par = list.ParPtr(ParNb);
    // A hidden paragraph or folded start keeps out of view whatever lines it gets.
    const std::int32_t hiddenBefore = ParHiddenLines(Par);
    // Keywords are parsed only while kppKeywDone is missing. Par is looked up again afterwards,
    // because the parsing may have left the old pointer stale.
    if (!Par->ParState.Contains(kppKeywDone) && (fApplyKeyWords || fHighlighter != nullptr)) {
        fformnav1->SetParNumber(ParNb);
        fformnav2->SetParNumber(ParNb);
        fformnav2->SetParOffset(ParGetLength(Par));
        ParseKeywords(*this, *fformnav1, *fformnav2);
        Par = list.ParPtr(ParNb);
    }
    Par->ParState = Par->ParState + TParStates{kppFormatted, kppKeywDone};

    if (Canvas == nullptr) {
        // Nothing to measure with: one line without widths.
        LineCount = 1;
        FirstLine = 0;
        LastLine = 0;
        LineDelta = 0;
        if (ParIsExtended(Par)) {
            // The change against the former count: a paragraph that had 4 lines reports -3.
            LineDelta = 1 - ParGetLineCount(Par);
            LineInfo line;
            line.Stop = ParGetLength(Par);
            line.StartAttrib = ParGetStartAttrib(Par);
            TLinesList view(Par);
            view.SetCount(1);
            view.Put(0, line);
        }
    } else {
        TLayoutScan scan(*this, Canvas, Par, Width);
        scan.Run(SetupFontFirst, Complete, LineCount, LineDelta, LastLine, FirstLine);
    }
    list.AddHiddenLines(ParNb, ParHiddenLines(Par) - hiddenBefore);
}

void TKestopad::FormatPars(std::int32_t StartPar, std::int32_t StopPar, bool ReportProgress, bool Force) {
    FormatParsUntil(StartPar, StopPar, ReportProgress, Force, std::nullopt);
}

void TKestopad::FormatParsUntil(std::int32_t StartPar, std::int32_t StopPar, bool ReportProgress, bool Force,
                                std::optional<std::uint32_t> Deadline) {
    TParagraphsList& list = *fParagraphs;
    StopPar = std::min(StopPar, list.Count() - 1);
    const std::int32_t pendingStart = list.fUpdateStartPar;
    if (!Force) StartPar = std::max(StartPar, pendingStart);
    StartPar = std::max(StartPar, 0);
    if (StopPar < StartPar) return;
    const bool progress = ReportProgress && OnProgress;
    // A run that may stop early or report on its way parses only as far as it gets.
    const bool parseEach = progress || Deadline.has_value();
    if (!parseEach) ParseStartStopUpTo(StopPar);

    const auto alive = fAlive;
    const TRaisedFlag noPaint(fNoPaint, fAlive);
    TCanvas* canvas = MeasuringCanvas();
    const std::int32_t width = LayoutWidth();
    const std::int32_t caretPar = fcp->ParNumber();
    const std::int32_t widestBefore = fMaxLineWidth;

    // The first paragraph's StartLine is taken as right, and those after it in the range are
    // rebuilt from it as line counts change.
    std::int32_t running = list.ParPtr(StartPar)->StartLine;
    std::int32_t totalChange = 0, visibleChange = 0;
    bool laidOut = false, caretLaidOut = false;
    for (std::int32_t i = StartPar; i <= StopPar; ++i) {
        // At least one paragraph is done per call, so repeated calls make headway. The signed
        // difference copes with the tick counter's wrap: a deadline of 0xFFFFFFF0 and a tick of 5
        // give 21, which is past.
        if (Deadline && i > StartPar && static_cast<std::int32_t>(GetTickCount() - *Deadline) >= 0) {
            // The bookkeeping after the loop must cover only what was really reached.
            StopPar = i - 1;
            break;
        }
        ParInfo* par = list.ParPtr(i);
        if (i > StartPar) par->StartLine = running;
        if (!Force && par->ParState.Contains(kppFormatted)) {
            running += ParShownLines(par);
            list.PendingDone(i);
            continue;
        }
        if (progress && ProgressDue()) {
            if (!Fire(OnProgress, this)) return;
            fLayoutExt = -1;  // the handler may have used the canvas
        }
        if (parseEach) {
            ParseStartStopUpTo(i);
            par = list.ParPtr(i);
        }
        std::int32_t lineCount = 0, lineDelta = 0, lastLine = 0, firstLine = 0;
        const std::int32_t shownBefore = ParShownLines(par);
        FormatParagraph(canvas, true, lineCount, lineDelta, true, lastLine, firstLine, i, par, width);
        laidOut = true;
        // Two sums are kept, because the true count includes hidden lines while StartLine and
        // scrolling go by shown ones.
        totalChange += lineDelta;
        visibleChange += ParShownLines(par) - shownBefore;
        if (i == caretPar) caretLaidOut = true;
        list.PendingDone(i);
        running += ParShownLines(par);
    }

    if (laidOut) {
        fStartLineSelection = -1;
        ForgetNavIndexes(fNavigators, list.ParPtr(StartPar)->StartOffset, StopPar);
        list.fTrueLineCount += totalChange;
        if (visibleChange != 0) {
            list.fVisibleLineCount += visibleChange;
            // Paragraphs inside the range already got their StartLine from running, so only those
            // behind it are shifted.
            list.UpdateLines(StopPar + 1, visibleChange);
        }
        // A forced layout for the canvas given to FormatText leaves the screen's scrolling and
        // caret alone.
        if (!(fCanvas != nullptr && Force)) {
            if (fDisplayTop->ParNumber() >= StartPar) {
                const std::int32_t height = std::max(1, fLineHeight);
                fTopOrigin = static_cast<std::int32_t>(std::min<std::int64_t>(
                    std::int64_t{fDisplayTop->VisibleLineNumber()} * height + fTopOrigin % height, INT32_MAX));
            }
            if ((!fWordWrap || fColumnWrap > 0) && StopPar < fMaxLineNumber) fMaxLineNumber += totalChange;
            // A new width lays everything out again, this range too.
            if (UpdateVScrollBar() && fLockedCount <= 0 && WidthShapesLayout()) return;
            if (!*alive) return;
            if (caretLaidOut || (caretPar > StopPar && visibleChange != 0)) UpdateCaret();
            if (!*alive) return;
            if (fMaxLineWidth != widestBefore) UpdateHScrollBar();
            if (!*alive) return;
        }
    }
    if (laidOut) KeepLineHeightCapped();
    if (fLockedCount == 0) RepaintSkipped();
    // One last report once nothing is pending, so a handler can see the end even if ProgressDue
    // held back the reports before it.
    if (progress && StartPar == pendingStart && !list.HasPending()) Fire(OnProgress, this);
}

// Expects the edit to have noted its paragraphs in fModStartPar to fModStopPar. An end before the
// start means that no change is waiting, and nothing happens.
void TKestopad::UpdateAfterChange() {
    TParagraphsList& list = *fParagraphs;
    if (list.fModStopPar < list.fModStartPar) return;
    TCanvas* canvas = HasWindow() ? &Canvas() : nullptr;
    const std::int32_t width = LayoutWidth();
    const std::int32_t height = std::max(1, fLineHeight);
    const std::int32_t count = list.Count();
    // The edit may have removed the last paragraphs, so both ends are brought back into the list.
    const std::int32_t modStart = std::min(list.fModStartPar, count - 1);
    const std::int32_t modStop = std::min(list.fModStopPar, count - 1);
    const std::int32_t widestBefore = fMaxLineWidth;

    // The paragraph just below the screen; sections are parsed at least that far.
    const std::int64_t below = std::int64_t{fTopOrigin} / height + fDisplayLines;
    const std::int32_t firstShown = fDisplayTop->ParNumber();
    std::int32_t q = firstShown;
    while (q < count - 1 && list.ParPtr(q)->StartLine <= below) ++q;
    {
        const TRaisedCount lock(fLockedCount, fAlive);
        ParseStartStopUpTo(std::max(q, modStart));
    }

    // The changed paragraph, from the changed line on.
    const std::int32_t p = modStart;
    ParInfo* par = list.ParPtr(p);
    std::int32_t firstLine = std::max(0, list.fModStartLine - par->StartLine);
    // Stopping early is open only to a change within one paragraph, and only if the list allows
    // it.
    const bool complete = !(modStart == modStop && list.fNoCompleteFormat);
    std::int32_t lineCount = 0, lineDelta = 0, lastLine = 0;
    const std::int32_t shownBefore = ParShownLines(par);
    FormatParagraph(canvas, true, lineCount, lineDelta, complete, lastLine, firstLine, p, par, width);
    std::int32_t trueChange = lineDelta;
    std::int32_t visibleChange = ParShownLines(par) - shownBefore;
    std::int32_t running = par->StartLine + ParShownLines(par);
    std::int32_t last = p;

    // Then the paragraphs after it that are on screen and changed or not laid out yet.
    if (p >= firstShown || modStop >= firstShown) {
        for (std::int32_t next = p + 1; next < count; ++next) {
            ParInfo* np = list.ParPtr(next);
            if (running > below) break;
            // Past the change itself, the first paragraph that is still laid out ends the run.
            if (!(next <= modStop || !np->ParState.Contains(kppFormatted))) break;
            np->StartLine = running;
            std::int32_t lc = 0, ld = 0, ll = 0, fl = 0;
            const std::int32_t nextShownBefore = ParShownLines(np);
            FormatParagraph(canvas, true, lc, ld, true, ll, fl, next, np, width);
            trueChange += ld;
            visibleChange += ParShownLines(np) - nextShownBefore;
            running += ParShownLines(np);
            last = next;
        }
    }
    // The pending range loses what was just laid out and gains the rest of the change.
    if (!list.HasPending() || list.fUpdateStartPar >= p) list.fUpdateStartPar = last + 1;
    list.fUpdateStopPar = std::max(list.fUpdateStopPar, modStop);
    if (!list.HasPending()) list.ClearPending();

    if (visibleChange != 0) list.UpdateLines(last + 1, visibleChange);
    list.fTrueLineCount += trueChange;
    // Has to be current before KeepLineHeightCapped, which works out its limit from this count.
    list.fVisibleLineCount += visibleChange;
    ForgetNavIndexes(fNavigators, list.ParPtr(p)->StartOffset, last);
    KeepLineHeightCapped();

    const auto alive = fAlive;
    bool widthChanged = false;
    if (HasWindow()) {
        if (fTopOrigin >= 0)
            fTopOrigin = static_cast<std::int32_t>(
                std::min<std::int64_t>(std::int64_t{fDisplayTop->VisibleLineNumber()} * height + fTopOrigin % height, INT32_MAX));
        widthChanged = UpdateVScrollBar();
        if (!*alive) return;
        if ((!fWordWrap || fColumnWrap > 0) && fMaxLineNumber < 0) {
            // The widest line went: find it again, it may be narrower now.
            fMaxLineWidth = 0;
            for (std::int32_t i = 0; i < count; ++i) {
                const LineInfo line = ParGetFirstLine(list.ParPtr(i));
                if (line.LineWidth > fMaxLineWidth) {
                    fMaxLineWidth = line.LineWidth;
                    fMaxLineNumber = list.ParPtr(i)->StartLine;
                }
            }
        }
        if (fMaxLineWidth != widestBefore) {
            UpdateHScrollBar();
            if (!*alive) return;
        }
        // From the changed line down: everything below moved when the edit or the layout changed
        // the count of shown lines, or the width changed; otherwise only the paragraphs laid out again look different, with
        // any shown ones still waiting for layout, which painting lays out.
        const std::int64_t top = (std::int64_t{list.ParPtr(p)->StartLine} + firstLine) * height - fTopOrigin;
        std::int64_t bottom = ClientHeight();
        if (visibleChange == 0 && list.fModLinesOffset == 0 && !widthChanged) {
            std::int32_t n = last;
            while (n + 1 < count && list.ParPtr(n + 1)->StartLine <= below && !list.ParPtr(n + 1)->ParState.Contains(kppFormatted)) ++n;
            bottom = (std::int64_t{list.ParPtr(n)->StartLine} + ParShownLines(list.ParPtr(n))) * height - fTopOrigin;
        }
        const auto clientY = [&](std::int64_t y) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(y, 0, ClientHeight())); };
        InvalidateRect({0, clientY(top), ClientWidth(), clientY(bottom)});
    }

    if ((modStop > modStart || widthChanged) && fUpdateMode == umImmediate) FormatPending(false);
    if (!*alive) return;
    // Also after an edit of one paragraph: the section pass may have sent the next ones back.
    SignalFormatThread();

    // The noted range is emptied, and fModified cleared, before Change runs, so an edit made by
    // its handler is recorded as a new change and not wiped out afterwards.
    list.fModStartLine = list.fTrueLineCount;
    list.fModStartPar = list.Count();
    list.fModStopPar = -1;
    list.fModLinesOffset = 0;
    if (list.fModified) {
        list.fModified = false;
        Change();
        if (!*alive) return;
    }
    if (HasWindow()) UpdateCaret();
}

void TKestopad::ReformatAll() {
    fMaxLineWidth = 0;
    fMaxLineNumber = -1;
    fStartLineSelection = -1;
    if (ComponentState().Contains(csLoading)) return;
    const auto alive = fAlive;
    UpdateHScrollBar();
    if (!*alive) return;
    TParagraphsList& list = *fParagraphs;
    const bool designing = ComponentState().Contains(csDesigning);
    if (fLockedCount <= 0 && (fCanvas != nullptr || (HasWindow() && (designing || fUpdateMode == umImmediate)))) {
        // Laying out for a printer or a designer reports progress; the screen's own pass does not.
        FormatPars(0, list.Count() - 1, fCanvas != nullptr || designing, true);
        if (!*alive) return;
        list.ClearPending();
        return;
    }
    // When locked, without a window or in another update mode, nothing is measured here; the whole
    // text becomes pending instead.
    list.MarkUnformatted();
    SignalFormatThread();
}

// Canvas and width stay set after the call and steer later layouts too, so a caller done with its
// canvas has to pass null to return to the window.
void TKestopad::FormatText(TCanvas* Canvas, std::int32_t Width) {
    fW = Width;
    fCanvas = Canvas;
    fLayoutExt = -1;
    if (Canvas != nullptr || HasWindow()) {
        UpdateFontMetrics();
        ReformatAll();
    }
}

bool TKestopad::ProgressDue() {
    const std::uint32_t now = GetTickCount();
    // Unsigned subtraction stays right across the tick counter's wrap. The interval starts again
    // only when a report is due.
    if (now - fLastProgress <= ProgressInterval) return false;
    fLastProgress = now;
    return true;
}

// The unit depends on the state: a position while loading or saving, otherwise the number of the
// first pending paragraph.
std::int64_t TKestopad::FormatCompleted() const {
    if (fLoadingContent) return fParagraphs->fLoadPosition;
    if (fSavingContent) return fParagraphs->fSavePosition;
    return fParagraphs->fUpdateStartPar;
}

}  // namespace kesto
