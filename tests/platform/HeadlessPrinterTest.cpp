// The headless printer: a page recorder that lists what each page got, on a sheet of any size
// and resolutions, measuring at its vertical resolution.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/headless/HeadlessPrinter.h"

namespace kesto {
namespace {

std::vector<std::vector<std::string>> Listed(const THeadlessPrinter& Printer) {
    std::vector<std::vector<std::string>> pages;
    for (const TRecordedPage& page : Printer.Pages()) {
        pages.emplace_back();
        for (const TDrawnItem& item : page) pages.back().push_back(Describe(item));
    }
    return pages;
}

TEST(HeadlessPrinter, RecordsEachPageExactlyInTheOrderDrawn) {
    // Not square dots: 300 across, 600 down, on an A5 sheet with uneven unprintable edges.
    THeadlessPrinter printer({1748, 4961, 50, 60, 1650, 4800, 300, 600});
    EXPECT_EQ(printer.PageNumber(), 0);
    printer.BeginDoc(u"Report");
    EXPECT_TRUE(printer.Printing());
    EXPECT_EQ(printer.PageNumber(), 1);
    TCanvas& canvas = printer.Canvas();
    canvas.Font().SetName(u"Arial");
    canvas.Font().SetSize(10);
    canvas.Font().SetStyle(TFontStyles{fsBold});
    canvas.Brush().Style = bsClear;
    canvas.TextOut(100, 200, u"Page");
    canvas.Brush().Style = bsSolid;
    canvas.Brush().Color = clYellow;
    canvas.TextBaseline = true;
    canvas.TextOut(100, 400, u"AV");
    canvas.TextBaseline = false;
    canvas.FillRect({0, 0, 1650, 10});
    canvas.Pen().SetWidth(3);
    canvas.MoveTo(0, 500);
    canvas.LineTo(1650, 500);
    canvas.Pen().SetStyle(psClear);
    canvas.LineTo(0, 600);  // an invisible pen draws nothing
    printer.NewPage();
    EXPECT_EQ(printer.PageNumber(), 2);
    printer.NewPage();
    canvas.Font().SetStyle({});
    canvas.Font().SetColor(clBlue);
    canvas.Brush().Style = bsClear;
    canvas.TextOut(0, 0, u"Last");
    canvas.InvertRect({5, 5, 20, 20});
    printer.EndDoc();
    EXPECT_FALSE(printer.Printing());
    EXPECT_EQ(printer.Title(), u"Report");
    // The font measures at 600 dots per inch: 10 points are 83 dots high (63 above the
    // baseline, 20 below) and a bold capital is 51 dots wide.
    const std::vector<std::vector<std::string>> expected = {
        {"text 100,200-283,283 \"Page\" Arial 10 bold #000000",
         "text 100,337-201,420 \"AV\" Arial 10 bold #000000 on #FFFF00",
         "fill 0,0-1650,10 #FFFF00",
         "line 0,500-1650,500 #000000 width 3"},
        {},
        {"text 0,0-154,83 \"Last\" Arial 10 #0000FF", "invert 5,5-20,20"},
    };
    EXPECT_EQ(Listed(printer), expected);

    // Drawing outside a document records nothing.
    canvas.TextOut(0, 0, u"stray");
    EXPECT_EQ(Listed(printer), expected);
}

TEST(HeadlessPrinter, AnAbortedDocumentLeavesNoPagesAndJobsRunOneAtATime) {
    THeadlessPrinter printer;
    EXPECT_THROW(printer.NewPage(), EPrinter);
    EXPECT_THROW(printer.EndDoc(), EPrinter);
    printer.Abort();  // nothing to abort
    EXPECT_FALSE(printer.Aborted());
    printer.BeginDoc(u"first");
    EXPECT_THROW(printer.BeginDoc(u"second"), EPrinter);
    EXPECT_THROW(printer.SetMetrics({}), EPrinter);
    printer.Canvas().TextOut(0, 0, u"x");
    printer.NewPage();
    printer.Abort();
    EXPECT_FALSE(printer.Printing());
    EXPECT_TRUE(printer.Aborted());
    EXPECT_TRUE(printer.Pages().empty());
    printer.BeginDoc(u"again");
    printer.EndDoc();
    EXPECT_FALSE(printer.Aborted());
    EXPECT_EQ(printer.Pages().size(), 1u);
}

TEST(HeadlessPrinter, MeasuresLikeItsPagesAtTheVerticalResolution) {
    THeadlessPrinter printer({2480, 3508, 0, 0, 2480, 3508, 300, 300});
    auto measuring = printer.CreateMeasuringCanvas();
    for (TCanvas* c : {&printer.Canvas(), measuring.get()}) {
        c->Font().SetSize(12);
        EXPECT_EQ(c->Font().PixelsPerInch(), 300);
    }
    EXPECT_EQ(measuring->TextWidth(u"Kesto Editor"), printer.Canvas().TextWidth(u"Kesto Editor"));
    EXPECT_EQ(measuring->TextMetrics().Height, 50);
    printer.SetMetrics(THeadlessPrinter::kLetter);
    EXPECT_EQ(printer.Canvas().Font().PixelsPerInch(), 600);
    EXPECT_EQ(printer.Metrics(), THeadlessPrinter::kLetter);
    // The backend's printer, which the headless backend prints on by default, is one of these.
    EXPECT_NE(dynamic_cast<THeadlessPrinter*>(&Printer()), nullptr);
}

}  // namespace
}  // namespace kesto
