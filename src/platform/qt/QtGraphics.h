#pragma once

#include <memory>
#include <optional>

#include <QFont>
#include <QFontMetrics>
#include <QImage>

#include "platform/Controls.h"
#include "platform/Graphics.h"

namespace kesto {

// The Qt font for a font description: its family, its pixel height and its style.
QFont ToQFont(const TFont& font);

// Measures with real fonts through Qt. A QGuiApplication must exist.
class TQtCanvas : public TCanvas {
public:
    TQtCanvas();
    TSize TextExtent(std::u16string_view Text) override;
    TTextMetric TextMetrics() override;

private:
    const QFontMetrics& Metrics();

    // Rebuilt when the font description changes.
    std::optional<QFontMetrics> fMetrics;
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
