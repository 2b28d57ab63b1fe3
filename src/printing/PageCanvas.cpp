/*
 * Turns drawing calls given in printer dots into calls on a target surface, scaling by the zoom
 * and then shifting by the origin. The measuring canvas answers questions about text size, while
 * the target receives the drawing. Text calls first bring the fonts of both into line with this
 * canvas's own, so callers set font, brush and pen here and not on the target.
 */
#include "printing/PageCanvas.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Utf16.h"

namespace kesto {

TPageCanvas::TPageCanvas(TCanvas& Target, TCanvas& Measure, double Zoom, TPoint Origin)
    : fTarget(Target), fMeasure(Measure), fZoom(Zoom), fOrigin(Origin) {
    // Points at this resolution come out Zoom times as many pixels as on the printer.
    Font().SetPixelsPerInch(Measure.Font().PixelsPerInch());
    // At 600 dots per inch and a zoom of 0.16 the target font works at 96; the floor of 1 keeps a
    // tiny zoom from rounding it to 0.
    fTarget.Font().SetPixelsPerInch(std::max(1, static_cast<std::int32_t>(std::lrint(Measure.Font().PixelsPerInch() * Zoom))));
}

std::int32_t TPageCanvas::TargetX(double X) const { return static_cast<std::int32_t>(std::lrint(X * fZoom)) + fOrigin.X; }
std::int32_t TPageCanvas::TargetY(double Y) const { return static_cast<std::int32_t>(std::lrint(Y * fZoom)) + fOrigin.Y; }
// Edges are converted one by one, not as a position and a size, so rectangles that touch on the
// page also touch on the target.
TRect TPageCanvas::TargetRect(const TRect& Rect) const {
    return {TargetX(Rect.Left), TargetY(Rect.Top), TargetX(Rect.Right), TargetY(Rect.Bottom)};
}

void TPageCanvas::SyncFonts() {
    if (!fMeasure.Font().SameShape(Font()) || fMeasure.Font().Color() != Font().Color()) fMeasure.Font().Assign(Font());
    if (!fTarget.Font().SameShape(Font()) || fTarget.Font().Color() != Font().Color()) {
        // The target's zoomed resolution is kept across Assign, since this canvas's font is set up
        // for the printer's.
        const std::int32_t perInch = fTarget.Font().PixelsPerInch();
        fTarget.Font().Assign(Font());
        fTarget.Font().SetPixelsPerInch(perInch);
    }
}

TSize TPageCanvas::TextExtent(std::u16string_view Text) {
    SyncFonts();
    return fMeasure.TextExtent(Text);
}

TTextMetric TPageCanvas::TextMetrics() {
    SyncFonts();
    return fMeasure.TextMetrics();
}

// The result is in printer dots at any zoom, so callers can go on laying out in page units.
std::int32_t TPageCanvas::TextOut(std::int32_t X, std::int32_t Y, std::u16string_view Text) {
    SyncFonts();
    const std::int32_t width = fMeasure.TextWidth(Text);
    fTarget.TextBaseline = TextBaseline;
    // The background is filled once for the whole text because the glyphs go out with a clear
    // brush; opaque cells drawn singly could cut into the character before.
    if (Brush().Style == bsSolid) {
        const TTextMetric m = fMeasure.TextMetrics();
        const std::int32_t top = TextBaseline ? Y - m.Ascent : Y;
        fTarget.Brush().Color = Brush().Color;
        fTarget.FillRect(TargetRect({X, top, X + width, top + m.Height}));
    }
    fTarget.Brush().Style = bsClear;
    if (fZoom == 1.0) {
        fTarget.TextOut(TargetX(X), TargetY(Y), Text);
    } else {
        // Each character where the printer puts it: at the printer's width of the text before it.
        for (std::size_t k = 0; k < Text.size();) {
            // A surrogate pair is drawn as one character; a high surrogate at the very end goes
            // alone.
            const std::size_t n = IsHighSurrogate(Text[k]) && k + 1 < Text.size() ? 2 : 1;
            // Measuring the whole prefix keeps rounding errors from adding up: X 100, a prefix of
            // 41 and zoom 0.25 give 35.25, so 35 plus the origin.
            const std::int32_t before = k == 0 ? 0 : fMeasure.TextWidth(Text.substr(0, k));
            fTarget.TextOut(TargetX(X + before), TargetY(Y), Text.substr(k, n));
            k += n;
        }
    }
    fTarget.Brush().Style = Brush().Style;
    return width;
}

void TPageCanvas::FillRect(const TRect& Rect) {
    fTarget.Brush().Color = Brush().Color;
    fTarget.FillRect(TargetRect(Rect));
}

void TPageCanvas::InvertRect(const TRect& Rect) { fTarget.InvertRect(TargetRect(Rect)); }

void TPageCanvas::MaskRect(const TRect& Rect, TColor Color) { fTarget.MaskRect(TargetRect(Rect), Color); }

void TPageCanvas::Draw(std::int32_t X, std::int32_t Y, const TBitmap& Source, const TRect& SourceRect) {
    fTarget.Draw(TargetX(X), TargetY(Y), Source, SourceRect);
}

void TPageCanvas::DrawTransparent(std::int32_t X, std::int32_t Y, const TBitmap& Source, const TRect& SourceRect,
                                  TColor Transparent) {
    fTarget.DrawTransparent(TargetX(X), TargetY(Y), Source, SourceRect, Transparent);
}

void TPageCanvas::SetClipRect(const TRect* Rect) {
    if (Rect == nullptr) {
        fTarget.SetClipRect(nullptr);
        return;
    }
    // Far-off bounds (clips open on one side) stay far off instead of overflowing.
    const auto x = [&](std::int32_t v) { return std::clamp<double>(std::lrint(v * fZoom) + fOrigin.X, INT32_MIN / 2, INT32_MAX / 2); };
    const auto y = [&](std::int32_t v) { return std::clamp<double>(std::lrint(v * fZoom) + fOrigin.Y, INT32_MIN / 2, INT32_MAX / 2); };
    // With each bound held to half the 32-bit range, even right minus left still fits in 32 bits.
    const TRect target{static_cast<std::int32_t>(x(Rect->Left)), static_cast<std::int32_t>(y(Rect->Top)),
                       static_cast<std::int32_t>(x(Rect->Right)), static_cast<std::int32_t>(y(Rect->Bottom))};
    fTarget.SetClipRect(&target);
}

void TPageCanvas::DrawLine(TPoint From, TPoint To) {
    fTarget.Pen().Assign(Pen());
    // A pen 3 dots wide at zoom 0.16 would round to 0, so a line is kept at least one pixel wide.
    fTarget.Pen().SetWidth(std::max(1, static_cast<std::int32_t>(std::lrint(Pen().Width() * fZoom))));
    fTarget.MoveTo(TargetX(From.X), TargetY(From.Y));
    fTarget.LineTo(TargetX(To.X), TargetY(To.Y));
}

}  // namespace kesto
