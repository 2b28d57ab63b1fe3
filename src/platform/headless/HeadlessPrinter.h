#pragma once

#include <string>
#include <vector>

#include "platform/Printer.h"
#include "platform/headless/HeadlessGraphics.h"

namespace kesto {

enum TDrawnKind { dkText, dkFill, dkInvert, dkLine, dkPicture };

// One thing drawn on a recorded page, in dots from the corner of the printable area.
struct TDrawnItem {
    TDrawnKind Kind = dkText;
    // Text: its cell (its advance wide, ascent + descent high); a line: from (Left, Top) to
    // (Right, Bottom); the others: the rectangle they cover.
    TRect Rect;
    // Text only: the text and its font.
    std::u16string Text;
    std::u16string FontName;
    std::int32_t FontSize = 0;
    TFontStyles Style;
    TColor Color = clNone;       // the ink: of the text, the fill or the line
    TColor Background = clNone;  // under text drawn with a solid brush
    std::int32_t Width = 0;      // a line's pen
    TPenStyle PenStyle = psSolid;
    friend bool operator==(const TDrawnItem&, const TDrawnItem&) = default;
};

// The item as one line, for tests to compare and show, e.g.
// text 150,40-186,58 "Page" Arial 10 bold #000000 on #FFFF00
std::string Describe(const TDrawnItem& Item);

using TRecordedPage = std::vector<TDrawnItem>;

// A printer for tests: a sheet of any size and resolutions whose pages are recorded as lists
// of what was drawn on them, in order, so that pagination and page drawing can be checked
// without paper. It measures as the headless canvas does, its fonts at the vertical
// resolution. What is drawn is recorded as it was asked for: neither the printable area nor a
// clip rectangle cuts it.
class THeadlessPrinter : public IPrinter {
public:
    // A letter sheet at 600 dots per inch with a quarter of an inch all round out of reach.
    static constexpr TPrinterMetrics kLetter{5100, 6600, 150, 150, 4800, 6300, 600, 600};

    explicit THeadlessPrinter(const TPrinterMetrics& Metrics = kLetter);
    // Another sheet or resolution, as a printer set-up dialog would choose; raises EPrinter
    // while a document runs.
    void SetMetrics(const TPrinterMetrics& Metrics);

    TPrinterMetrics Metrics() const override { return fMetrics; }
    void BeginDoc(const std::u16string& Title) override;
    void NewPage() override;
    void EndDoc() override;
    void Abort() override;
    bool Printing() const override { return fPrinting; }
    std::int32_t PageNumber() const override { return fPrinting ? static_cast<std::int32_t>(fPages.size()) : 0; }
    TCanvas& Canvas() override { return fCanvas; }
    std::unique_ptr<TCanvas> CreateMeasuringCanvas() override;

    // The last document, ended or running: its title and pages. An aborted one leaves none.
    const std::u16string& Title() const { return fTitle; }
    const std::vector<TRecordedPage>& Pages() const { return fPages; }
    bool Aborted() const { return fAborted; }

private:
    // Records on the current page; without one it only measures.
    class TRecordingCanvas : public THeadlessCanvas {
    public:
        TRecordedPage* Page = nullptr;
        std::int32_t TextOut(std::int32_t X, std::int32_t Y, std::u16string_view Text) override;
        void FillRect(const TRect& Rect) override;
        void InvertRect(const TRect& Rect) override;
        void Draw(std::int32_t X, std::int32_t Y, const TBitmap& Source, const TRect& SourceRect) override;

    protected:
        void DrawLine(TPoint From, TPoint To) override;
    };

    void Require(bool Running) const;

    TPrinterMetrics fMetrics;
    TRecordingCanvas fCanvas;
    bool fPrinting = false, fAborted = false;
    std::u16string fTitle;
    std::vector<TRecordedPage> fPages;
};

}  // namespace kesto
