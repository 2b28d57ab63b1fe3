#pragma once

#include <cstdint>
#include <string_view>

#include "platform/Graphics.h"

namespace kesto {

// A canvas in printer dots from the sheet's corner, drawing onto another surface: the
// printer's own canvas (whose origin is the printable area) at scale 1, or a preview's at any
// scale. Text is measured on the printer's measuring canvas whatever the target, and at a
// scale other than 1 each character is placed where the printer puts it, so a preview shows
// the printout glyph by glyph, not the target font's own widths.
class TPageCanvas : public TCanvas {
public:
    // Origin: where the sheet's corner lies on the target, in target pixels; Zoom: target
    // pixels per printer dot.
    TPageCanvas(TCanvas& Target, TCanvas& Measure, double Zoom, TPoint Origin);

    double Zoom() const { return fZoom; }
    // A page x or y as a target one.
    std::int32_t TargetX(double X) const;
    std::int32_t TargetY(double Y) const;
    TRect TargetRect(const TRect& Rect) const;

    TSize TextExtent(std::u16string_view Text) override;
    TTextMetric TextMetrics() override;
    std::int32_t TextOut(std::int32_t X, std::int32_t Y, std::u16string_view Text) override;
    void FillRect(const TRect& Rect) override;
    void InvertRect(const TRect& Rect) override;
    void MaskRect(const TRect& Rect, TColor Color) override;
    void Draw(std::int32_t X, std::int32_t Y, const TBitmap& Source, const TRect& SourceRect) override;
    void DrawTransparent(std::int32_t X, std::int32_t Y, const TBitmap& Source, const TRect& SourceRect,
                         TColor Transparent) override;
    void SetClipRect(const TRect* Rect) override;

protected:
    void DrawLine(TPoint From, TPoint To) override;

private:
    // The measuring canvas takes this canvas's font; the target takes it at its own scale.
    void SyncFonts();

    TCanvas& fTarget;
    TCanvas& fMeasure;
    double fZoom;
    TPoint fOrigin;
};

}  // namespace kesto
