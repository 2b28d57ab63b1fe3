#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <QFont>
#include <QFontMetrics>
#include <QImage>

#include "platform/Controls.h"
#include "platform/Graphics.h"

namespace kesto {

// The Qt font for a font description: its family, its pixel height and its style.
QFont ToQFont(const TFont& font);

// Measures with real fonts through Qt. A QGuiApplication must exist. Shaping text is costly,
// so the widths of short texts (words, mostly) are kept per font: the same text in the same
// font always has the same advance.
class TQtCanvas : public TCanvas {
public:
    TQtCanvas();
    TSize TextExtent(std::u16string_view Text) override;
    TTextMetric TextMetrics() override;

private:
    struct TStringHash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view s) const { return std::hash<std::u16string_view>{}(s); }
    };
    struct TFontEntry {
        TFont Font;
        QFontMetrics Metrics;
        std::unordered_map<std::u16string, std::int32_t, TStringHash, std::equal_to<>> Widths;
    };
    TFontEntry& Current();

    static constexpr std::size_t kCachedLength = 128;  // longer texts are measured every time
    static constexpr std::size_t kCachedTexts = 65536;  // per font, then it starts afresh
    static constexpr std::size_t kCachedFonts = 8;
    std::vector<std::unique_ptr<TFontEntry>> fFonts;  // most recently selected last
    TFontEntry* fCurrent = nullptr;
};

// An off-screen image.
class TQtBitmap : public TBitmap {
public:
    TQtBitmap(std::int32_t Width, std::int32_t Height);
    void SetSize(std::int32_t Width, std::int32_t Height) override;
    TCanvas& Canvas() override { return fCanvas; }
    const QImage& Image() const { return fImage; }

private:
    QImage fImage;
    TQtCanvas fCanvas;
};

// Canvases and bitmaps on Qt; windows are off-screen until the window host exists.
class TQtBackend : public IGraphicsBackend {
public:
    std::unique_ptr<TCanvas> CreateCanvas() override { return std::make_unique<TQtCanvas>(); }
    std::unique_ptr<TBitmap> CreateBitmap(std::int32_t Width, std::int32_t Height) override {
        return std::make_unique<TQtBitmap>(Width, Height);
    }
    std::unique_ptr<IWindowView> CreateWindowView(TWinControl& Control) override {
        return std::make_unique<TOffscreenView>(Control, std::make_unique<TQtCanvas>());
    }
};

}  // namespace kesto
