#include "platform/Graphics.h"

#include <algorithm>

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

std::int32_t TFont::Height() const { return -(fSize * kPixelsPerInch + 36) / 72; }

void TFont::SetHeight(std::int32_t v) { SetSize((std::abs(v) * 72 + kPixelsPerInch / 2) / kPixelsPerInch); }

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
    if (Source == *this) return;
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
    Changed();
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
    gBackend = Backend;
    return previous;
}

}  // namespace kesto
