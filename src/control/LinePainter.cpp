/*
 * Paints one laid-out line from left to right. DrawText walks the characters and closes a run at
 * each dynamic record, format code and tab; DrawRun cuts the run into pieces, and DrawPiece paints
 * them. fX, counted from the line's start, hands the place reached from one step to the next,
 * while fLook and fSpread only move forward, so the steps must stay in text order. A selection
 * counts only when it is set before Draw.
 */
#include "control/LinePainter.h"

#include <algorithm>

#include "control/TabStops.h"

namespace kesto {

TLinePainter::TLinePainter(TKestopad& Control, TCanvas& Canvas, ParInfo* Par, const LineInfo& Line, bool LastLine,
                           std::int32_t StartX, std::int32_t Top, std::int32_t Right)
    : fControl(Control),
      fCanvas(Canvas),
      fFont(Control, &Canvas),
      fPar(Par),
      fLine(Line),
      fLastLine(LastLine),
      fStartX(StartX),
      fTop(Top),
      fRight(Right),
      fText(Par->ParText),
      fLook(TStyleCursor::AtLine(Par, Line, Control.StaticFormat())) {
    const TkpNonPrintChars shown = Control.ShowNonPrintChars();
    fShowBlanks = shown.Contains(kpNPSpace);
    fShowTabs = shown.Contains(kpNPTab);
    fShowReturn = shown.Contains(kpNPReturn);
    // Seven pixels over three blanks come out as 2, 2 and 3; with no pixels or no blanks the
    // spread stays inactive.
    fSpread = TBlankSpread(Control.StretchOf(Line), Line.Spaces);
}

// Must follow each move of fLook, before anything is measured or coloured. fExt keeps the
// highlight bit for the colours, but the font is chosen without it, as in TLineWalker, so that
// widths agree.
void TLinePainter::SelectRun() {
    fExt = fControl.AttrToExtFontStyles(fLook.Style(), fLook.InForce().DynStyle);
    TFontStyles font = fExt;
    font.Exclude(fsHighlight);
    fFont.Select(font, fLook.InForce());
}

TRunColors TLinePainter::ColorsAt(bool selected) const { return RunColors(fControl, fPar, fExt, fLook.InForce(), selected); }

std::int32_t TLinePainter::Draw() {
    // Runs of several fonts share the line's baseline; the canvas may be the caller's.
    const bool baseline = fCanvas.TextBaseline;
    fCanvas.TextBaseline = true;
    const std::int32_t end = DrawText();
    fCanvas.TextBaseline = baseline;
    return end;
}

std::int32_t TLinePainter::DrawText() {
    std::int32_t stop = fLine.Stop;
    // The blanks a wrapped line ends with are not shown, unless blanks are.
    if (!fLastLine && !fShowBlanks)
        while (stop > fLine.Start && fText[stop - 1] == u' ') --stop;

    fLook.Reach(fLine.Start);
    SelectRun();
    fX = 0;
    OpenOrCloseWavy(fStartX);
    std::int32_t run = fLine.Start, runX = 0;
    bool more = true;
    for (std::int32_t k = fLine.Start; k < stop && more; ++k) {
        if (fLook.RecordDue(k)) {
            // The run so far is drawn under the record it began with.
            more = DrawRun(run, runX, k);
            fLook.Reach(k);
            run = k;
            runX = fX;
            SelectRun();
            OpenOrCloseWavy(fStartX + fX);
        }
        const char16_t c = fText[k];
        if (more && (c == u'\t' || fLook.IsCode(c))) {
            more = DrawRun(run, runX, k);
            if (c == u'\t') {
                // With TabStops 8 and blanks of 5 pixels, a tab at 47 ends at 80, and so does one
                // at exactly 40.
                const std::int32_t tabStop = NextTabX(fX, fControl.TabStops(), fControl.SpaceWidth());
                // DrawTab takes the tab's left edge from fX, so fX moves on only afterwards.
                DrawTab(k, tabStop);
                fX = tabStop;
            } else {
                fLook.Pass(k);
                SelectRun();
                OpenOrCloseWavy(fStartX + fX);
            }
            run = k + 1;
            runX = fX;
        }
    }
    if (more) more = DrawRun(run, runX, stop);
    // A run cut off at the right edge takes its wavy underline up to fRight.
    const std::int32_t end = more ? fStartX + fX : fRight;
    if (fWavyOpen) DrawWavy(fWavyX, end);
    fWavyOpen = false;

    if (fLastLine && fShowReturn && more) {
        // The mark stands at the offset after the last character: with 5 characters, a selection
        // 2..5 leaves it plain and 2..6 covers it.
        const bool selected = Selected(ParGetLength(fPar)) && fControl.Options().Contains(kpoWindowsSelColors);
        const TRunColors colors = ColorsAt(selected);
        fMarkX = end;
        fMarkWidth = fCanvas.TextWidth(u"\u00B6");
        if (selected) {
            fCanvas.Brush().Color = fControl.SelBackColor();
            fCanvas.FillRect({fMarkX, fTop, fMarkX + fMarkWidth, fTop + fControl.LineHeightRT()});
        }
        fCanvas.Font().SetColor(colors.Text);
        fCanvas.Brush().Style = bsClear;
        fCanvas.TextOut(fMarkX, fTop + fControl.LineBase(), u"\u00B6");
        return fMarkX + fMarkWidth;
    }
    return end;
}

// Answers false once a piece would start beyond fRight, which ends the walk in DrawText; otherwise
// fX is left at the run's right end.
bool TLinePainter::DrawRun(std::int32_t RunStart, std::int32_t RunX, std::int32_t To) {
    // At least 1, or a piece would be empty and the loop would not advance.
    const std::int32_t piece = std::max(1, fControl.MaxOneShotChars());
    const bool splitAtSelection = fSelTo > fSelFrom;
    const auto stretched = [&](std::int32_t k) { return fSpread.Active() && k >= fLine.JustifyStart; };
    const auto ownPiece = [&](std::int32_t k) { return fText[k] == u' ' && (fShowBlanks || stretched(k)); };
    std::int32_t prefix = 0;  // the width of RunStart..a, measured as one text like the walker does
    std::int32_t stretch = 0;
    bool aligned = true;  // a lies a whole number of pieces after RunStart
    for (std::int32_t a = RunStart; a < To;) {
        std::int32_t b = To;
        // A piece lies wholly inside or outside the selection, so DrawPiece need test only its
        // first character. A run 0..10 with 3..6 selected gives 0..3, 3..6 and 6..10.
        if (splitAtSelection) {
            if (fSelFrom > a && fSelFrom < b) b = fSelFrom;
            if (fSelTo > a && fSelTo < b) b = fSelTo;
        }
        if (ownPiece(a)) {
            b = a + 1;
        } else if (fShowBlanks || fSpread.Active()) {
            for (std::int32_t j = a + 1; j < b; ++j)
                if (ownPiece(j)) {
                    b = j;
                    break;
                }
        }
        b = std::min(b, a + piece);
        const std::int32_t x = fStartX + RunX + prefix + stretch;
        if (x > fRight) {
            fX = x - fStartX;
            return false;
        }
        const std::int32_t width = fFont.Measure(fText, a, b);
        // Next is taken once for each stretched blank, even when the piece is too far left to
        // draw; skipping one would shift the shares of the blanks after it.
        const std::int32_t extra = fText[a] == u' ' && stretched(a) ? fSpread.Next() : 0;
        // Text far left of the window is only measured: it cannot show, and drawing it would
        // take coordinates out of the platform's range.
        if (x + width + extra >= -16383) DrawPiece(a, b, x, extra);
        // Widths measured apart need not add up to the width of the whole. They are added only
        // while the pieces are full ones; after a cut elsewhere, such as at a selection's end, the
        // prefix is measured again from RunStart. That measuring knows nothing of the stretch,
        // which is therefore summed apart.
        if (aligned && (b - a == piece || b == To)) {
            prefix += width;
        } else {
            aligned = false;
            prefix = fFont.Measure(fText, RunStart, b);
        }
        stretch += extra;
        a = b;
    }
    fX = RunX + prefix + stretch;
    return true;
}

void TLinePainter::DrawPiece(std::int32_t From, std::int32_t To, std::int32_t X, std::int32_t Extra) {
    const bool selected = Selected(From) && fControl.Options().Contains(kpoWindowsSelColors);
    const TRunColors colors = ColorsAt(selected);
    const std::int32_t base = fTop + fControl.LineBase();
    fCanvas.Font().SetColor(colors.Text);
    if (fShowBlanks && fText[From] == u' ') {
        const std::int32_t cell = fFont.Measure(fText, From, To) + Extra;
        if (colors.Back != -1) {
            const TTextMetric m = fCanvas.TextMetrics();
            fCanvas.Brush().Color = colors.Back;
            fCanvas.FillRect({X, base - m.Ascent, X + cell, base + m.Descent});
        }
        fCanvas.Brush().Style = bsClear;
        const std::int32_t dot = fCanvas.TextWidth(u"\u00B7");
        fCanvas.TextOut(X + (cell - dot) / 2, base, u"\u00B7");
        return;
    }
    if (colors.Back != -1) {
        fCanvas.Brush().Style = bsSolid;
        fCanvas.Brush().Color = colors.Back;
    } else {
        fCanvas.Brush().Style = bsClear;
    }
    const std::int32_t width = fCanvas.TextOut(X, base, fFont.Drawn(fText, From, To));
    // The text covers only its own width, so the extra width of a stretched blank is filled here;
    // otherwise the background would show gaps in a justified line.
    if (Extra > 0 && colors.Back != -1) {
        const TTextMetric m = fCanvas.TextMetrics();
        fCanvas.FillRect({X + width, base - m.Ascent, X + width + Extra, base + m.Descent});
    }
}

void TLinePainter::DrawTab(std::int32_t At, std::int32_t Stop) {
    const bool selected = Selected(At) && fControl.Options().Contains(kpoWindowsSelColors);
    const TRunColors colors = ColorsAt(selected);
    const std::int32_t base = fTop + fControl.LineBase();
    const std::int32_t x = fStartX + fX;
    if (colors.Back != -1 && Stop > fX) {
        const TTextMetric m = fCanvas.TextMetrics();
        fCanvas.Brush().Color = colors.Back;
        fCanvas.FillRect({x, base - m.Ascent, fStartX + Stop, base + m.Descent});
    }
    if (fShowTabs) {
        fCanvas.Font().SetColor(colors.Text);
        fCanvas.Brush().Style = bsClear;
        fCanvas.TextOut(x, base, u"\u00BB");
    }
}

// Keeps one wave open across runs as long as the style stays wavy, so the zigzag does not start
// anew at each font change. It is drawn when a run without the style begins, or by DrawText at the
// end.
void TLinePainter::OpenOrCloseWavy(std::int32_t X) {
    const bool wavy = fExt.Contains(fsWavyUnderline);
    if (wavy && !fWavyOpen) {
        fWavyOpen = true;
        fWavyX = X;
    } else if (!wavy && fWavyOpen) {
        fWavyOpen = false;
        DrawWavy(fWavyX, X);
    }
}

void TLinePainter::DrawWavy(std::int32_t X1, std::int32_t X2) {
    X1 = std::max(X1, -32768);
    X2 = std::min(X2, 32767);
    if (X2 <= X1) return;
    const std::int32_t a = std::max(1, fControl.fWavyLineAmplitude);
    const std::int32_t y = fTop + fControl.fWavyLinePos;
    fCanvas.Pen().Assign(fControl.SpecUnderline());
    fCanvas.MoveTo(X1, y + a);
    bool up = true;
    for (std::int32_t x = X1; x < X2;) {
        // With an amplitude of 3 from x 10 to 18, the line starts at y+3 and goes to y at 13, y+3
        // at 16 and, cut short, y+1 at 18.
        const std::int32_t next = std::min(x + a, X2);
        // Strokes rise and fall one pixel per pixel; the last is cut at X2, part of the way.
        const std::int32_t rise = next - x;
        fCanvas.LineTo(next, up ? y + a - rise : y + rise);
        up = !up;
        x = next;
    }
}

}  // namespace kesto
