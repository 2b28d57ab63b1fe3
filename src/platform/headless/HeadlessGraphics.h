#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/Clipboard.h"
#include "platform/Graphics.h"
#include "platform/Printer.h"
#include "platform/headless/RecordingLauncher.h"

namespace kesto {

// The pixels of a headless surface, RGB colours row by row.
struct THeadlessImage {
    std::int32_t Width = 0, Height = 0;
    std::vector<TColor> Pixels;
    void Resize(std::int32_t W, std::int32_t H, TColor Fill = clBlack);
    bool Contains(std::int32_t X, std::int32_t Y) const { return X >= 0 && Y >= 0 && X < Width && Y < Height; }
    TColor At(std::int32_t X, std::int32_t Y) const { return Contains(X, Y) ? Pixels[Index(X, Y)] : clBlack; }
    std::size_t Index(std::int32_t X, std::int32_t Y) const {
        return static_cast<std::size_t>(Y) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(X);
    }
};

// Exact, fast text measuring for tests and tools. Every character has a fixed advance that
// depends on its class (blank, narrow, digit, capital, wide, CJK...), the font (fixed-pitch
// names measure every character alike, "Times" fonts are narrower) and the style (bold is one
// pixel wider), scaled by the size and the font's resolution; a few pairs kern by one pixel
// ("AV", "VA", "To") so that kerning corrections are exercised; control characters have no
// width.
//
// With an image to draw on, a glyph is a solid box one pixel narrower than its advance, from
// the baseline up to the ascent (capitals, digits, signs) or two thirds of it (small letters),
// and down to the descent for g, j, p, q, y; the middle dot is a two-pixel square and the
// right guillemet a two-pixel bar; underline and strike-out are one-pixel lines.
// Such pictures are easy to predict, which is what pixel tests need.
class THeadlessCanvas : public TCanvas {
public:
    explicit THeadlessCanvas(THeadlessImage* Target = nullptr);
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
    // The advances of the current font, worked out once per font.
    void Prepare();
    std::int32_t Advance(char16_t c) const { return c < 256 ? fLatin[c] : c >= 0x2E80 ? fWide : fOther; }
    // The drawable part of a rectangle: inside the image and the clip rectangle.
    TRect Visible(const TRect& Rect) const;
    void Plot(std::int32_t X, std::int32_t Y, TColor Color);

    THeadlessImage* fTarget;
    bool fClipped = false;
    TRect fClip;
    bool fPrepared = false;
    TFont fPreparedFor;
    std::array<std::int32_t, 256> fLatin{};
    std::int32_t fWide = 0, fOther = 0;
};

class THeadlessBitmap : public TBitmap {
public:
    THeadlessBitmap(std::int32_t Width, std::int32_t Height) : fCanvas(&fImage) { SetSize(Width, Height); }
    void SetSize(std::int32_t Width, std::int32_t Height) override;
    TCanvas& Canvas() override { return fCanvas; }
    TColor Pixel(std::int32_t X, std::int32_t Y) const override { return fImage.At(X, Y); }
    const THeadlessImage& Image() const { return fImage; }

private:
    THeadlessImage fImage;
    THeadlessCanvas fCanvas;
};

class THeadlessBackend : public IGraphicsBackend {
public:
    std::unique_ptr<TCanvas> CreateCanvas() override { return std::make_unique<THeadlessCanvas>(); }
    std::unique_ptr<TBitmap> CreateBitmap(std::int32_t Width, std::int32_t Height) override {
        return std::make_unique<THeadlessBitmap>(Width, Height);
    }
    // Decodes nothing: image formats need the Qt backend.
    std::unique_ptr<TBitmap> LoadImage(const std::string& FileName, std::int64_t MaxPixels) override;
    std::unique_ptr<IWindowView> CreateWindowView(TWinControl& Control) override;
    IClipboard& Clipboard() override { return fClipboard; }
    // A page recorder (THeadlessPrinter, made on a letter sheet at 600 dots per inch).
    IPrinter& Printer() override;
    // Records what it is asked to open; opens nothing.
    IAddressLauncher& AddressLauncher() override { return fLauncher; }

private:
    TMemoryClipboard fClipboard;
    TRecordingLauncher fLauncher;
    std::unique_ptr<IPrinter> fPrinter;
};

}  // namespace kesto
