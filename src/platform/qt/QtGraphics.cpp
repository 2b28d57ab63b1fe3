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
    Font().OnChange = [this] { fCurrent = nullptr; };
}

TQtCanvas::TFontEntry& TQtCanvas::Current() {
    if (fCurrent != nullptr) return *fCurrent;
    auto found = std::find_if(fFonts.begin(), fFonts.end(), [&](const auto& entry) { return entry->Font == Font(); });
    if (found != fFonts.end()) {
        std::rotate(found, found + 1, fFonts.end());
    } else {
        if (fFonts.size() >= kCachedFonts) fFonts.erase(fFonts.begin());
        fFonts.push_back(std::unique_ptr<TFontEntry>(new TFontEntry{Font(), QFontMetrics(ToQFont(Font())), {}}));
    }
    fCurrent = fFonts.back().get();
    return *fCurrent;
}

TSize TQtCanvas::TextExtent(std::u16string_view Text) {
    TFontEntry& entry = Current();
    const auto measure = [&] {
        const QString text =
            QString::fromRawData(reinterpret_cast<const QChar*>(Text.data()), static_cast<qsizetype>(Text.size()));
        return static_cast<std::int32_t>(entry.Metrics.horizontalAdvance(text));
    };
    if (Text.size() > kCachedLength) return {measure(), entry.Metrics.height()};
    if (auto hit = entry.Widths.find(Text); hit != entry.Widths.end()) return {hit->second, entry.Metrics.height()};
    if (entry.Widths.size() >= kCachedTexts) entry.Widths.clear();
    const std::int32_t width = measure();
    entry.Widths.emplace(std::u16string(Text), width);
    return {width, entry.Metrics.height()};
}

TTextMetric TQtCanvas::TextMetrics() {
    const QFontMetrics& m = Current().Metrics;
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
