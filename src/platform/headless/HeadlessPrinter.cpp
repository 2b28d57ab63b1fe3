/*
 * Records a print job as lists of drawn items and turns an item into a line of text. BeginDoc,
 * NewPage and EndDoc move a page pointer in the canvas, and each recorded drawing call appends to
 * the page it points to; while it is null the canvas only measures. The canvas has no image, so no
 * pixels are made. Calls out of order raise EPrinter, except Abort, which is ignored when nothing
 * runs.
 */
#include "platform/headless/HeadlessPrinter.h"

#include <cstdio>

#include "platform/Exceptions.h"
#include "platform/Utf16.h"

namespace kesto {

namespace {

// TColor holds red in its lowest byte, so the bytes are printed from the low end: 0x0000FF gives
// "#FF0000". clNone is caught before it could be converted to a colour.
std::string Hex(TColor Color) {
    if (Color == clNone) return "none";
    const TColor rgb = ColorToRGB(Color);
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
    return text;
}

std::string Place(const TRect& r) {
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + "-" + std::to_string(r.Right) + "," + std::to_string(r.Bottom);
}

}  // namespace

// Lossy in places: unpaired surrogates print as U+FFFD and quotes in the text are not escaped, so
// compare the items themselves where that matters.
std::string Describe(const TDrawnItem& Item) {
    switch (Item.Kind) {
        case dkText: {
            std::string d = "text " + Place(Item.Rect) + " \"" + ToUtf8(Item.Text) + "\" " + ToUtf8(Item.FontName) + " " +
                            std::to_string(Item.FontSize);
            // Styles print in this order, so equal sets give equal lines.
            static constexpr std::pair<TFontStyle, const char*> kStyles[] = {
                {fsBold, " bold"}, {fsItalic, " italic"}, {fsUnderline, " underline"}, {fsStrikeOut, " strikeout"}};
            for (const auto& [style, name] : kStyles)
                if (Item.Style.Contains(style)) d += name;
            d += " " + Hex(Item.Color);
            if (Item.Background != clNone) d += " on " + Hex(Item.Background);
            return d;
        }
        case dkFill: return "fill " + Place(Item.Rect) + " " + Hex(Item.Color);
        case dkInvert: return "invert " + Place(Item.Rect);
        case dkLine: {
            // Indexed by the pen style, so the entries must follow the order of TPenStyle.
            static constexpr const char* kPens[] = {"", " dash", " dot", " dashdot", " dashdotdot", " clear"};
            return "line " + Place(Item.Rect) + " " + Hex(Item.Color) + " width " + std::to_string(Item.Width) +
                   kPens[Item.PenStyle];
        }
        case dkPicture: return "picture " + Place(Item.Rect);
    }
    return {};
}

THeadlessPrinter::THeadlessPrinter(const TPrinterMetrics& Metrics) { SetMetrics(Metrics); }

// Refused during a document, because the items already recorded are in dots of the old resolution.
void THeadlessPrinter::SetMetrics(const TPrinterMetrics& Metrics) {
    if (fPrinting) throw EPrinter("The printer cannot be set up while it prints");
    fMetrics = Metrics;
    fCanvas.Font().SetPixelsPerInch(Metrics.YPPI);
}

void THeadlessPrinter::Require(bool Running) const {
    if (fPrinting == Running) return;
    throw EPrinter(Running ? "The printer is not printing a document" : "The printer is printing a document already");
}

// A call while printing raises before anything changes, so the running document survives.
// Otherwise the previous pages are dropped and one empty page is ready at once, which makes
// PageNumber 1.
void THeadlessPrinter::BeginDoc(const std::u16string& Title) {
    Require(false);
    fPrinting = true;
    fAborted = false;
    fTitle = Title;
    fPages.assign(1, {});
    fCanvas.Page = &fPages.back();
}

void THeadlessPrinter::NewPage() {
    Require(true);
    fPages.emplace_back();
    // Must be taken again after each added page, since a growing vector may move its pages.
    fCanvas.Page = &fPages.back();
}

// Keeps the pages for reading, but detaches the canvas so that later drawing cannot add to them.
void THeadlessPrinter::EndDoc() {
    Require(true);
    fPrinting = false;
    fCanvas.Page = nullptr;
}

// Harmless after EndDoc: the finished pages stay and Aborted remains false.
void THeadlessPrinter::Abort() {
    if (!fPrinting) return;
    fPrinting = false;
    fAborted = true;
    fPages.clear();
    fCanvas.Page = nullptr;
}

// Has a font of its own, so measuring does not disturb the page's font. It takes the resolution of
// this moment; a later SetMetrics does not reach it.
std::unique_ptr<TCanvas> THeadlessPrinter::CreateMeasuringCanvas() {
    auto canvas = std::make_unique<THeadlessCanvas>();
    canvas->Font().SetPixelsPerInch(fMetrics.YPPI);
    return canvas;
}

std::int32_t THeadlessPrinter::TRecordingCanvas::TextOut(std::int32_t X, std::int32_t Y, std::u16string_view Text) {
    // The base call only measures here, as there is no image.
    const std::int32_t advance = THeadlessCanvas::TextOut(X, Y, Text);
    if (Page == nullptr || Text.empty()) return advance;
    const TTextMetric m = TextMetrics();
    const std::int32_t top = TextBaseline ? Y - m.Ascent : Y;
    // Colours are stored as they were set; Describe converts them to RGB.
    Page->push_back({.Kind = dkText,
                     .Rect = {X, top, X + advance, top + m.Ascent + m.Descent},
                     .Text = std::u16string(Text),
                     .FontName = Font().Name(),
                     .FontSize = Font().Size(),
                     .Style = Font().Style(),
                     .Color = Font().Color(),
                     .Background = Brush().Style == bsSolid ? Brush().Color : clNone});
    return advance;
}

void THeadlessPrinter::TRecordingCanvas::FillRect(const TRect& Rect) {
    if (Page != nullptr && !Rect.IsEmpty()) Page->push_back({.Kind = dkFill, .Rect = Rect, .Color = Brush().Color});
}

void THeadlessPrinter::TRecordingCanvas::InvertRect(const TRect& Rect) {
    if (Page != nullptr && !Rect.IsEmpty()) Page->push_back({.Kind = dkInvert, .Rect = Rect});
}

// Records the place but not the pixels, less what lies outside the source. Columns -5 to 20 of a
// bitmap 12 wide, drawn at X = 100, are recorded from 105 to 117.
void THeadlessPrinter::TRecordingCanvas::Draw(std::int32_t X, std::int32_t Y, const TBitmap& Source, const TRect& SourceRect) {
    const TRect src = IntersectRect(SourceRect, {0, 0, Source.Width(), Source.Height()});
    if (Page == nullptr || src.IsEmpty()) return;
    const std::int32_t left = X + src.Left - SourceRect.Left, top = Y + src.Top - SourceRect.Top;
    Page->push_back({.Kind = dkPicture, .Rect = {left, top, left + src.Width(), top + src.Height()}});
}

void THeadlessPrinter::TRecordingCanvas::DrawLine(TPoint From, TPoint To) {
    const TPen& pen = Pen();
    // Only a line without length is skipped. IsEmpty would not do as the test, since a level line
    // has no height, and Rect holds two end points that may run backwards.
    if (Page == nullptr || pen.Style() == psClear || pen.Color() == clNone || From == To) return;
    Page->push_back(
        {.Kind = dkLine, .Rect = {From.X, From.Y, To.X, To.Y}, .Color = pen.Color(), .Width = pen.Width(), .PenStyle = pen.Style()});
}

}  // namespace kesto
