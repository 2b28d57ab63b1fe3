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

class TBitmap;

// The screen's resolution, which fonts measure at unless told another.
inline constexpr int kPixelsPerInch = 96;

// A font description: name, size and style (bold, italic, underline, strike-out), and the
// resolution of the device it measures on.
class TFont {
public:
    const std::u16string& Name() const { return fName; }
    void SetName(const std::u16string& v);
    // Points; Height is the matching character height in pixels of the font's device,
    // negative as fonts give it. A height set in pixels becomes the nearest size in points,
    // so the same font on a printer is as large on paper as on the screen.
    std::int32_t Size() const { return fSize; }
    void SetSize(std::int32_t v);
    std::int32_t Height() const;
    void SetHeight(std::int32_t v);
    // Pixels per inch of the device (the screen's unless set; a printer's vertical resolution
    // for a font that measures on the printer). Assign keeps it: an assigned font takes the
    // size in points and measures on this font's device.
    std::int32_t PixelsPerInch() const { return fPixelsPerInch; }
    void SetPixelsPerInch(std::int32_t v);
    TFontStyles Style() const { return fStyle; }
    void SetStyle(TFontStyles v);
    TColor Color() const { return fColor; }
    void SetColor(TColor v);
    void Assign(const TFont& Source);

    std::function<void()> OnChange;

    // Whether text measures alike in both: the colour aside, they are the same.
    bool SameShape(const TFont& other) const {
        return fName == other.fName && fSize == other.fSize && fStyle == other.fStyle &&
               fPixelsPerInch == other.fPixelsPerInch;
    }

    friend bool operator==(const TFont& a, const TFont& b) { return a.SameShape(b) && a.fColor == b.fColor; }

private:
    void Changed() {
        if (OnChange) OnChange();
    }

    std::u16string fName = u"MS Sans Serif";
    std::int32_t fSize = 8;
    TFontStyles fStyle;
    TColor fColor = clWindowText;
    std::int32_t fPixelsPerInch = kPixelsPerInch;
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

// A surface that measures and draws text in its current font. Coordinates are pixels of the
// surface; drawing outside it (or outside the clip rectangle while one is set) is cut off.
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

    // Where TextOut's Y is: the top of the text cell, or (TextBaseline) its baseline.
    bool TextBaseline = false;
    // Draws Text from X in the font's colour. With a solid brush the text's cell (its advance
    // wide, ascent + descent high) is filled with the brush colour first; a clear brush draws
    // the glyphs alone. Answers the advance, as TextExtent measures it.
    virtual std::int32_t TextOut(std::int32_t X, std::int32_t Y, std::u16string_view Text) = 0;
    // Fills the rectangle with the brush colour, whatever the brush style.
    virtual void FillRect(const TRect& Rect) = 0;
    // Turns every pixel of the rectangle into its complement.
    virtual void InvertRect(const TRect& Rect) = 0;
    // Each pixel of the rectangle becomes its colour AND Color, bit by bit: a tint through
    // which whatever lies under it still shows.
    virtual void MaskRect(const TRect& Rect, TColor Color) = 0;
    // Lines in the pen's colour, width and style, from the pen position to (X, Y), the end
    // point left out; a pen of colour clNone or style psClear draws nothing.
    void MoveTo(std::int32_t X, std::int32_t Y) { fPenPos = {X, Y}; }
    void LineTo(std::int32_t X, std::int32_t Y) {
        DrawLine(fPenPos, {X, Y});
        fPenPos = {X, Y};
    }
    TPoint PenPos() const { return fPenPos; }
    // Copies the Source rectangle of a bitmap to (X, Y).
    virtual void Draw(std::int32_t X, std::int32_t Y, const TBitmap& Source, const TRect& SourceRect) = 0;
    // The same, leaving out the source's pixels of colour Transparent (an RGB colour).
    virtual void DrawTransparent(std::int32_t X, std::int32_t Y, const TBitmap& Source, const TRect& SourceRect,
                                 TColor Transparent) = 0;
    // Cuts later drawing to the rectangle; nullptr draws on the whole surface again.
    virtual void SetClipRect(const TRect* Rect) = 0;

protected:
    virtual void DrawLine(TPoint From, TPoint To) = 0;

private:
    TFont fFont;
    TPen fPen;
    TBrush fBrush;
    TPoint fPenPos;
};

// An off-screen image with a canvas that draws into it.
class TBitmap {
public:
    virtual ~TBitmap() = default;
    std::int32_t Width() const { return fWidth; }
    std::int32_t Height() const { return fHeight; }
    bool Empty() const { return fWidth <= 0 || fHeight <= 0; }
    // Resizing keeps no pixels.
    virtual void SetSize(std::int32_t Width, std::int32_t Height) {
        fWidth = Width;
        fHeight = Height;
    }
    virtual TCanvas& Canvas() = 0;
    // The RGB colour of one pixel; black outside the image.
    virtual TColor Pixel(std::int32_t X, std::int32_t Y) const = 0;

private:
    std::int32_t fWidth = 0, fHeight = 0;
};

// A picture the user chose: a decoded image, or nothing.
class TPicture {
public:
    TPicture();
    ~TPicture();
    // The decoded image; null when there is no picture.
    const TBitmap* Bitmap() const { return fBitmap.get(); }
    std::int32_t Width() const { return fBitmap ? fBitmap->Width() : 0; }
    std::int32_t Height() const { return fBitmap ? fBitmap->Height() : 0; }
    // Decodes an image file. A file that cannot be decoded, or is larger than kMaxPixels,
    // raises EInvalidGraphic saying why and leaves the picture as it was.
    void LoadFromFile(const std::string& FileName);
    // Takes over an image made in the program.
    void SetBitmap(std::unique_ptr<TBitmap> Bitmap);
    void Assign(const TPicture& Source);
    void Clear() { SetBitmap(nullptr); }

    static constexpr std::int64_t kMaxPixels = std::int64_t{1} << 26;  // 64 M pixels, 256 MB decoded

    std::function<void()> OnChange;

private:
    std::unique_ptr<TBitmap> fBitmap;
};

// The pixels of a line from From to To, the end point left out, every other one when Dotted:
// every backend draws lines with the same pixels.
void ForEachLinePixel(TPoint From, TPoint To, bool Dotted, const std::function<void(std::int32_t, std::int32_t)>& Plot);

class TWinControl;
class IWindowView;
class IClipboard;
class IPrinter;
class IAddressLauncher;

// Where canvases, bitmaps, windows, the clipboard, the printer and the launcher of addresses
// come from: the headless backend for tests and tools, the Qt backend for the real program.
class IGraphicsBackend {
public:
    virtual ~IGraphicsBackend() = default;
    // A canvas that only measures, for layout without a window.
    virtual std::unique_ptr<TCanvas> CreateCanvas() = 0;
    virtual std::unique_ptr<TBitmap> CreateBitmap(std::int32_t Width, std::int32_t Height) = 0;
    // Decodes an image file of at most MaxPixels pixels; raises EInvalidGraphic saying why
    // when it cannot.
    virtual std::unique_ptr<TBitmap> LoadImage(const std::string& FileName, std::int64_t MaxPixels) = 0;
    // The window of a control, created when the control's handle is.
    virtual std::unique_ptr<IWindowView> CreateWindowView(TWinControl& Control) = 0;
    virtual IClipboard& Clipboard() = 0;
    // The printer pages are printed on, made at the first call.
    virtual IPrinter& Printer() = 0;
    virtual IAddressLauncher& AddressLauncher() = 0;
};

// The backend in use: the headless one unless another was installed. Installing answers the
// one it replaces (nullptr: back to the headless one).
IGraphicsBackend& GraphicsBackend();
IGraphicsBackend* SetGraphicsBackend(IGraphicsBackend* Backend);

}  // namespace kesto
