// Printing a real Pascal file into PDF at 600 dots per inch on Qt, read back with poppler's
// tools: the page count, where the first line and every next one stand, columns, form feeds,
// headers and footers on every page, line numbers across pages, a printed selection and a page
// range; and a preview page drawn at 150 pixels per inch against the PDF page rasterised at 150.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <QImage>

#include "control/Kestopad.h"
#include "platform/qt/QtGraphics.h"
#include "platform/qt/QtPrinter.h"
#include "printing/KestopadPrinter.h"
#include "support/CorpusFiles.h"
#include "support/PopplerTools.h"

namespace kesto {
namespace {

namespace fs = std::filesystem;
using test::PdfWordList;
using test::TPdfWord;

double Points(double Dots) { return Dots * 72.0 / 600; }

class PrintPdf : public testing::Test {
protected:
    void SetUp() override {
        fPrevious = SetGraphicsBackend(&fBackend);
        fFolder = fs::temp_directory_path() / ("kesto-print-" + std::to_string(::getpid()));
        fs::create_directories(fFolder);
        fQt.QtPrinter().setResolution(600);
        fQt.QtPrinter().setPageSize(QPageSize(QPageSize::Letter));
        fPad = std::make_unique<TKestopad>();
        fPad->Font().SetName(u"Courier New");  // Liberation Mono: the bundled metric twin
        fPad->Font().SetHeight(-13);           // screen pixels, as the application sets it
        fPad->SetTabStops(4);
        fPrinter = std::make_unique<TKestopadPrinter>(nullptr, &fQt);
        fPrinter->SetMemoToPrint(fPad.get());
        fPrinter->SetParagraphNumbers(true);  // one number a source line, whatever wraps
        fPrinter->SetHeader(u"Page {p} of {pp}");
        fPrinter->SetFooter(u"end {p}");
        // The first 300 lines of a real Pascal file, with a form feed before line 101.
        const std::string source = test::PascalSource("rtl/objpas/sysutils/sysstrh.inc");
        ASSERT_FALSE(source.empty()) << "fpc-source is missing";
        std::ifstream in(source);
        std::u16string text;
        std::string line;
        for (int k = 0; k < 300 && std::getline(in, line); ++k) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            for (char& c : line)
                if (static_cast<unsigned char>(c) >= 128) c = '?';
            if (k > 0) text += u"\r\n";
            if (k == 100) text += u'\f';
            text += std::u16string(line.begin(), line.end());
        }
        fPad->SetText(text);
    }
    void TearDown() override {
        fPrinter.reset();
        fPad.reset();
        fs::remove_all(fFolder);
        SetGraphicsBackend(fPrevious);
    }
    fs::path PrintInto(const std::string& Name) {
        const fs::path pdf = fFolder / Name;
        fQt.QtPrinter().setOutputFileName(QString::fromStdString(pdf.string()));
        return pdf;
    }
    // The line-number words of a page ("12:"), in order.
    static std::vector<TPdfWord> Numbers(const std::vector<TPdfWord>& Words) {
        std::vector<TPdfWord> numbers;
        for (const TPdfWord& w : Words)
            if (w.Text.size() > 1 && w.Text.back() == ':' && w.Text.find_first_not_of("0123456789") == w.Text.size() - 1)
                numbers.push_back(w);
        return numbers;
    }
    static bool Has(const std::vector<TPdfWord>& Words, const std::string& Text) {
        for (const TPdfWord& w : Words)
            if (w.Text == Text) return true;
        return false;
    }

    TQtBackend fBackend;
    IGraphicsBackend* fPrevious = nullptr;
    fs::path fFolder;
    TQtPrinter fQt;
    std::unique_ptr<TKestopad> fPad;
    std::unique_ptr<TKestopadPrinter> fPrinter;
};

TEST_F(PrintPdf, PagesLinesColumnsBreaksHeadersAndNumbersAsLaidOut) {
    for (const std::int32_t columns : {1, 2}) {
        SCOPED_TRACE(columns);
        fPrinter->SetColumns(columns);
        const fs::path pdf = PrintInto("columns" + std::to_string(columns) + ".pdf");
        ASSERT_EQ(fPrinter->Print(), kprPrinted);
        const std::int32_t pages = fPrinter->PageCount();
        ASSERT_GT(pages, 1);
        EXPECT_EQ(test::PdfInfo(pdf, "Pages").toInt(), pages);
        EXPECT_EQ(fPrinter->XPPI(), 600);

        const double pitch = Points(fPrinter->LinePitch());
        const double left = Points(fPrinter->TextLeft()), top = Points(fPrinter->TextTop());
        std::int32_t expected = 1;  // the next paragraph number
        double glyphOffset = 0;
        for (int page = 1; page <= pages; ++page) {
            SCOPED_TRACE(page);
            const std::vector<TPdfWord> words = PdfWordList(pdf, page);
            EXPECT_TRUE(Has(words, std::to_string(page))) << "header field {p}";
            EXPECT_TRUE(Has(words, std::to_string(pages))) << "header field {pp}";
            EXPECT_TRUE(Has(words, "end")) << "footer";
            std::vector<TPdfWord> numbers = Numbers(words);
            ASSERT_FALSE(numbers.empty());
            // In reading order: column by column, down each.
            std::stable_sort(numbers.begin(), numbers.end(), [&](const TPdfWord& a, const TPdfWord& b) {
                const auto column = [&](const TPdfWord& w) { return std::lround((w.XMax + 6.0 - left) / Points(fPrinter->ColumnStep())); };
                return column(a) != column(b) ? column(a) < column(b) : a.YMin < b.YMin;
            });
            const double firstTop = numbers.front().YMin;
            for (const TPdfWord& n : numbers) {
                // Numbers continue from page to page, skipping no line and counting no fill line.
                EXPECT_EQ(n.Text, std::to_string(expected) + ":");
                // Each stands on its line: top margin + k pitches, in its column, ending at the text.
                const double column = std::round((n.XMax - left) / Points(fPrinter->ColumnStep()));
                // The blank of ": " (a monospaced 10-point blank, 6 points) ends at the text.
                EXPECT_NEAR(n.XMax + 6.0, left + column * Points(fPrinter->ColumnStep()), 1.0) << n.Text;
                const double k = (n.YMin - firstTop) / pitch;
                EXPECT_NEAR(k, std::round(k), 0.05) << n.Text << " off the line pitch";
                ++expected;
            }
            // The first line's top lies at the top margin (its glyph box a little below), and every
            // page's lines on the same grid of pitches from it.
            if (page == 1) {
                EXPECT_NEAR(firstTop, top, pitch / 2);
                glyphOffset = firstTop - top;
            }
            const double row = (firstTop - top - glyphOffset) / pitch;
            EXPECT_NEAR(row, std::round(row), 0.05);
        }
        EXPECT_EQ(expected, 301);
        // The form feed put line 101 at the top of a column.
        if (columns == 1) {
            // The form feed put paragraph 101 at the top of a page.
            bool found = false;
            for (int page = 1; page <= pages && !found; ++page) {
                const std::vector<TPdfWord> numbers = Numbers(PdfWordList(pdf, page));
                found = !numbers.empty() && numbers.front().Text == "101:";
            }
            EXPECT_TRUE(found);
        }
    }
}

TEST_F(PrintPdf, ASelectionAndAPageRange) {
    const std::u16string text = fPad->Text();
    const std::size_t at = text.find(u"\r\n", text.find(u"\r\n") + 2) + 2;  // the third line
    fPad->SetSelStart(static_cast<std::int32_t>(at));
    fPad->SetSelLength(static_cast<std::int32_t>(text.find(u"\r\n", at) - at));
    fPrinter->SetParagraphNumbers(false);
    fPrinter->SetLineNumbers(false);
    const fs::path selection = PrintInto("selection.pdf");
    fPrinter->PrintSelection();
    EXPECT_EQ(test::PdfInfo(selection, "Pages"), "1");
    std::string expected;
    for (char16_t c : text.substr(at, text.find(u"\r\n", at) - at)) expected += static_cast<char>(c);
    std::string printed;
    for (const TPdfWord& w : PdfWordList(selection, 1))
        if (w.YMin > Points(fPrinter->TextTop()) - 5 && w.YMax < Points(fPrinter->PageHeight() - fPrinter->TextTop()))
            printed += (printed.empty() ? "" : " ") + w.Text;
    std::string squeezed;  // the words of the line, blanks between them as one
    for (std::size_t k = 0; k < expected.size(); ++k)
        if (expected[k] != ' ' || (k > 0 && expected[k - 1] != ' ' && k + 1 < expected.size())) squeezed += expected[k];
    EXPECT_EQ(printed, squeezed.substr(squeezed.find_first_not_of(' ')));
    EXPECT_EQ(fPad->Text(), text);

    fPrinter->SetSelection(false);
    fPrinter->SetLineNumbers(true);
    const fs::path range = PrintInto("range.pdf");
    fPrinter->PrintRange(1, 2);
    EXPECT_EQ(test::PdfInfo(range, "Pages"), "2");
    EXPECT_EQ(Numbers(PdfWordList(range, 1)).front().Text, std::to_string(fPrinter->LinesPerPage() + 1) + ":");
}

// The box of the dark pixels inside Area; empty when there are none.
QRect Ink(const QImage& Image, const QRect& Area) {
    QRect box;
    for (int y = std::max(0, Area.top()); y <= std::min(Image.height() - 1, Area.bottom()); ++y)
        for (int x = std::max(0, Area.left()); x <= std::min(Image.width() - 1, Area.right()); ++x)
            if (qGray(Image.pixel(x, y)) < 128) box = box.united(QRect(x, y, 1, 1));
    return box;
}

TEST_F(PrintPdf, APreviewPageIsThePrintedPageGlyphBoxByGlyphBox) {
    const fs::path pdf = PrintInto("preview.pdf");
    fPrinter->PrintRange(0, 0);
    test::RunTool("pdftoppm", {"-r", "150", "-gray", "-png", "-f", "1", "-l", "1", "-singlefile",
                               QString::fromStdString(pdf.string()), QString::fromStdString((fFolder / "page").string())});
    const QImage printed((fFolder / "page.png").string().c_str());
    ASSERT_FALSE(printed.isNull());

    // The preview's drawing at 150 pixels per inch: a quarter of the printer's dots.
    std::unique_ptr<TBitmap> preview = fBackend.CreateBitmap(printed.width(), printed.height());
    preview->Canvas().Brush().Color = clWhite;
    preview->Canvas().FillRect({0, 0, printed.width(), printed.height()});
    fPrinter->PaintPage(preview->Canvas(), 0, 150.0 / 600, {0, 0});
    QImage shown(printed.width(), printed.height(), QImage::Format_RGB32);
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const TColor c = preview->Pixel(x, y);
            shown.setPixel(x, y, qRgb(c & 255, (c >> 8) & 255, (c >> 16) & 255));
        }
    shown.save((fFolder / "preview.png").string().c_str());

    int compared = 0;
    for (const TPdfWord& w : PdfWordList(pdf, 1)) {
        const QRect area(static_cast<int>(w.XMin * 150 / 72) - 2, static_cast<int>(w.YMin * 150 / 72) - 2,
                         static_cast<int>((w.XMax - w.XMin) * 150 / 72) + 5, static_cast<int>((w.YMax - w.YMin) * 150 / 72) + 5);
        const QRect a = Ink(printed, area), b = Ink(shown, area);
        if (a.isEmpty()) continue;
        SCOPED_TRACE(w.Text);
        ASSERT_FALSE(b.isEmpty());
        EXPECT_LE(std::abs(a.left() - b.left()), 1);
        EXPECT_LE(std::abs(a.right() - b.right()), 1);
        EXPECT_LE(std::abs(a.top() - b.top()), 1);
        // Glyphs hinted at 20 pixels may end a pixel lower or higher than poppler draws them.
        EXPECT_LE(std::abs(a.bottom() - b.bottom()), 2);
        ++compared;
    }
    EXPECT_GT(compared, 100);
}

}  // namespace
}  // namespace kesto
