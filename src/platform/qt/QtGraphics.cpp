/*
 * Measures and draws text, shapes and bitmaps through Qt. Drawing calls ask Painter() for a
 * target, which is a painter lent by SetPainter or one opened on the bitmap's image at the first
 * need, and draw nothing without one. Text goes through Current(), which finds or builds the cache
 * entry for the canvas font, and SelectFont, which compares serials to avoid setting the same font
 * twice. A painter left open on an image must be closed with EndImagePainting before that image is
 * replaced or handed out.
 */
#include "platform/qt/QtGraphics.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include <QPoint>
#include <QRect>
#include <QString>

#include "platform/qt/QtPrinter.h"

namespace kesto {

namespace {

// Wraps the characters without copying them, so the result must not outlive the text it views.
QString View(std::u16string_view text) {
    return QString::fromRawData(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

}  // namespace

QFont ToQFont(const TFont& font) {
    QFont q(QString::fromUtf16(font.Name().data(), static_cast<qsizetype>(font.Name().size())));
    // The sign of the height is dropped: -13 and 13 both give 13 pixels. Qt rejects a pixel size
    // of 0, so that becomes 1.
    q.setPixelSize(std::max(1, std::abs(font.Height())));
    const TFontStyles style = font.Style();
    q.setBold(style.Contains(fsBold));
    q.setItalic(style.Contains(fsItalic));
    q.setUnderline(style.Contains(fsUnderline));
    q.setStrikeOut(style.Contains(fsStrikeOut));
    // Whole-pixel advances and no kerning: a text then measures the sum of its parts, so the
    // layout, which adds the widths of words and blanks, agrees with a line drawn as one run.
    // Fractional advances and pairs kerned across a blank made lines a few pixels wider when
    // drawn than when wrapped.
    q.setHintingPreference(QFont::PreferFullHinting);
    q.setKerning(false);
    return q;
}

QRect ToQRect(const TRect& r) { return {r.Left, r.Top, std::max(0, r.Width()), std::max(0, r.Height())}; }

QColor ToQColor(TColor color) {
    const TColor rgb = ColorToRGB(color);
    // Red sits in the lowest byte: 0x0080FF has red 255, green 128 and blue 0.
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

TQtCanvas::TQtCanvas() {
    // Drawing switches colours often; the metrics only follow the font's shape.
    Font().OnChange = [this] {
        if (fCurrent != nullptr && !fCurrent->Font.SameShape(Font())) fCurrent = nullptr;
    };
}

TQtCanvas::TQtCanvas(QImage* Image) : TQtCanvas() { fImage = Image; }

// TQtBitmap declares its image before its canvas, so the canvas is destroyed first and closes its
// painter while the image still exists.
TQtCanvas::~TQtCanvas() { EndImagePainting(); }

// Entries are ordered by last selection. A hit moves to the back, so finding A in A, B, C leaves
// B, C, A, and a full cache drops the front one. Each entry has its own allocation, so fCurrent
// stays valid while the vector shifts; the eviction cannot leave it dangling, as it is null
// whenever the search runs.
TQtCanvas::TFontEntry& TQtCanvas::Current() {
    if (fCurrent != nullptr) return *fCurrent;
    auto found = std::find_if(fFonts.begin(), fFonts.end(), [&](const auto& entry) { return entry->Font.SameShape(Font()); });
    if (found != fFonts.end()) {
        std::rotate(found, found + 1, fFonts.end());
    } else {
        if (fFonts.size() >= kCachedFonts) fFonts.erase(fFonts.begin());
        const QFont font = fDevice != nullptr ? QFont(ToQFont(Font()), fDevice) : ToQFont(Font());
        const QFontMetrics metrics = fDevice != nullptr ? QFontMetrics(font, fDevice) : QFontMetrics(font);
        fFonts.push_back(std::unique_ptr<TFontEntry>(new TFontEntry{Font(), font, metrics, fNextSerial++, {}}));
    }
    fCurrent = fFonts.back().get();
    return *fCurrent;
}

TSize TQtCanvas::TextExtent(std::u16string_view Text) {
    TFontEntry& entry = Current();
    const auto measure = [&] { return static_cast<std::int32_t>(entry.Metrics.horizontalAdvance(View(Text))); };
    if (Text.size() > kCachedLength) return {measure(), entry.Metrics.height()};
    // The lookup takes the view itself; a string is built only when a new width is stored.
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
    // The part of the line height beyond the font's nominal size: a height of 16 for a 13 pixel
    // font gives 3.
    tm.InternalLeading = std::max(0, tm.Height - std::max(1, std::abs(Font().Height())));
    tm.ExternalLeading = std::max(0, m.leading());
    tm.AveCharWidth = m.averageCharWidth();
    tm.MaxCharWidth = m.maxWidth();
    return tm;
}

void TQtCanvas::SetPainter(QPainter* Painter) {
    EndImagePainting();
    fPainter = Painter;
    // Serials start at 1, so 0 matches no entry and the next text sets its font on the new
    // painter.
    fPainterFont = 0;
    if (fPainter != nullptr) ApplyClip();
}

void TQtCanvas::MeasureFor(QPaintDevice* Device) {
    if (Device == fDevice) return;
    fDevice = Device;
    // Fonts, metrics and widths were all made for the former device, so none of them can be kept.
    fFonts.clear();
    fCurrent = nullptr;
    fPainterFont = 0;
}

void TQtCanvas::EndImagePainting() {
    // Only the canvas's own painter is closed; one lent by a window is left in place.
    if (!fImagePainter.isActive()) return;
    fImagePainter.end();
    fPainter = nullptr;
}

QPainter* TQtCanvas::Painter() {
    if (fPainter != nullptr) return fPainter;
    if (fImage == nullptr || fImage->isNull()) return nullptr;
    fImagePainter.begin(fImage);
    fPainter = &fImagePainter;
    fPainterFont = 0;
    // A newly opened painter has no clip, so the remembered one is applied again.
    ApplyClip();
    return fPainter;
}

void TQtCanvas::ApplyClip() {
    if (fClipped)
        fPainter->setClipRect(ToQRect(fClip));
    else
        fPainter->setClipping(false);
}

void TQtCanvas::SetClipRect(const TRect* Rect) {
    fClipped = Rect != nullptr;
    // The rectangle is copied, so it can be set before there is a painter and outlives the
    // caller's.
    if (Rect != nullptr) fClip = *Rect;
    if (fPainter != nullptr) ApplyClip();
}

void TQtCanvas::SelectFont(QPainter& Painter, const TFontEntry& Entry) {
    if (fPainterFont == Entry.Serial) return;
    Painter.setFont(Entry.QtFont);
    fPainterFont = Entry.Serial;
}

std::int32_t TQtCanvas::TextOut(std::int32_t X, std::int32_t Y, std::u16string_view Text) {
    // Measured before the painter is looked for, so the caller gets the advance even when nothing
    // can be drawn.
    const std::int32_t advance = TextWidth(Text);
    QPainter* p = Painter();
    if (p == nullptr) return advance;
    const TFontEntry& entry = Current();
    const std::int32_t ascent = entry.Metrics.ascent();
    // Qt places text by its baseline. With Y 10 and an ascent of 12 the baseline is 22, or 10
    // itself when TextBaseline is set.
    const std::int32_t base = TextBaseline ? Y : Y + ascent;
    if (Brush().Style == bsSolid && advance > 0)
        p->fillRect(QRect(X, base - ascent, advance, ascent + entry.Metrics.descent()), ToQColor(Brush().Color));
    if (Text.empty()) return advance;
    SelectFont(*p, entry);
    p->setPen(ToQColor(Font().Color()));
    p->drawText(QPoint(X, base), View(Text));
    return advance;
}

void TQtCanvas::FillRect(const TRect& Rect) {
    QPainter* p = Painter();
    if (p == nullptr || Rect.IsEmpty()) return;
    p->fillRect(ToQRect(Rect), ToQColor(Brush().Color));
}

void TQtCanvas::InvertRect(const TRect& Rect) {
    QPainter* p = Painter();
    if (p == nullptr || Rect.IsEmpty()) return;
    // The difference with white is 255 minus each channel: the complement.
    p->setCompositionMode(QPainter::CompositionMode_Difference);
    p->fillRect(ToQRect(Rect), Qt::white);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TQtCanvas::MaskRect(const TRect& Rect, TColor Color) {
    QPainter* p = Painter();
    if (p == nullptr || Rect.IsEmpty()) return;
    // A bitwise AND per channel: 0xF0 masked with 0x3C leaves 0x30. White keeps the pixels, black
    // clears them.
    p->setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    p->fillRect(ToQRect(Rect), ToQColor(Color));
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TQtCanvas::DrawTransparent(std::int32_t X, std::int32_t Y, const TBitmap& Source, const TRect& SourceRect,
                                TColor Transparent) {
    const TRect src = IntersectRect(SourceRect, {0, 0, Source.Width(), Source.Height()});
    QPainter* p = Painter();
    if (p == nullptr || src.IsEmpty()) return;
    // Small pictures (icons): the pixels of the transparent colour become see-through.
    QImage copy(src.Width(), src.Height(), QImage::Format_ARGB32);
    const TColor key = ColorToRGB(Transparent);
    for (std::int32_t y = 0; y < src.Height(); ++y)
        for (std::int32_t x = 0; x < src.Width(); ++x) {
            const TColor c = Source.Pixel(src.Left + x, src.Top + y);
            copy.setPixelColor(x, y, c == key ? QColor(Qt::transparent) : ToQColor(c));
        }
    // The position shifts by what was cut off at the left and top: with X 10 and SourceRect.Left
    // -3, src starts at 0 and lands at 13.
    p->drawImage(QPoint(X + src.Left - SourceRect.Left, Y + src.Top - SourceRect.Top), copy);
}

void TQtCanvas::Draw(std::int32_t X, std::int32_t Y, const TBitmap& Source, const TRect& SourceRect) {
    const TRect src = IntersectRect(SourceRect, {0, 0, Source.Width(), Source.Height()});
    QPainter* p = Painter();
    if (p == nullptr || src.IsEmpty()) return;
    const QPoint at(X + src.Left - SourceRect.Left, Y + src.Top - SourceRect.Top);
    if (const auto* bitmap = dynamic_cast<const TQtBitmap*>(&Source)) {
        // Addresses are compared, not pixels: equal means the bitmap is this canvas's own target.
        if (&bitmap->fImage == fImage)
            p->drawImage(at, fImage->copy(ToQRect(src)));  // onto itself: the pixels must be read first
        else
            p->drawImage(at, bitmap->fImage, ToQRect(src));
        return;
    }
    // A bitmap of another backend: by its pixels.
    QImage copy(src.Width(), src.Height(), QImage::Format_RGB32);
    for (std::int32_t y = 0; y < src.Height(); ++y)
        for (std::int32_t x = 0; x < src.Width(); ++x)
            copy.setPixelColor(x, y, ToQColor(Source.Pixel(src.Left + x, src.Top + y)));
    p->drawImage(at, copy);
}

void TQtCanvas::DrawLine(TPoint From, TPoint To) {
    const TPen& pen = Pen();
    if (pen.Style() == psClear || pen.Color() == clNone || From == To) return;
    QPainter* p = Painter();
    if (p == nullptr) return;
    const QColor ink = ToQColor(pen.Color());
    const std::int32_t width = std::max(1, pen.Width());
    // A width of 3 reaches one pixel to either side; a width of 2 cannot be centred and adds its
    // extra pixel to the right and below.
    const std::int32_t half = (width - 1) / 2;
    const bool dotted = pen.Style() != psSolid && width == 1;
    // Straight solid lines, the most common (margins, underlines), are one rectangle.
    if (!dotted && (From.X == To.X || From.Y == To.Y)) {
        // The pixels first..last a line covers, its end left out.
        const auto span = [](std::int32_t from, std::int32_t to) {
            // From 5 to 9 covers 5..8, from 9 to 5 covers 6..9, and equal ends cover one pixel.
            return from < to ? std::pair{from, to - 1} : from > to ? std::pair{to + 1, from} : std::pair{from, from};
        };
        const auto [x0, x1] = span(From.X, To.X);
        const auto [y0, y1] = span(From.Y, To.Y);
        // From (5,7) to (9,7) with width 3, the rectangle starts at (4,6) and is 6 by 3, so a
        // thick line also grows at its ends.
        p->fillRect(QRect(x0 - half, y0 - half, x1 - x0 + width, y1 - y0 + width), ink);
        return;
    }
    std::vector<QPoint> points;
    ForEachLinePixel(From, To, dotted, [&](std::int32_t x, std::int32_t y) { points.emplace_back(x, y); });
    if (width == 1) {
        p->setPen(QPen(ink, 0));
        p->drawPoints(points.data(), static_cast<int>(points.size()));
        return;
    }
    // Thick slanted lines stamp a square of the pen's width on each pixel of the thin line.
    for (const QPoint& dot : points) p->fillRect(QRect(dot.x() - half, dot.y() - half, width, width), ink);
}

TQtBitmap::TQtBitmap(std::int32_t Width, std::int32_t Height) { SetSize(Width, Height); }

TQtBitmap::TQtBitmap(const QImage& Image) {
    // Records the size only; the override would also allocate a white image that is replaced at
    // once.
    TBitmap::SetSize(Image.width(), Image.height());
    if (!Image.hasAlphaChannel()) {
        fImage = Image.convertToFormat(QImage::Format_RGB32);
        return;
    }
    fImage = QImage(Image.size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and the picture's transparent parts blend with whatever
    // lies below.
    fImage.fill(Qt::white);
    QPainter(&fImage).drawImage(0, 0, Image);
}

void TQtBitmap::SetSize(std::int32_t Width, std::int32_t Height) {
    // The painter must be closed before fImage is assigned, since it is still painting on the old
    // pixels. The next drawing opens one on the new image.
    fCanvas.EndImagePainting();
    TBitmap::SetSize(Width, Height);
    if (Empty()) {
        // With a null image Painter() answers null, so drawing on an empty bitmap does nothing.
        fImage = QImage();
        return;
    }
    fImage = QImage(Width, Height, QImage::Format_RGB32);
    fImage.fill(Qt::white);
}

TColor TQtBitmap::Pixel(std::int32_t X, std::int32_t Y) const {
    // Coordinates outside the bitmap read as black and never reach QImage.
    if (X < 0 || Y < 0 || X >= Width() || Y >= Height()) return clBlack;
    const QRgb p = fImage.pixel(X, Y);
    return RGB(static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qGreen(p)), static_cast<std::uint8_t>(qBlue(p)));
}

const QImage& TQtBitmap::Image() {
    // An open painter would go on writing into copies that share the pixels.
    fCanvas.EndImagePainting();
    return fImage;
}

IPrinter& TQtBackend::Printer() {
    // The printer is made at the first request and then kept, so later calls return the same
    // object.
    if (fPrinter == nullptr) fPrinter = std::make_unique<TQtPrinter>();
    return *fPrinter;
}

}  // namespace kesto
