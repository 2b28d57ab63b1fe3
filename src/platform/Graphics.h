#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Colors.h"
#include "platform/FontStyles.h"
#include "platform/Geometry.h"

namespace kesto {

// Screen resolution the font sizes are converted with.
inline constexpr int kPixelsPerInch = 96;

// A font description: name, size and style (bold, italic, underline, strike-out).
class TFont {
public:
    const std::u16string& Name() const { return fName; }
    void SetName(const std::u16string& v);
    // Points; Height is the matching character height in pixels, negative as fonts give it.
    std::int32_t Size() const { return fSize; }
    void SetSize(std::int32_t v);
    std::int32_t Height() const;
    void SetHeight(std::int32_t v);
    TFontStyles Style() const { return fStyle; }
    void SetStyle(TFontStyles v);
    TColor Color() const { return fColor; }
    void SetColor(TColor v);
    void Assign(const TFont& Source);

    std::function<void()> OnChange;

    friend bool operator==(const TFont& a, const TFont& b) {
        return a.fName == b.fName && a.fSize == b.fSize && a.fStyle == b.fStyle && a.fColor == b.fColor;
    }

private:
    void Changed() {
        if (OnChange) OnChange();
    }

    std::u16string fName = u"MS Sans Serif";
    std::int32_t fSize = 8;
    TFontStyles fStyle;
    TColor fColor = clWindowText;
};

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };

class TPen {
public:
    TColor Color() const { return fColor; }
    void SetColor(TColor v);
    std::int32_t Width() const { return fWidth; }
    void SetWidth(std::int32_t v);
    TPenStyle Style() const { return fStyle; }
    void SetStyle(TPenStyle v);
    void Assign(const TPen& Source);

    std::function<void()> OnChange;

private:
    void Changed() {
        if (OnChange) OnChange();
    }

    TColor fColor = clBlack;
    std::int32_t fWidth = 1;
    TPenStyle fStyle = psSolid;
};

enum TBrushStyle { bsSolid, bsClear };

class TBrush {
public:
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
};

// The metrics of the canvas's font, in pixels.
struct TTextMetric {
    std::int32_t Height = 0;            // ascent + descent
    std::int32_t Ascent = 0;
    std::int32_t Descent = 0;
    std::int32_t InternalLeading = 0;   // room for accents inside Height
    std::int32_t ExternalLeading = 0;
    std::int32_t AveCharWidth = 0;
    std::int32_t MaxCharWidth = 0;
};

// A surface that measures (and later draws) text in its current font.
class TCanvas {
public:
    virtual ~TCanvas() = default;

    TFont& Font() { return fFont; }
    TPen& Pen() { return fPen; }
    TBrush& Brush() { return fBrush; }

    // The advance of the text in the current font, kerning between its characters included.
    virtual TSize TextExtent(std::u16string_view Text) = 0;
    std::int32_t TextWidth(std::u16string_view Text) { return TextExtent(Text).cx; }
    virtual TTextMetric TextMetrics() = 0;

private:
    TFont fFont;
    TPen fPen;
    TBrush fBrush;
};

// An off-screen image with a canvas.
class TBitmap {
public:
    virtual ~TBitmap() = default;
    std::int32_t Width() const { return fWidth; }
    std::int32_t Height() const { return fHeight; }
    virtual void SetSize(std::int32_t Width, std::int32_t Height) {
        fWidth = Width;
        fHeight = Height;
    }
    virtual TCanvas& Canvas() = 0;

private:
    std::int32_t fWidth = 0, fHeight = 0;
};

class TWinControl;
class IWindowView;

// Where canvases, bitmaps and windows come from: the headless backend for tests and tools,
// the Qt backend for the real program.
class IGraphicsBackend {
public:
    virtual ~IGraphicsBackend() = default;
    // A canvas that only measures, for layout without a window.
    virtual std::unique_ptr<TCanvas> CreateCanvas() = 0;
    virtual std::unique_ptr<TBitmap> CreateBitmap(std::int32_t Width, std::int32_t Height) = 0;
    // The window of a control, created when the control's handle is.
    virtual std::unique_ptr<IWindowView> CreateWindowView(TWinControl& Control) = 0;
};

// The backend in use: the headless one unless another was installed. Installing answers the
// one it replaces (nullptr: back to the headless one).
IGraphicsBackend& GraphicsBackend();
IGraphicsBackend* SetGraphicsBackend(IGraphicsBackend* Backend);

}  // namespace kesto
