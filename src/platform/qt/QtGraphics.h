#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRect>

#include "platform/Controls.h"
#include "platform/Graphics.h"
#include "platform/Printer.h"
#include "platform/qt/QtClipboard.h"
#include "platform/qt/QtLauncher.h"

namespace kesto {

// The Qt font for a font description: its family, its pixel height and its style.
QFont ToQFont(const TFont& font);
// The Qt colour of a colour, system colours resolved.
QColor ToQColor(TColor color);
// The same rectangle; an inverted one is empty.
QRect ToQRect(const TRect& r);

// Measures with real fonts through Qt and draws with QPainter. A QGuiApplication must exist.
// Shaping text is costly, so the widths of short texts (words, mostly) are kept per font: the
// same text in the same font always has the same advance.
//
// A canvas draws only when it has a target: a bitmap's image (a painter is opened on it at the
// first drawing and kept, as the control draws every line into one bitmap), or the painter a
// window lends it during its paint.
class TQtCanvas : public TCanvas {
public:
    TQtCanvas();
    ~TQtCanvas() override;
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

    // Draws through Painter from now on (a window's, during its paint); nullptr stops drawing.
    void SetPainter(QPainter* Painter);
    // Measures text as it comes out on Device from now on (a printer's pages), or on the
    // screen again with nullptr. The font's resolution should be the device's.
    void MeasureFor(QPaintDevice* Device);

protected:
    void DrawLine(TPoint From, TPoint To) override;

private:
    friend class TQtBitmap;
    explicit TQtCanvas(QImage* Image);
    // Closes the painter on the image, before the image is changed or handed out.
    void EndImagePainting();
    // The painter to draw with, prepared; null without a target.
    QPainter* Painter();
    void ApplyClip();

    struct TStringHash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view s) const { return std::hash<std::u16string_view>{}(s); }
    };
    struct TFontEntry {
        TFont Font;
        QFont QtFont;
        QFontMetrics Metrics;
        std::uint64_t Serial;  // tells fonts apart when one entry's memory is reused for another
        std::unordered_map<std::u16string, std::int32_t, TStringHash, std::equal_to<>> Widths;
    };
    TFontEntry& Current();
    // Selects the current font on the painter when it holds another.
    void SelectFont(QPainter& Painter, const TFontEntry& Entry);

    static constexpr std::size_t kCachedLength = 128;  // longer texts are measured every time
    static constexpr std::size_t kCachedTexts = 65536;  // per font, then it starts afresh
    static constexpr std::size_t kCachedFonts = 8;
    std::vector<std::unique_ptr<TFontEntry>> fFonts;  // most recently selected last
    TFontEntry* fCurrent = nullptr;
    std::uint64_t fNextSerial = 1;
    QPaintDevice* fDevice = nullptr;  // what text is measured for; the screen when null

    QImage* fImage = nullptr;
    QPainter fImagePainter;
    QPainter* fPainter = nullptr;  // fImagePainter while it is open, or the window's
    std::uint64_t fPainterFont = 0;  // the serial of the font selected on fPainter
    bool fClipped = false;
    TRect fClip;
};

// An off-screen image, white when made or resized.
class TQtBitmap : public TBitmap {
public:
    TQtBitmap(std::int32_t Width, std::int32_t Height);
    // Takes over a decoded image; transparent parts come out white.
    explicit TQtBitmap(const QImage& Image);
    void SetSize(std::int32_t Width, std::int32_t Height) override;
    TCanvas& Canvas() override { return fCanvas; }
    TColor Pixel(std::int32_t X, std::int32_t Y) const override;
    // The pixels as Qt holds them; drawing later goes on as before.
    const QImage& Image();

private:
    friend class TQtCanvas;
    QImage fImage;
    TQtCanvas fCanvas{&fImage};
};

// Canvases, bitmaps, decoded pictures, windows and the printer on Qt. Windows need a
// QApplication.
class TQtBackend : public IGraphicsBackend {
public:
    std::unique_ptr<TCanvas> CreateCanvas() override { return std::make_unique<TQtCanvas>(); }
    std::unique_ptr<TBitmap> CreateBitmap(std::int32_t Width, std::int32_t Height) override {
        return std::make_unique<TQtBitmap>(Width, Height);
    }
    // Reads the size first and decodes nothing larger than MaxPixels.
    std::unique_ptr<TBitmap> LoadImage(const std::string& FileName, std::int64_t MaxPixels) override;
    std::unique_ptr<IWindowView> CreateWindowView(TWinControl& Control) override;
    IClipboard& Clipboard() override { return fClipboard; }
    // A TQtPrinter: the system's default printer, or PDF files where there is none.
    IPrinter& Printer() override;
    IAddressLauncher& AddressLauncher() override { return fLauncher; }

private:
    TQtClipboard fClipboard;
    TQtLauncher fLauncher;
    std::unique_ptr<IPrinter> fPrinter;
};

}  // namespace kesto
