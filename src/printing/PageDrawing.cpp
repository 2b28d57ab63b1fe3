// Drawing the printer's pages: the columns of text laid out by the buffer control, drawn by
// the control's own line drawing so that pages show the screen's fonts and colours, with
// their numbers, paragraph backgrounds, headers and footers.
#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "control/RunColors.h"
#include "control/VisibleLines.h"
#include "printing/KestopadPrinter.h"
#include "printing/PageCanvas.h"

namespace kesto {

namespace {

// The search resumes after the inserted text, so a replacement that contains What is not replaced
// again. What must not be empty, or the loop would find a match at every position and never end.
void ReplaceAll(std::u16string& Text, std::u16string_view What, const std::u16string& By) {
    for (std::size_t at = Text.find(What); at != std::u16string::npos; at = Text.find(What, at + By.size()))
        Text.replace(at, What.size(), By);
}

std::u16string Number(std::int64_t n) {
    const std::string s = std::to_string(n);
    return {s.begin(), s.end()};
}

// Text broken into lines no wider than Width at its blanks (a word wider stands alone).
std::vector<std::u16string> WrapWords(TCanvas& Canvas, const std::u16string& Text, std::int32_t Width) {
    std::vector<std::u16string> lines;
    std::size_t start = 0;
    // The test includes the end of the text, so an empty text gives one empty line and a final
    // line break gives an empty last line.
    while (start <= Text.size()) {
        std::size_t stop = Text.find(u'\n', start);
        if (stop == std::u16string::npos) stop = Text.size();
        std::u16string line;
        for (std::size_t k = start; k < stop;) {
            std::size_t next = Text.find(u' ', k);
            if (next == std::u16string::npos || next > stop) next = stop;
            const std::u16string word = Text.substr(k, next - k);
            // Blanks at the start of a line vanish because line is still empty there, while a
            // double blank between words survives as an empty word joined in.
            const std::u16string joined = line.empty() ? word : line + u' ' + word;
            // The first word of a line is not measured, so one that is too wide is still placed
            // and the loop always moves on.
            if (!line.empty() && Canvas.TextWidth(joined) > Width) {
                lines.push_back(line);
                line = word;
            } else {
                line = joined;
            }
            k = next + 1;
        }
        lines.push_back(line);
        start = stop + 1;
    }
    return lines;
}

}  // namespace

void TKestopadPrinter::DrawPage(TPageCanvas& Canvas, std::int32_t PageNo) {
    for (const bool header : {true, false}) {
        // A handler replaces the built-in drawing entirely and is called even when the header or
        // footer text is empty.
        if (OnDrawHeaderFooter)
            OnDrawHeaderFooter(this, header, Canvas, PageNo, Canvas.Zoom());
        else if (!(header ? fHeader : fFooter).empty())
            DrawHeaderFooter(Canvas, PageNo, header);
    }
    for (std::int32_t d = 0; d < fColumns; ++d) {
        // PageNo counts from 0 and columns fill one after another: with 2 columns of 50 lines, the
        // second column of page 3 starts at (3 * 2 + 1) * 50 = 350 and ends at 399.
        const std::int32_t first = (PageNo * fColumns + d) * fLinesPerPage;
        DrawLinesSpecial(Canvas, first, first + fLinesPerPage - 1, TextLeft() + d * ColumnStep(), TextTop());
    }
}

void TKestopadPrinter::DrawLinesSpecial(TPageCanvas& Canvas, std::int32_t Fl, std::int32_t Ll, std::int32_t Left,
                                        std::int32_t Top) {
    if (!fBuffer) return;
    TKestopad& buffer = *fBuffer;
    // Fl and Ll are print lines, which map to lines of the control; INT32_MAX means that a print
    // line has none. A column starting past the text draws nothing, and one that runs out partway
    // is shortened from its end.
    const std::int32_t first = PrintLineToMemoLine(Fl);
    if (first == INT32_MAX || first >= buffer.VisibleLineCount()) return;
    while (Ll > Fl && PrintLineToMemoLine(Ll) == INT32_MAX) --Ll;
    const std::int32_t last = std::min(PrintLineToMemoLine(Ll), buffer.VisibleLineCount() - 1);
    if (last < first) return;

    // Paragraph backgrounds under the text and the numbers in the margin.
    const bool numbers = fParagraphNumbers || fLineNumbers;
    const TFont& numbersFont = fNumbersFontFromMemo ? buffer.Font() : fNumbersFont;
    for (TVisibleLines line(buffer, first); !line.AtEnd() && line.Line() <= last; line.Next()) {
        // The same first line and pitch go to DrawLines below, which keeps backgrounds and numbers
        // level with their text.
        const std::int32_t top = Top + (line.Line() - first) * fLinePitch;
        const TColor back = ParGetBackgnd(line.Par());
        if (IsColor(back)) {
            Canvas.Brush().Color = back;
            Canvas.FillRect({Left, top, Left + fColumnWidth, top + buffer.LineHeightRT()});
        }
        // Paragraph numbers win when both kinds are on, and they appear only on the first line of
        // a paragraph.
        if (!numbers || (fParagraphNumbers && !line.FirstOfPar())) continue;
        // The sums are made in 64 bits, so large starting numbers cannot overflow.
        const std::int64_t n = fParagraphNumbers ? std::int64_t{fStartingParNumber} + fStartingLineNumber + line.ParNumber()
                                                 : std::int64_t{line.Line()} + fStartingLineNumber;
        const std::u16string text = Number(n) + u": ";
        Canvas.Font().Assign(numbersFont);
        Canvas.Brush().Style = bsClear;
        Canvas.TextBaseline = true;
        // The number ends where the column begins and shares the text's baseline: with Left 300
        // and a width of 80 it starts at 220.
        Canvas.TextOut(Left - Canvas.TextWidth(text), top + buffer.LineBase(), text);
        Canvas.TextBaseline = false;
    }
    buffer.DrawLines(first, last, Canvas, {Left, Top}, fLinePitch);
}

void TKestopadPrinter::DrawHeaderFooter(TPageCanvas& Canvas, std::int32_t PageNo, bool Header) {
    const std::int32_t left = TextLeft(), right = PageWidth() - Dots(fMarginRight, XPPI());
    const TFont& font = Header ? fHeaderFont : fFooterFont;
    const float rule = Header ? fHeaderLineWidth : fFooterLineWidth;
    std::int32_t top = 0, ruleY = 0;
    if (Header) {
        top = Dots(fHeaderYPos, YPPI());
        // The rule lies halfway between the foot of the first header line and the text: a 12 point
        // font at 600 dots per inch takes 100, so with top 300 and text at 600 it lies at (100 +
        // 300 + 600) / 2 = 500.
        ruleY = (Dots(font.Size() / 72.0, YPPI()) + top + TextTop()) / 2;
    } else {
        // The footer's position is measured up from the bottom of the sheet, and its rule lies
        // halfway between the bottom margin and the footer's top.
        top = PageHeight() - Dots(fFooterYPos, YPPI());
        ruleY = (PageHeight() - Dots(fMarginBottom, YPPI()) + top) / 2;
    }
    Canvas.Font().Assign(font);
    if (rule > 0) {
        Canvas.Pen().SetColor(font.Color());
        Canvas.Pen().SetStyle(psSolid);
        Canvas.Pen().SetWidth(std::max(1, Dots(rule / 72.0, YPPI())));
        Canvas.MoveTo(left, ruleY);
        Canvas.LineTo(right, ruleY);
    }
    std::u16string text = Header ? fHeader : fFooter;
    ReplaceAll(text, u"{p}", Number(std::int64_t{PageNo} + fStartingPageNumber));
    // This is the number {p} gives on the last page: 10 pages starting at 5 end at 14. The earlier
    // replacement leaves {pp} alone, as {p} does not occur within it.
    ReplaceAll(text, u"{pp}", Number(std::int64_t{fPageCount} + fStartingPageNumber - 1));
    const TAlignment align = Header ? fHeaderAlign : fFooterAlign;
    // The height has to be read after the header or footer font is assigned, as it is the step
    // between wrapped lines.
    const std::int32_t height = Canvas.TextMetrics().Height;
    Canvas.Brush().Style = bsClear;
    Canvas.TextBaseline = false;
    std::int32_t y = top;
    for (const std::u16string& line : WrapWords(Canvas, text, right - left)) {
        const std::int32_t width = Canvas.TextWidth(line);
        const std::int32_t x = align == taRightJustify ? right - width : align == taCenter ? left + (right - left - width) / 2 : left;
        Canvas.TextOut(x, y, line);
        y += height;
    }
}

}  // namespace kesto
