// Painting: every line the update area shows is composed in the one-line bitmap (background,
// selection fill, text runs, marks) and copied to the window once, so nothing flickers.
#include <algorithm>
#include <cmath>

#include "control/Kestopad.h"
#include "control/LinePainter.h"
#include "control/VisibleLines.h"

namespace kesto {

namespace {

// Coordinates handed to the platform stay in its 16-bit range.
std::int32_t Clamp16(std::int64_t v) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, -32768, 32767)); }

// The built-in remainder takes the sign of v, so -3 % 10 is -3; adding m and reducing again gives
// 7. m must be above zero.
std::int32_t PositiveMod(std::int64_t v, std::int32_t m) { return static_cast<std::int32_t>(((v % m) + m) % m); }

}  // namespace

// The field is emptied before the area is handed back, so a paint refused again starts a fresh
// record. Without a window the area is simply dropped.
void TKestopad::RepaintSkipped() {
    if (fSkippedPaint.IsEmpty()) return;
    const TRect skipped = fSkippedPaint;
    fSkippedPaint = {};
    if (HasWindow()) InvalidateRect(skipped);
}

// Pixels a justified line still has to spread: with a layout width of 500, margins of 10 and 10
// and a line width of 450 it is 30. An overfull line gives 0, never a negative stretch.
std::int32_t TKestopad::StretchOf(const LineInfo& Line) const {
    if (!fJustified || Line.JustifyStart >= Line.Stop) return 0;
    return std::max(0, LayoutWidth() - fLeftMargin - fRightMargin - Line.LineWidth);
}

// An empty picture counts as none: PaintBackground divides by the picture's size and steps by it,
// so a zero width or height must not get there.
bool TKestopad::UsesPicture() const {
    const TBitmap* picture = fBackground.Bitmap();
    return picture != nullptr && !picture->Empty();
}

// A canvas passed in WParam gets the whole client area; otherwise the window's own canvas gets
// just its update area. Layout comes before drawing, because PaintArea takes the lines as they
// stand.
void TKestopad::WMPaint(TMessage& Msg) {
    if (!HasWindow()) return;
    auto* own = reinterpret_cast<TCanvas*>(Msg.WParam);
    TCanvas& dc = own != nullptr ? *own : View()->Canvas();
    const TRect update = own != nullptr ? ClientRect() : View()->PaintRect();
    if (update.IsEmpty()) return;
    if (fNoPaint || fLockedCount > 0) {
        // The window shows stale pixels there until the lock or the layout ends.
        fSkippedPaint = UnionRect(fSkippedPaint, update);
        return;
    }
    bool caretLaidOut = false;
    // False means the control was destroyed during the layout, so no member may be touched after
    // it.
    if (!LayOutShownLines(update, caretLaidOut)) return;
    PaintArea(dc, update);
    // The caret's place depends on its paragraph's layout, which has just been made anew.
    if (caretLaidOut) UpdateCaret();
}

// Walks from the first shown paragraph until a laid-out one starts below the update area.
// CaretLaidOut is set when the caret's paragraph was among those formatted here; false is returned
// when the control did not survive.
bool TKestopad::LayOutShownLines(const TRect& Update, bool& CaretLaidOut) {
    // A local copy of the shared flag, which can still be read once the control is gone.
    const auto alive = fAlive;
    TParagraphsList& list = *fParagraphs;
    ParseStartStopUpTo(fDisplayTop->ParNumber());
    if (!*alive) return false;
    const std::int64_t height = std::max(1, fLineHeight);
    const std::int64_t last = std::max<std::int64_t>(0, (std::int64_t{Update.Bottom} + fTopOrigin - 1) / height);
    const std::int32_t caretPar = fcp->ParNumber();
    for (std::int32_t p = fDisplayTop->ParNumber(); p < list.Count();) {
        ParInfo* par = list.ParPtr(p);
        if (par->ParState.Contains(kppHidden) && par->ParState.Contains(kppFormatted)) {
            ++p;
            continue;
        }
        if (!par->ParState.Contains(kppFormatted)) {
            // A run of paragraphs in one call: each has a line at least, so no more than the
            // lines still to show.
            const std::int64_t need = std::max<std::int64_t>(1, last - par->StartLine + 1);
            // With last at 6 and StartLine at 4, at most three paragraphs go into one call. The
            // run also ends at the first paragraph that is already formatted.
            std::int32_t q = p;
            while (q + 1 < list.Count() && q - p + 1 < need && !list.ParPtr(q + 1)->ParState.Contains(kppFormatted)) ++q;
            if (caretPar >= p && caretPar <= q) CaretLaidOut = true;
            FormatPars(p, q, false, true);
            if (!*alive) return false;
            // p stays where it is: the paragraph is looked at again, now formatted, to see whether
            // it is hidden or starts past the last line.
            continue;
        }
        if (par->StartLine > last) break;
        ++p;
    }
    return true;
}

// Order matters: backgrounds and lines first, then the composed text, then the end-of-text and
// right-margin lines, which would otherwise be painted over.
void TKestopad::PaintArea(TCanvas& Dc, const TRect& Update) {
    const std::int32_t h = std::max(1, fLineHeight);
    const bool usePicture = UsesPicture();
    const std::int64_t first = std::max<std::int64_t>(0, (std::int64_t{fTopOrigin} + Update.Top) / h);
    const std::int64_t last = std::max<std::int64_t>(0, (std::int64_t{Update.Bottom} + fTopOrigin - 1) / h);

    if (first == 0 && fTopOrigin < 0) PaintBackground(Dc, {Update.Left, 0, Update.Right, -fTopOrigin}, Color(), 0, usePicture);

    std::int64_t y = first * h - fTopOrigin;
    if (first < VisibleLineCount()) {
        for (TVisibleLines line(*this, static_cast<std::int32_t>(first)); !line.AtEnd() && line.Line() <= last; line.Next(), y += h)
            PaintScreenLine(Dc, line.ParNumber(), line.Par(), line.Info(), line.LastOfPar(), static_cast<std::int32_t>(y), usePicture);
    }
    if (y < Update.Bottom)
        PaintBackground(Dc, {Update.Left, static_cast<std::int32_t>(std::max<std::int64_t>(y, Update.Top)), Update.Right, Update.Bottom},
                        Color(), static_cast<std::int32_t>(std::max<std::int64_t>(y, Update.Top)), usePicture);

    PaintPreedit(Dc);

    const TPen savedPen = Dc.Pen();
    if (IsColor(fEndOfTextPen.Color())) {
        // Lowered by half the pen's width, as a line is drawn centred on its coordinate and would
        // otherwise cover the last text line's bottom pixels.
        const std::int64_t endY = std::int64_t{VisibleLineCount()} * h + fEndOfTextPen.Width() / 2 - fTopOrigin;
        if (endY >= Update.Top - fEndOfTextPen.Width() && endY < Update.Bottom + fEndOfTextPen.Width()) {
            Dc.Pen().Assign(fEndOfTextPen);
            Dc.MoveTo(Update.Left, static_cast<std::int32_t>(endY));
            Dc.LineTo(Update.Right, static_cast<std::int32_t>(endY));
        }
    }
    if (fRightLinePos != 0) {
        // A positive position counts blank widths, a negative one pixels, both from the left
        // margin. Unscrolled, with margin 10 and blanks of 8, 80 gives x = 650 and -300 gives x =
        // 310.
        const std::int64_t x = fRightLinePos > 0 ? std::int64_t{fRightLinePos} * fSpaceWidth + fLeftMargin - fDisplayLeft
                                                 : std::int64_t{fLeftMargin} - fDisplayLeft - fRightLinePos;
        const std::int32_t pw = fRightLinePen.Width();
        if (x >= Update.Left - pw && x < Update.Right + pw) {
            Dc.Pen().Assign(fRightLinePen);
            Dc.MoveTo(static_cast<std::int32_t>(x), 0);
            Dc.LineTo(static_cast<std::int32_t>(x), Update.Bottom);
        }
    }
    Dc.Pen().Assign(savedPen);
}

// The whole width is repainted, since the composed text may reach any distance from the caret.
void TKestopad::RepaintCompositionLine() {
    if (HasWindow()) InvalidateRect({0, fCaretY, ClientWidth(), fCaretY + fLineHeight});
}

void TKestopad::PaintPreedit(TCanvas& Dc) {
    // Input methods here leave showing the text being composed to the window: it stands at the
    // caret, underlined, over what follows it, until it is typed or dropped.
    const TPreedit preedit = View()->Preedit();
    if (preedit.Text.empty() || !fFocused || fDisplayOnly) return;
    SetupFont(Dc.Font(), TFontStyles{fsUnderline});
    Dc.Font().SetColor(Font().Color());
    Dc.Brush().Style = bsSolid;
    Dc.Brush().Color = Color();
    const bool baseline = Dc.TextBaseline;
    // The y passed below is the baseline, so the mode is switched for this call and then put back
    // for the canvas's other users.
    Dc.TextBaseline = true;
    Dc.TextOut(fCaretX, fCaretY + fLineBase, preedit.Text);
    Dc.TextBaseline = baseline;
}

// Inside the bitmap the line sits at row 0; Y serves for the final copy and for fitting the
// background tiles to their neighbours.
void TKestopad::PaintScreenLine(TCanvas& Dc, std::int32_t ParNb, ParInfo* Par, const LineInfo& Line, bool LastLine,
                                std::int32_t Y, bool UsePicture) {
    TCanvas& lc = fLineBmp->Canvas();
    const std::int32_t w = fLineBmp->Width();
    const std::int32_t h = fLineBmp->Height();
    const TColor parBack = ParGetBackgnd(Par);
    // -1 stands for a paragraph without a background of its own.
    if (parBack != -1) {
        lc.Brush().Color = parBack;
        lc.FillRect({0, 0, w, h});
    } else {
        PaintBackground(lc, {0, 0, w, h}, Color(), Y, UsePicture);
    }

    const std::int32_t startX = LineStartX(Line);
    const bool windowsColors = fOptions.Contains(kpoWindowsSelColors);
    const bool fullLine = fOptions.Contains(kpoFullLineSelect);
    const std::int32_t length = ParGetLength(Par);

    // The selection on this line: the characters From..To, the paragraph end, and the pixels A..B.
    bool selected = false, endSelected = false;
    std::int32_t from = 0, to = 0;
    std::int64_t a = 0, b = 0;
    // A block selection counts even with fSelLen at 0.
    const bool shown = (fSelLen != 0 || fBlockSelection) && (!fHideSelection || fFocused);
    const std::int32_t firstPar = fSelStart->ParNumber(), lastPar = fSelStop->ParNumber();
    if (shown && ParNb >= firstPar && ParNb <= lastPar) {
        if (fBlockSelection) {
            // The block may have been drawn from right to left, so the columns are put in order.
            const std::int32_t c0 = std::min(fBlockStartCol, fBlockStopCol), c1 = std::max(fBlockStartCol, fBlockStopCol);
            a = std::int64_t{c0} * fSpaceWidth + fLeftMargin - fDisplayLeft;
            b = std::int64_t{c1} * fSpaceWidth + fLeftMargin - fDisplayLeft;
            from = ColumnToOffset(ParNb, c0);
            to = ColumnToOffset(ParNb, c1);
            // Columns are blank widths; characters of another width stay covered all the same,
            // so selected text is never drawn off its fill.
            if (from < to) {
                a = std::min<std::int64_t>(a, LineX(Par, Line, from));
                b = std::max<std::int64_t>(b, LineX(Par, Line, to));
            }
            selected = b > a;
        } else {
            // On paragraphs inside the selection the limits become -1 and INT32_MAX, beyond any
            // offset, so the tests below need no special case for them.
            const std::int32_t s0 = ParNb == firstPar ? fSelStart->ParOffset() : -1;
            const std::int32_t s1 = ParNb == lastPar ? fSelStop->ParOffset() : INT32_MAX;
            // The paragraph end is selected only when the selection goes past the text: with
            // length 5, a stop at 5 leaves it out, while a selection running into the next
            // paragraph includes it.
            endSelected = LastLine && s1 > length && s0 <= length;
            from = std::max(s0, Line.Start);
            to = std::min(s1, Line.Stop);
            if (from < to || endSelected) {
                selected = true;
                const std::int32_t lineLeft = fJustified ? fLeftMargin - fDisplayLeft : startX;
                a = s0 > Line.Start ? LineX(Par, Line, s0) : lineLeft;
                // A stop at the end of a wrapped line falls through to the branches below and
                // covers the line to its end; on a paragraph's last line it ends with the text.
                if (s1 < Line.Stop || (s1 == Line.Stop && LastLine))
                    b = LineX(Par, Line, s1);
                else if (fullLine)
                    b = fLineWidth;
                else
                    b = std::int64_t{startX} + Line.TotalWidth + StretchOf(Line);
                if (endSelected) to = length + 1;  // the paragraph mark too
            }
        }
    }

    // The two styles work at opposite ends of the drawing: a fill must lie under the text, an
    // inversion needs the text already there.
    if (selected && windowsColors) {
        lc.Brush().Color = fSelBackColor;
        lc.FillRect({Clamp16(a), 0, Clamp16(b), h});
    }
    TLinePainter painter(*this, lc, Par, Line, LastLine, startX, 0, w);
    if (selected && windowsColors) painter.SetSelectedRange(from, to);
    painter.Draw();
    if (selected && !windowsColors) {
        // The mark's place and width are asked for after Draw, so the inverted range is widened
        // only here.
        if (endSelected && !fullLine && painter.MarkWidth() > 0) b = std::max<std::int64_t>(b, painter.MarkX() + painter.MarkWidth());
        lc.InvertRect({Clamp16(a), 0, Clamp16(b), h});
    }
    // Where no paragraph mark is drawn, a small block stands for the selected end: with h = 18 and
    // blanks of 8 it covers rows 6 to 12 and is 5 pixels wide.
    if (ShowEndParSelected && endSelected && !fullLine && !fShowNonPrintChars.Contains(kpNPReturn)) {
        const TRect mark{Clamp16(b), h / 3, Clamp16(b + fSpaceWidth / 2 + 1), 2 * (h / 3)};
        if (windowsColors) {
            lc.Brush().Color = fSelBackColor;
            lc.FillRect(mark);
        } else {
            lc.InvertRect(mark);
        }
    }
    if (fCollpsHandler != nullptr) fCollpsHandler->DrawCollapseMarks(this, lc, fDisplayLeft, h, Par, Line);
    Dc.Draw(0, Y, *fLineBmp, {0, 0, w, h});
}

// Y is the window row that Rect's top stands for; the two differ when painting into the line
// bitmap.
void TKestopad::PaintBackground(TCanvas& Dc, const TRect& Rect, TColor Colour, std::int32_t Y, bool UsePicture) {
    if (Rect.IsEmpty()) return;
    if (!UsePicture) {
        Dc.Brush().Color = Colour;
        Dc.FillRect(Rect);
        return;
    }
    // Tiles scroll with the text: their grid is fixed to the text, not to the window.
    const TBitmap& picture = *fBackground.Bitmap();
    const std::int32_t pw = picture.Width(), ph = picture.Height();
    // With a picture 64 high, Y = 40 and origin 100, row is 140 % 64 = 12, so the first tile
    // starts 12 pixels above Rect and is cut there.
    const std::int32_t row = PositiveMod(std::int64_t{Y} + fTopOrigin, ph);
    const std::int32_t column = PositiveMod(fDisplayLeft, pw);
    for (std::int32_t ty = Rect.Top - row; ty < Rect.Bottom; ty += ph) {
        for (std::int32_t tx = -column; tx < Rect.Right; tx += pw) {
            const std::int32_t left = std::max(tx, Rect.Left), top = std::max(ty, Rect.Top);
            const std::int32_t right = std::min(tx + pw, Rect.Right), bottom = std::min(ty + ph, Rect.Bottom);
            // Columns start from the window's left edge, not from Rect.Left, so some tiles can lie
            // wholly outside Rect.
            if (right <= left || bottom <= top) continue;
            Dc.Draw(left, top, picture, {left - tx, top - ty, right - tx, bottom - ty});
        }
    }
}

// Draws a range of lines on another canvas without selection, background or marks. StopLine is
// inclusive, and both ends are cut to the existing lines. fCanvas points at the target meanwhile
// and must be put back.
void TKestopad::DrawLines(std::int32_t StartLine, std::int32_t StopLine, TCanvas& Canvas, TPoint Pos, double VertSpacing) {
    StartLine = std::max(StartLine, 0);
    StopLine = std::min(StopLine, VisibleLineCount() - 1);
    if (StopLine < StartLine) return;
    TCanvas* const saved = fCanvas;
    fCanvas = &Canvas;
    Canvas.Font().Assign(Font());
    fLayoutExt = -1;
    const std::int32_t right = fW + Pos.X;
    // Only the right side really clips. Half the integer range keeps the rectangle's height within
    // 32 bits.
    const TRect clip{INT32_MIN / 2, INT32_MIN / 2, right, INT32_MAX / 2};
    Canvas.SetClipRect(&clip);
    for (TVisibleLines line(*this, StartLine); !line.AtEnd() && line.Line() <= StopLine; line.Next()) {
        const LineInfo info = line.Info();
        // Rounded from the product rather than summed line by line, so errors do not add up: a
        // spacing of 18.4 gives 0, 18, 37, 55.
        const auto y = static_cast<std::int32_t>(std::lround((line.Line() - StartLine) * VertSpacing)) + Pos.Y;
        // Adding fDisplayLeft takes the window's horizontal scrolling out of the line's start.
        TLinePainter painter(*this, Canvas, line.Par(), info, line.LastOfPar(), LineStartX(info) + fDisplayLeft + Pos.X, y, right);
        painter.Draw();
    }
    Canvas.SetClipRect(nullptr);
    fCanvas = saved;
    fLayoutExt = -1;
}

}  // namespace kesto
