/*
 * Updates fonts and pens, steps along lines and holds the current graphics backend. Single-value
 * setters skip an unchanged value; otherwise they store first and notify second, so OnChange sees
 * the new state. Line pixels go to a callback, which ties the walk to no surface.
 */
#include "platform/Graphics.h"

#include <algorithm>
#include <cstdlib>

#include "platform/headless/HeadlessGraphics.h"

namespace kesto {

void TFont::SetName(const std::u16string& v) {
    if (v == fName) return;
    fName = v;
    Changed();
}

void TFont::SetSize(std::int32_t v) {
    if (v == fSize) return;
    fSize = v;
    Changed();
}

// Adding 36, half of 72, rounds to the nearest pixel: 8 points at 96 per inch is 804 / 72, giving
// -11.
std::int32_t TFont::Height() const { return static_cast<std::int32_t>(-(std::int64_t{fSize} * fPixelsPerInch + 36) / 72); }

void TFont::SetHeight(std::int32_t v) {
    // The sign is dropped: -11 at 96 per inch is 840 / 96, so 8 points.
    SetSize(static_cast<std::int32_t>((std::abs(std::int64_t{v}) * 72 + fPixelsPerInch / 2) / fPixelsPerInch));
}

void TFont::SetPixelsPerInch(std::int32_t v) {
    // At least 1, because SetHeight divides by it.
    v = std::max(1, v);
    if (v == fPixelsPerInch) return;
    fPixelsPerInch = v;
    Changed();
}

void TFont::SetStyle(TFontStyles v) {
    if (v == fStyle) return;
    fStyle = v;
    Changed();
}

void TFont::SetColor(TColor v) {
    if (v == fColor) return;
    fColor = v;
    Changed();
}

void TFont::Assign(const TFont& Source) {
    if (Source.fName == fName && Source.fSize == fSize && Source.fStyle == fStyle && Source.fColor == fColor) return;
    fName = Source.fName;
    fSize = Source.fSize;
    fStyle = Source.fStyle;
    fColor = Source.fColor;
    Changed();
}

void TPen::SetColor(TColor v) {
    if (v == fColor) return;
    fColor = v;
    Changed();
}

void TPen::SetWidth(std::int32_t v) {
    if (v == fWidth) return;
    fWidth = v;
    Changed();
}

void TPen::SetStyle(TPenStyle v) {
    if (v == fStyle) return;
    fStyle = v;
    Changed();
}

void TPen::Assign(const TPen& Source) {
    fColor = Source.fColor;
    fWidth = Source.fWidth;
    fStyle = Source.fStyle;
    // Notifies even when nothing differs, unlike TFont::Assign.
    Changed();
}

void ForEachLinePixel(TPoint From, TPoint To, bool Dotted, const std::function<void(std::int32_t, std::int32_t)>& Plot) {
    // Bresenham.
    std::int64_t x = From.X, y = From.Y;
    const std::int64_t dx = std::llabs(std::int64_t{To.X} - From.X), dy = -std::llabs(std::int64_t{To.Y} - From.Y);
    const int sx = From.X < To.X ? 1 : -1, sy = From.Y < To.Y ? 1 : -1;
    // From (0, 0) to (3, 1), err starts at 3 - 1 = 2 and the pixels are (0, 0), (1, 0) and (2, 1).
    std::int64_t err = dx + dy;
    for (std::int64_t step = 0; x != To.X || y != To.Y; ++step) {
        // Counting steps rather than x keeps the dots alternating on steep lines too.
        if (!Dotted || step % 2 == 0) Plot(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
        const std::int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

namespace {

IGraphicsBackend* gBackend = nullptr;

}  // namespace

IGraphicsBackend& GraphicsBackend() {
    static THeadlessBackend headless;
    return gBackend != nullptr ? *gBackend : headless;
}

IGraphicsBackend* SetGraphicsBackend(IGraphicsBackend* Backend) {
    IGraphicsBackend* previous = gBackend;
    // Only the pointer is kept, so the backend must outlive its time installed.
    gBackend = Backend;
    return previous;
}

}  // namespace kesto
