#pragma once

#include <array>

#include "platform/Controls.h"
#include "platform/Graphics.h"

namespace kesto {

// Exact, fast text measuring for tests and tools. Every character has a fixed advance that
// depends on its class (blank, narrow, digit, capital, wide, CJK...), the font (fixed-pitch
// names measure every character alike, "Times" fonts are narrower) and the style (bold is one
// pixel wider), scaled by the size; a few pairs kern by one pixel ("AV", "VA", "To") so that
// kerning corrections are exercised; control characters have no width.
class THeadlessCanvas : public TCanvas {
public:
    THeadlessCanvas();
    TSize TextExtent(std::u16string_view Text) override;
    TTextMetric TextMetrics() override;

private:
    // The advances of the current font, worked out once per font.
    void Prepare();
    std::int32_t Advance(char16_t c) const { return c < 256 ? fLatin[c] : c >= 0x2E80 ? fWide : fOther; }

    bool fPrepared = false;
    std::array<std::int32_t, 256> fLatin{};
    std::int32_t fWide = 0, fOther = 0;
};

class THeadlessBitmap : public TBitmap {
public:
    THeadlessBitmap(std::int32_t Width, std::int32_t Height) { SetSize(Width, Height); }
    TCanvas& Canvas() override { return fCanvas; }

private:
    THeadlessCanvas fCanvas;
};

class THeadlessBackend : public IGraphicsBackend {
public:
    std::unique_ptr<TCanvas> CreateCanvas() override { return std::make_unique<THeadlessCanvas>(); }
    std::unique_ptr<TBitmap> CreateBitmap(std::int32_t Width, std::int32_t Height) override {
        return std::make_unique<THeadlessBitmap>(Width, Height);
    }
    std::unique_ptr<IWindowView> CreateWindowView(TWinControl& Control) override {
        return std::make_unique<TOffscreenView>(Control, std::make_unique<THeadlessCanvas>());
    }
};

}  // namespace kesto
