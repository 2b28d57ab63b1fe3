/*
 * Measures text and paints into plain pixel arrays without a screen, using integer arithmetic on a
 * few character classes. The font is turned into a table of advances on the first measurement
 * after its shape changes, and measuring and text drawing both step through that table, so a drawn
 * text ends where its measured width says. Most drawing first cuts its rectangle to the image and
 * the clip rectangle, then writes pixels by index with no further checks. A canvas without an
 * image still measures but draws nothing. The backend at the end hands out bitmaps, window views
 * and the shared printer.
 */
#include "platform/headless/HeadlessGraphics.h"

#include <algorithm>
#include <cstdlib>

#include "platform/Exceptions.h"
#include "platform/headless/HeadlessPrinter.h"
#include "platform/headless/HeadlessView.h"

namespace kesto {

namespace {

bool Contains(const std::u16string& s, std::u16string_view part) { return s.find(part) != std::u16string::npos; }

// The order of the tests matters: M and W have to be caught before the capitals. Each half of a
// surrogate pair lies above 0x2E80 and counts as wide, so a pair measures 28 before scaling.
std::int32_t BaseAdvance(char16_t c) {
    if (c < 32) return 0;
    if (c == u' ') return 4;
    if (c >= 0x2E80) return 14;  // CJK and the like: wide
    if (std::u16string_view(u"iljt.,:;'!|").find(c) != std::u16string_view::npos) return 3;
    if (c >= u'0' && c <= u'9') return 6;
    if (c == u'm' || c == u'w' || c == u'M' || c == u'W') return 10;
    if (c >= u'A' && c <= u'Z') return 8;
    return 7;
}

// The pair is ordered, so "To" kerns and "oT" does not. The pixel is not scaled with the font.
std::int32_t Kerning(char16_t a, char16_t b) {
    if ((a == u'A' && b == u'V') || (a == u'V' && b == u'A') || (a == u'T' && b == u'o')) return -1;
    return 0;
}

// A width that is Width pixels at 10 points on the screen, in the font's size and resolution.
std::int32_t Scaled(std::int32_t Width, const TFont& f) {
    // Multiplies before dividing, so that the fraction is cut only once, and in 64 bits, so that
    // large fonts at printer resolutions do not overflow. At the screen's resolution and 12
    // points, 7 becomes 84 / 10 = 8.
    return static_cast<std::int32_t>(std::int64_t{Width} * std::max(1, f.Size()) * f.PixelsPerInch() / (10 * kPixelsPerInch));
}

// Control characters leave early, before the minimum of one pixel and the bold pixel could give
// them a width. In a Times font a digit goes from 6 to 5, while the narrow 3 stays. Bold is added
// after scaling, so it is one pixel at any size.
std::int32_t FontAdvance(char16_t c, const TFont& f) {
    std::int32_t base = BaseAdvance(c);
    if (base == 0) return 0;
    if (Contains(f.Name(), u"Courier") || Contains(f.Name(), u"Mono")) base = c >= 0x2E80 ? 14 : 7;
    if (Contains(f.Name(), u"Times") && base > 3) base -= 1;
    std::int32_t w = std::max<std::int32_t>(1, Scaled(base, f));
    if (f.Style().Contains(fsBold)) w += 1;
    return w;
}

}  // namespace

// Drops the old pixels even when the size stays the same. Negative sizes become 0, and the product
// is taken in size_t so that a large image does not overflow 32 bits.
void THeadlessImage::Resize(std::int32_t W, std::int32_t H, TColor Fill) {
    Width = std::max(0, W);
    Height = std::max(0, H);
    Pixels.assign(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height), Fill);
}

// The handler keeps this canvas's address, so the canvas has to stay where it was constructed.
THeadlessCanvas::THeadlessCanvas(THeadlessImage* Target) : fTarget(Target) {
    // Drawing switches colours often; only a change of shape needs new advances.
    Font().OnChange = [this] {
        // Only marks the tables as stale; the next TextExtent fills them again.
        if (fPrepared && !fPreparedFor.SameShape(Font())) fPrepared = false;
    };
}

// One character can stand for each range above Latin-1 because BaseAdvance gives the same width
// from 0x100 to 0x2E7F, and again from 0x2E80 up. A new class of characters there would need its
// own entry and a matching test in Advance, which reads the tables without checking fPrepared.
void THeadlessCanvas::Prepare() {
    for (std::size_t c = 0; c < fLatin.size(); ++c) fLatin[c] = FontAdvance(static_cast<char16_t>(c), Font());
    fOther = FontAdvance(0x100, Font());
    fWide = FontAdvance(0x4E00, Font());
    fPreparedFor = Font();
    fPrepared = true;
}

// Sums advances and the kerning of each neighbouring pair: "AV" in a plain font at 10 points on
// the screen is 8 + 8 - 1 = 15. TextOut walks the text by the same sums, so change both together.
TSize THeadlessCanvas::TextExtent(std::u16string_view Text) {
    if (!fPrepared) Prepare();
    std::int32_t w = 0;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        w += Advance(Text[i]);
        if (i > 0) w += Kerning(Text[i - 1], Text[i]);
    }
    return {w, TextMetrics().Height};
}

// The ascent is what the descent leaves, so the two add up to the height whatever the rounding: a
// font height of -13 gives 13, split into 10 and 3.
TTextMetric THeadlessCanvas::TextMetrics() {
    TTextMetric m;
    m.Height = std::max(1, -Font().Height());
    m.Descent = m.Height / 4;
    m.Ascent = m.Height - m.Descent;
    m.InternalLeading = m.Height / 6;
    m.ExternalLeading = 0;
    m.AveCharWidth = std::max(1, Scaled(7, Font()));
    m.MaxCharWidth = std::max(1, Scaled(14, Font())) + (Font().Style().Contains(fsBold) ? 1 : 0);
    return m;
}

// Empty without an image, which is what lets the drawing loops use fTarget without testing it.
TRect THeadlessCanvas::Visible(const TRect& Rect) const {
    if (fTarget == nullptr) return {};
    TRect r = IntersectRect(Rect, {0, 0, fTarget->Width, fTarget->Height});
    if (fClipped) r = IntersectRect(r, fClip);
    return r;
}

void THeadlessCanvas::Plot(std::int32_t X, std::int32_t Y, TColor Color) {
    if (fTarget == nullptr || !fTarget->Contains(X, Y)) return;
    if (fClipped && (X < fClip.Left || X >= fClip.Right || Y < fClip.Top || Y >= fClip.Bottom)) return;
    fTarget->Pixels[fTarget->Index(X, Y)] = Color;
}

// Returns the advance even when there is nothing to draw on. The background goes down first, then
// the glyph boxes, then the lines over them.
std::int32_t THeadlessCanvas::TextOut(std::int32_t X, std::int32_t Y, std::u16string_view Text) {
    const std::int32_t advance = TextWidth(Text);
    if (fTarget == nullptr) return advance;
    const TTextMetric m = TextMetrics();
    // Y is the baseline or the top of the cell, depending on TextBaseline. With an ascent of 10, a
    // top of 100 puts the baseline at 110.
    const std::int32_t base = TextBaseline ? Y : Y + m.Ascent;
    if (Brush().Style == bsSolid) {
        const TColor fill = ColorToRGB(Brush().Color);
        const TRect cell = Visible({X, base - m.Ascent, X + advance, base + m.Descent});
        for (std::int32_t y = cell.Top; y < cell.Bottom; ++y)
            for (std::int32_t x = cell.Left; x < cell.Right; ++x) fTarget->Pixels[fTarget->Index(x, y)] = fill;
    }
    const TColor ink = ColorToRGB(Font().Color());
    std::int32_t x = X;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const char16_t c = Text[i];
        if (i > 0) x += Kerning(Text[i - 1], c);
        const std::int32_t w = Advance(c);
        // Blanks, no-break spaces and characters without width move x on but leave no ink.
        if (w > 0 && c != u' ' && c != 0xA0) {
            const bool small = c >= u'a' && c <= u'z';
            std::int32_t top = base - (small ? m.Ascent * 2 / 3 : m.Ascent);
            const bool descends = std::u16string_view(u"gjpqy").find(c) != std::u16string_view::npos;
            std::int32_t bottom = base + (descends ? m.Descent : 0);
            // The missing last pixel keeps neighbouring boxes apart; a glyph one pixel wide still
            // gets its pixel.
            std::int32_t left = x, right = x + std::max(1, w - 1);
            if (c == 0xB7) {  // the middle dot of shown blanks: two by two, at half the small letters' height
                left = x + (w - 2) / 2;
                right = left + 2;
                top = base - m.Ascent / 3 - 1;
                bottom = top + 2;
            } else if (c == 0xBB) {  // the tab mark: a bar at half height
                top = base - m.Ascent / 2 - 1;
                bottom = top + 2;
            }
            const TRect box = Visible({left, top, right, bottom});
            for (std::int32_t y = box.Top; y < box.Bottom; ++y)
                for (std::int32_t px = box.Left; px < box.Right; ++px) fTarget->Pixels[fTarget->Index(px, y)] = ink;
        }
        x += w;
    }
    // Spans the whole advance, blanks included, and leaves the cutting to Plot.
    const auto rule = [&](std::int32_t y) {
        for (std::int32_t px = X; px < X + advance; ++px) Plot(px, y, ink);
    };
    if (Font().Style().Contains(fsUnderline)) rule(base + 1);
    if (Font().Style().Contains(fsStrikeOut)) rule(base - m.Ascent / 3);
    return advance;
}

void THeadlessCanvas::FillRect(const TRect& Rect) {
    const TRect r = Visible(Rect);
    const TColor fill = ColorToRGB(Brush().Color);
    for (std::int32_t y = r.Top; y < r.Bottom; ++y)
        for (std::int32_t x = r.Left; x < r.Right; ++x) fTarget->Pixels[fTarget->Index(x, y)] = fill;
}

void THeadlessCanvas::InvertRect(const TRect& Rect) {
    const TRect r = Visible(Rect);
    for (std::int32_t y = r.Top; y < r.Bottom; ++y)
        for (std::int32_t x = r.Left; x < r.Right; ++x) {
            TColor& p = fTarget->Pixels[fTarget->Index(x, y)];
            // The mask keeps the result a plain RGB value, so inverting the same rectangle twice
            // restores it.
            p = ~p & 0xFFFFFF;
        }
}

// Ands the colours bit by bit: a white mask leaves the pixels alone, a black one blackens them.
void THeadlessCanvas::MaskRect(const TRect& Rect, TColor Color) {
    const TRect r = Visible(Rect);
    const TColor mask = ColorToRGB(Color);
    for (std::int32_t y = r.Top; y < r.Bottom; ++y)
        for (std::int32_t x = r.Left; x < r.Right; ++x) fTarget->Pixels[fTarget->Index(x, y)] &= mask;
}

void THeadlessCanvas::Draw(std::int32_t X, std::int32_t Y, const TBitmap& Source, const TRect& SourceRect) {
    DrawTransparent(X, Y, Source, SourceRect, clNone);
}

void THeadlessCanvas::DrawTransparent(std::int32_t X, std::int32_t Y, const TBitmap& Source, const TRect& SourceRect,
                                      TColor Transparent) {
    const TRect src = IntersectRect(SourceRect, {0, 0, Source.Width(), Source.Height()});
    // What is cut off the source is cut off the destination too. With SourceRect.Left at -5 and X
    // at 10, drawing starts at 15, and dx = -15 makes that column read source column 0.
    const TRect dest = Visible({X + src.Left - SourceRect.Left, Y + src.Top - SourceRect.Top,
                                X + src.Right - SourceRect.Left, Y + src.Bottom - SourceRect.Top});
    const std::int32_t dx = SourceRect.Left - X, dy = SourceRect.Top - Y;
    // A bitmap may be drawn onto itself; going the right way round keeps its pixels.
    std::vector<TColor> copy;
    // All pixels are read before the first is written, so overlapping areas cannot feed on their
    // own output. The clamps keep a negative extent from turning into a huge size.
    copy.reserve(static_cast<std::size_t>(std::max(0, dest.Width())) * static_cast<std::size_t>(std::max(0, dest.Height())));
    for (std::int32_t y = dest.Top; y < dest.Bottom; ++y)
        for (std::int32_t x = dest.Left; x < dest.Right; ++x) copy.push_back(Source.Pixel(x + dx, y + dy));
    std::size_t k = 0;
    // With clNone as the key every pixel is drawn, as long as none holds clNone itself.
    const TColor key = Transparent == clNone ? clNone : ColorToRGB(Transparent);
    for (std::int32_t y = dest.Top; y < dest.Bottom; ++y)
        for (std::int32_t x = dest.Left; x < dest.Right; ++x, ++k)
            if (copy[k] != key) fTarget->Pixels[fTarget->Index(x, y)] = copy[k];
}

// Keeps a copy, so the caller's rectangle may change or go away afterwards. Null lifts the clip.
void THeadlessCanvas::SetClipRect(const TRect* Rect) {
    fClipped = Rect != nullptr;
    if (Rect != nullptr) fClip = *Rect;
}

void THeadlessCanvas::DrawLine(TPoint From, TPoint To) {
    const TPen& pen = Pen();
    if (fTarget == nullptr || pen.Style() == psClear || pen.Color() == clNone) return;
    const TColor ink = ColorToRGB(pen.Color());
    const std::int32_t width = std::max(1, pen.Width());
    // An even width puts its extra pixel to the right and below: width 4 covers x - 1 to x + 2.
    // Dots are left out only by pens one pixel wide; wider ones draw solid.
    const std::int32_t half = (width - 1) / 2;
    const bool dotted = pen.Style() != psSolid && width == 1;
    ForEachLinePixel(From, To, dotted, [&](std::int32_t x, std::int32_t y) {
        const TRect dot = Visible({x - half, y - half, x - half + width, y - half + width});
        for (std::int32_t py = dot.Top; py < dot.Bottom; ++py)
            for (std::int32_t px = dot.Left; px < dot.Right; ++px) fTarget->Pixels[fTarget->Index(px, py)] = ink;
    });
}

// Clears the bitmap to white. The canvas stays valid because it points to the image object, which
// keeps its address while its pixels are replaced.
void THeadlessBitmap::SetSize(std::int32_t Width, std::int32_t Height) {
    TBitmap::SetSize(Width, Height);
    fImage.Resize(Width, Height, clWhite);
}

std::unique_ptr<TBitmap> THeadlessBackend::LoadImage(const std::string& FileName, std::int64_t) {
    throw EInvalidGraphic("Cannot read the picture " + FileName + ": this program was built without image decoding");
}

std::unique_ptr<IWindowView> THeadlessBackend::CreateWindowView(TWinControl& Control) {
    return std::make_unique<THeadlessView>(Control);
}

IPrinter& THeadlessBackend::Printer() {
    // Made on first use and kept, so all callers share one printer, with its settings and its last
    // document.
    if (fPrinter == nullptr) fPrinter = std::make_unique<THeadlessPrinter>();
    return *fPrinter;
}

}  // namespace kesto
