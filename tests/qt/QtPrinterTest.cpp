// The printer on Qt, printing into PDF files that poppler's tools read back: the sheet and its
// printable area without Qt's default margins, the pages, and text placed, sized and measured
// on the printer exactly where the canvas says, also for a font given in screen pixels.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include <QProcess>
#include <QRegularExpression>

#include "platform/Exceptions.h"
#include "platform/qt/QtPrinter.h"
#include "support/PopplerTools.h"

namespace kesto {
namespace {

namespace fs = std::filesystem;

using test::PdfWords;
using TWord = test::TPdfWord;
QString Info(const fs::path& Pdf, const QString& Field) { return test::PdfInfo(Pdf, Field); }
std::map<std::string, TWord> Words(const fs::path& Pdf, int Page) { return PdfWords(Pdf, Page); }

// Printer dots at 600 per inch, in points.
double Points(std::int32_t Dots) { return Dots * 72.0 / 600; }

class QtPrinter : public testing::Test {
protected:
    void SetUp() override {
        fFolder = fs::temp_directory_path() / ("kesto-printer-" + std::to_string(::getpid()));
        fs::create_directories(fFolder);
        QPrinter& qt = fPrinter.QtPrinter();
        qt.setResolution(600);
        qt.setPageSize(QPageSize(QPageSize::A4));
    }
    void TearDown() override { fs::remove_all(fFolder); }

    void PrintInto(const fs::path& Pdf) { fPrinter.QtPrinter().setOutputFileName(QString::fromStdString(Pdf.string())); }

    fs::path fFolder;
    TQtPrinter fPrinter;
};

TEST_F(QtPrinter, APdfSheetIsAllPrintableAndTextLandsWhereTheCanvasPutsIt) {
    const fs::path pdf = fFolder / "pages.pdf";
    PrintInto(pdf);
    // A4 (595 by 842 points to Qt) at 600 dots per inch, with nothing of it out of reach: no
    // 10-point margins.
    EXPECT_EQ(fPrinter.Metrics(), (TPrinterMetrics{4958, 7017, 0, 0, 4958, 7017, 600, 600}));

    fPrinter.BeginDoc(u"Kesto pages");
    TCanvas& canvas = fPrinter.Canvas();
    EXPECT_EQ(canvas.Font().PixelsPerInch(), 600);
    // The font as the application gives it: 16 screen pixels, which are 12 points.
    TFont screen;
    screen.SetName(u"Arial");
    screen.SetHeight(-16);
    canvas.Font().Assign(screen);
    canvas.Brush().Style = bsClear;
    const std::int32_t first = canvas.TextOut(600, 1200, u"Kesto ");
    canvas.TextOut(600 + first, 1200, u"Editor");
    // Pairs that kern: drawn as wide as their letters measure one by one.
    const std::u16string pairs = u"AVAVAVAV";
    std::int32_t letters = 0;
    for (char16_t c : pairs) letters += canvas.TextWidth(std::u16string(1, c));
    EXPECT_EQ(canvas.TextOut(600, 2400, pairs), letters);
    fPrinter.NewPage();
    canvas.TextOut(0, 0, u"Second");
    fPrinter.EndDoc();
    EXPECT_FALSE(fPrinter.Printing());

    EXPECT_EQ(Info(pdf, "Pages"), "2");
    EXPECT_EQ(Info(pdf, "Title"), "Kesto pages");
    EXPECT_EQ(Info(pdf, "Page size"), "595 x 842 pts (A4)");

    std::map<std::string, TWord> words = Words(pdf, 1);
    ASSERT_EQ(words.count("Kesto"), 1u);
    ASSERT_EQ(words.count("Editor"), 1u);
    ASSERT_EQ(words.count("AVAVAVAV"), 1u);
    const TWord kesto = words["Kesto"], editor = words["Editor"], kerned = words["AVAVAVAV"];
    EXPECT_NEAR(kesto.XMin, Points(600), 0.5);
    EXPECT_NEAR(editor.XMin, Points(600 + first), 0.5) << "the first word is as wide as it was measured";
    EXPECT_NEAR(kerned.XMax - kerned.XMin, Points(letters), 0.5) << "no kerning";
    // 12 points on paper, not 16 dots: the text's box is about the font's size high, and its
    // top is where the text's cell begins.
    EXPECT_GT(kesto.YMax - kesto.YMin, 11.0);
    EXPECT_LT(kesto.YMax - kesto.YMin, 15.0);
    EXPECT_NEAR(kesto.YMin, Points(1200), 2.0);

    words = Words(pdf, 2);
    ASSERT_EQ(words.count("Second"), 1u);
    EXPECT_NEAR(words["Second"].XMin, 0.0, 0.5) << "the printable area starts at the sheet's edge";
    EXPECT_NEAR(words["Second"].YMin, 0.0, 2.0);
}

TEST_F(QtPrinter, MeasuresAsItPrintsAtAnyResolution) {
    PrintInto(fFolder / "unused.pdf");
    for (int resolution : {300, 1200}) {
        SCOPED_TRACE(resolution);
        fPrinter.QtPrinter().setResolution(resolution);
        auto measuring = fPrinter.CreateMeasuringCanvas();
        for (TCanvas* c : {measuring.get(), &fPrinter.Canvas()}) {
            c->Font().SetName(u"Times New Roman");
            c->Font().SetSize(10);
            EXPECT_EQ(c->Font().PixelsPerInch(), resolution);
        }
        EXPECT_EQ(measuring->TextWidth(u"A measured line of text"), fPrinter.Canvas().TextWidth(u"A measured line of text"));
        // 10 points are about 42 dots at 300 per inch and 167 at 1200.
        EXPECT_NEAR(measuring->TextMetrics().Height, resolution * 10 / 72 * 1.15, resolution / 20);
    }
}

TEST_F(QtPrinter, AnAbortedOrFailedJobLeavesNoFileAndSaysWhy) {
    const fs::path pdf = fFolder / "aborted.pdf";
    PrintInto(pdf);
    fPrinter.BeginDoc(u"aborted");
    fPrinter.Canvas().TextOut(0, 0, u"never printed");
    fPrinter.NewPage();
    EXPECT_EQ(fPrinter.PageNumber(), 2);
    fPrinter.Abort();
    EXPECT_FALSE(fPrinter.Printing());
    EXPECT_EQ(fPrinter.PageNumber(), 0);
    EXPECT_FALSE(fs::exists(pdf));

    EXPECT_THROW(fPrinter.NewPage(), EPrinter);
    fPrinter.BeginDoc(u"one at a time");
    EXPECT_THROW(fPrinter.BeginDoc(u"second"), EPrinter);
    fPrinter.EndDoc();
    EXPECT_TRUE(fs::exists(pdf));

    const fs::path nowhere = fFolder / "no such folder" / "page.pdf";
    PrintInto(nowhere);
    try {
        fPrinter.BeginDoc(u"nowhere");
        ADD_FAILURE() << "printing into a missing folder started";
    } catch (const EPrinter& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot print on the file \"" + nowhere.string() + "\": No such file or directory");
    }
    EXPECT_FALSE(fPrinter.Printing());
    PrintInto("");
    EXPECT_THROW(fPrinter.BeginDoc(u"no file"), EPrinter);
}

}  // namespace
}  // namespace kesto
