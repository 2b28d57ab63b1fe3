// Display coordinates of navigators, measured as the layout measures.
#include <algorithm>

#include "control/Kestopad.h"
#include "control/LineWalker.h"

namespace kesto {

std::int32_t TKestopad::LineStartX(const LineInfo& Line) const {
    const std::int32_t width = LayoutWidth();
    const std::int32_t available = width - fLeftMargin - fRightMargin;
    std::int32_t x = fLeftMargin;
    // A stretched line fills the space between the margins, so it starts at the left one whatever
    // the alignment.
    const bool stretched = fJustified && Line.JustifyStart < Line.Stop;
    if (!stretched) {
        if (fAlignment == taRightJustify) x = width - fRightMargin - Line.LineWidth;
        if (fAlignment == taCenter) x = fLeftMargin + (available - Line.LineWidth) / 2;
    }
    return x - fDisplayLeft;
}

std::int32_t TKestopad::LineX(ParInfo* Par, const LineInfo& Line, std::int32_t Offset) {
    const std::int32_t startX = LineStartX(Line);
    TCanvas* canvas = MeasuringCanvas();
    if (canvas == nullptr) return startX;
    const bool stretched = fJustified && Line.JustifyStart < Line.Stop;
    // The room the line leaves free, passed on with its count of spaces: 480 available and 450
    // used leave 30.
    const std::int32_t extra = stretched ? LayoutWidth() - fLeftMargin - fRightMargin - Line.LineWidth : 0;
    TLineWalker walker(*this, canvas, Par, Line, startX, extra, stretched ? Line.Spaces : 0);
    return walker.XAt(Offset);
}

std::int32_t TKestopad::NavDisplayX(TKestoNavigator& Nav) {
    return LineX(Nav.Par(), Nav.NavLines().Get(Nav.ParLine()), Nav.ParOffset());
}

void TKestopad::NavSetDisplayX(TKestoNavigator& Nav, std::int32_t X) {
    ParInfo* par = Nav.Par();
    const LineInfo line = Nav.NavLines().Get(Nav.ParLine());
    TCanvas* canvas = MeasuringCanvas();
    if (canvas == nullptr) {
        Nav.SetCol(0);
        return;
    }
    const bool stretched = fJustified && line.JustifyStart < line.Stop;
    const std::int32_t extra = stretched ? LayoutWidth() - fLeftMargin - fRightMargin - line.LineWidth : 0;
    // Start, extra and spaces have to match those in LineX, or a place found from an X would not
    // lead back to it.
    TLineWalker walker(*this, canvas, par, line, LineStartX(line), extra, stretched ? line.Spaces : 0);
    // The walker's offset counts from the paragraph's start, the column from the line's: offset 45
    // in a line starting at 40 is column 5.
    Nav.SetCol(walker.OffsetAt(X) - line.Start);
}

std::int32_t TKestopad::NavDisplayWidth(TKestoNavigator& Nav) {
    ParInfo* par = Nav.Par();
    const std::int32_t offset = Nav.ParOffset();
    TCanvas* canvas = MeasuringCanvas();
    if (canvas == nullptr || offset >= ParGetLength(par)) return 0;
    const LineInfo line = Nav.NavLines().Get(Nav.ParLine());
    // With no extra passed, a space in a stretched line is measured at its unstretched width.
    TLineWalker walker(*this, canvas, par, line, 0, 0, 0);
    return walker.WidthAt(offset);
}

}  // namespace kesto
