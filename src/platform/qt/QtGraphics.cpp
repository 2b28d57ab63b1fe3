#include "platform/qt/QtGraphics.h"

#include <algorithm>

#include <QString>

namespace kesto {

QFont ToQFont(const TFont& font) {
    QFont q(QString::fromUtf16(font.Name().data(), static_cast<qsizetype>(font.Name().size())));
    q.setPixelSize(std::max(1, std::abs(font.Height())));
    const TFontStyles style = font.Style();
    q.setBold(style.Contains(fsBold));
    q.setItalic(style.Contains(fsItalic));
    q.setUnderline(style.Contains(fsUnderline));
    q.setStrikeOut(style.Contains(fsStrikeOut));
    return q;
}

TQtCanvas::TQtCanvas() {
    Font().OnChange = [this] { fMetrics.reset(); };
}

const QFontMetrics& TQtCanvas::Metrics() {
    if (!fMetrics) fMetrics.emplace(ToQFont(Font()));
    return *fMetrics;
}

TSize TQtCanvas::TextExtent(std::u16string_view Text) {
    const QFontMetrics& m = Metrics();
    const QString text = QString::fromRawData(reinterpret_cast<const QChar*>(Text.data()), static_cast<qsizetype>(Text.size()));
    return {m.horizontalAdvance(text), m.height()};
}

TTextMetric TQtCanvas::TextMetrics() {
    const QFontMetrics& m = Metrics();
    TTextMetric tm;
    tm.Ascent = m.ascent();
    tm.Descent = m.descent();
    tm.Height = m.height();
    tm.InternalLeading = std::max(0, tm.Height - std::max(1, std::abs(Font().Height())));
    tm.ExternalLeading = std::max(0, m.leading());
    tm.AveCharWidth = m.averageCharWidth();
    tm.MaxCharWidth = m.maxWidth();
    return tm;
}

TQtBitmap::TQtBitmap(std::int32_t Width, std::int32_t Height) { SetSize(Width, Height); }

void TQtBitmap::SetSize(std::int32_t Width, std::int32_t Height) {
    TBitmap::SetSize(Width, Height);
    fImage = QImage(std::max(1, Width), std::max(1, Height), QImage::Format_RGB32);
}

}  // namespace kesto
