// Pagination and page drawing of the printer component on the headless printer, which records
// what each page got: page counts, form feeds, columns, numbers, headers and footers, printed
// selections and page ranges, cancelling, and the values that used to divide by zero.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "control/Kestopad.h"
#include "platform/headless/HeadlessPrinter.h"
#include "printing/KestopadPrinter.h"

namespace kesto {
namespace {

std::u16string Lines(int Count, const std::u16string& Prefix = u"line ") {
    std::u16string text;
    for (int k = 0; k < Count; ++k) {
        if (k > 0) text += u"\r\n";
        const std::string n = std::to_string(k);
        text += Prefix + std::u16string(n.begin(), n.end());
    }
    return text;
}

class PrinterLayout : public testing::Test {
protected:
    void SetUp() override {
        fPrinter.SetMemoToPrint(&fPad);
        fPrinter.SetLineSpacing(-1);
    }
    void Load(const std::u16string& Text) { fPad.SetText(Text); }
    // The texts drawn on page Page (from 0), in order.
    std::vector<const TDrawnItem*> Texts(std::size_t Page) const {
        std::vector<const TDrawnItem*> texts;
        for (const TDrawnItem& item : fDevice.Pages().at(Page))
            if (item.Kind == dkText) texts.push_back(&item);
        return texts;
    }
    std::vector<std::u16string> Words(std::size_t Page) const {
        std::vector<std::u16string> words;
        for (const TDrawnItem* item : Texts(Page)) words.push_back(item->Text);
        return words;
    }
    bool PageHas(std::size_t Page, const std::u16string& Text) const {
        const auto words = Words(Page);
        return std::find(words.begin(), words.end(), Text) != words.end();
    }
    const TDrawnItem* Find(std::size_t Page, const std::u16string& Text) const {
        for (const TDrawnItem* item : Texts(Page))
            if (item->Text == Text) return item;
        return nullptr;
    }

    THeadlessPrinter fDevice;
    TKestopad fPad;
    TKestopadPrinter fPrinter{nullptr, &fDevice};
};

TEST_F(PrinterLayout, PagesColumnsAndFormFeedsAsTheLinesFillThem) {
    Load(u"x");
    fPrinter.FormatPrint();
    const std::int32_t perPage = fPrinter.LinesPerPage();
    ASSERT_GT(perPage, 10);
    struct Case {
        const char* What;
        std::u16string Text;
        std::int32_t Columns;
        std::int32_t Pages;
    };
    const Case cases[] = {
        {"exactly one page", Lines(perPage), 1, 1},
        {"one line more", Lines(perPage + 1), 1, 2},
        {"a form feed at the very start: a blank first page", u"\ftext", 1, 2},
        {"a form feed in the middle", u"a\r\n\fb", 1, 2},
        {"two columns: the form feed goes to the second column", u"a\r\n\fb", 2, 1},
        {"two columns, two pages of lines", Lines(perPage * 3), 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Load(c.Text);
        fPrinter.SetColumns(c.Columns);
        fPrinter.FormatPrint();
        EXPECT_EQ(fPrinter.PageCount(), c.Pages);
    }

    // The printed pages agree: with a form feed in the first of two columns, b stands at the
    // top of the second, one column step to the right of a.
    Load(u"a\r\n\fb");
    fPrinter.SetColumns(2);
    fPrinter.Print();
    ASSERT_EQ(fDevice.Pages().size(), 1u);
    const TDrawnItem* a = Find(0, u"a");
    const TDrawnItem* b = Find(0, u"b");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Rect.Top, b->Rect.Top);
    EXPECT_EQ(b->Rect.Left - a->Rect.Left, fPrinter.ColumnStep());

    // A form feed at the start prints a blank page 1 and the text on page 2.
    Load(u"\ftext");
    fPrinter.SetColumns(1);
    fPrinter.Print();
    ASSERT_EQ(fDevice.Pages().size(), 2u);
    EXPECT_TRUE(Texts(0).empty());
    EXPECT_TRUE(PageHas(1, u"text"));
    EXPECT_EQ(fPad.Text(), u"\ftext");  // the printed text is never changed
}

TEST_F(PrinterLayout, LinesStandAtTheMarginsAndThePitchOnSheetsOfUnequalResolutions) {
    struct Case {
        TPrinterMetrics Sheet;
        float Spacing;
    };
    const Case cases[] = {
        {THeadlessPrinter::kLetter, -1.5f},
        {{2550, 6600, 40, 90, 2470, 6400, 300, 600}, -1.0f},  // 300 across, 600 down
        {{1275, 1650, 0, 0, 1275, 1650, 150, 150}, 0.25f},     // a pitch in inches
    };
    for (const Case& c : cases) {
        fDevice.SetMetrics(c.Sheet);
        fPrinter.SetLineSpacing(c.Spacing);
        Load(Lines(5));
        fPrinter.Print();
        const auto texts = Texts(0);
        ASSERT_EQ(texts.size(), 5u);
        const std::int32_t pitch = fPrinter.LinePitch();
        EXPECT_EQ(pitch, c.Spacing >= 0 ? std::lrint(c.Sheet.YPPI * c.Spacing) : std::lrint(-c.Spacing * fPrinter.LineHeight()));
        for (std::size_t k = 0; k < texts.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(texts[k]->Rect.Left, std::lrint(0.75 * c.Sheet.XPPI) - c.Sheet.PageXStart);
            const std::int32_t top = static_cast<std::int32_t>(std::lrint(0.75 * c.Sheet.YPPI)) - c.Sheet.PageYStart;
            // The cell's top lies at most the line's leading below the line's top.
            EXPECT_GE(texts[k]->Rect.Top, top + static_cast<std::int32_t>(k) * pitch);
            EXPECT_LE(texts[k]->Rect.Top, top + static_cast<std::int32_t>(k) * pitch + 2);
        }
    }
}

TEST_F(PrinterLayout, NumbersCountPrintedLinesAndSkipTheFillOfPageBreaks) {
    Load(u"one\r\ntwo\r\n\fthree");
    fPrinter.SetLineNumbers(true);
    fPrinter.SetStartingLineNumber(10);
    fPrinter.Print();
    ASSERT_EQ(fDevice.Pages().size(), 2u);
    EXPECT_TRUE(PageHas(0, u"10: "));
    EXPECT_TRUE(PageHas(0, u"11: "));
    EXPECT_TRUE(PageHas(1, u"12: "));  // not counting the blank lines before the break
    // The number ends where the text starts.
    const TDrawnItem* number = Find(0, u"10: ");
    const TDrawnItem* text = Find(0, u"one");
    ASSERT_TRUE(number && text);
    EXPECT_EQ(number->Rect.Right, text->Rect.Left);

    // Paragraph numbers of a selection from paragraph 5 on count from the control's paragraph.
    Load(Lines(8, u"par "));
    fPrinter.SetStartingLineNumber(1);
    fPrinter.SetParagraphNumbers(true);
    fPad.SetSelStart(fPad.GetTextPart(0, fPad.CharCount()).find(u"par 5"));
    fPad.SetSelLength(12);
    fPrinter.PrintSelection();
    EXPECT_TRUE(PageHas(0, u"6: "));
    EXPECT_TRUE(PageHas(0, u"7: "));
    EXPECT_FALSE(PageHas(0, u"1: "));
    EXPECT_TRUE(PageHas(0, u"par 5"));
    EXPECT_FALSE(PageHas(0, u"par 4"));
}

TEST_F(PrinterLayout, SelectionWithinOneParagraphPrintsExactlyItsCharacters) {
    Load(u"alpha beta gamma\r\nnext");
    fPad.SetSelStart(6);
    fPad.SetSelLength(4);
    fPrinter.PrintSelection();
    EXPECT_EQ(Words(0), std::vector<std::u16string>{u"beta"});
    EXPECT_EQ(fPad.Text(), u"alpha beta gamma\r\nnext");
    // A selection that moves drops the buffer: the next print prints the new selection.
    fPad.SetSelStart(0);
    fPad.SetSelLength(5);
    fPrinter.Print();
    EXPECT_EQ(Words(0), std::vector<std::u16string>{u"alpha"});
}

TEST_F(PrinterLayout, HeaderAndFooterFieldsOnEveryPage) {
    fPrinter.FormatPrint();
    Load(Lines(fPrinter.LinesPerPage() * 2 + 1));
    fPrinter.SetHeader(u"Page {p} of {pp}");
    fPrinter.SetFooter(u"{p}");
    fPrinter.SetFooterAlign(taRightJustify);
    struct Case {
        std::int32_t Start;
        std::vector<std::u16string> Headers;
    };
    for (const Case& c : {Case{1, {u"Page 1 of 3", u"Page 2 of 3", u"Page 3 of 3"}}, Case{5, {u"Page 5 of 7", u"Page 6 of 7", u"Page 7 of 7"}}}) {
        fPrinter.SetStartingPageNumber(c.Start);
        fPrinter.Print();
        ASSERT_EQ(fDevice.Pages().size(), 3u);
        for (std::size_t page = 0; page < 3; ++page) {
            SCOPED_TRACE(page);
            const TDrawnItem* header = Find(page, c.Headers[page]);
            ASSERT_NE(header, nullptr);
            EXPECT_EQ(header->Rect.Top, std::lrint(0.4 * 600) - 150);
            EXPECT_EQ(header->Rect.Left, std::lrint(0.75 * 600) - 150);
            const std::u16string number = c.Headers[page].substr(5, 1);
            const TDrawnItem* footer = Find(page, number);
            ASSERT_NE(footer, nullptr);
            EXPECT_EQ(footer->Rect.Right, 5100 - 300 - 150);  // right-aligned at the right margin
        }
    }
}

TEST_F(PrinterLayout, HeaderRuleIsAsThickAsItsWidthInPoints) {
    Load(u"x");
    fPrinter.SetHeader(u"head");
    for (const float width : {0.0f, 1.0f, 3.0f}) {
        fPrinter.SetHeaderLineWidth(width);
        fPrinter.Print();
        std::vector<const TDrawnItem*> lines;
        for (const TDrawnItem& item : fDevice.Pages().at(0))
            if (item.Kind == dkLine) lines.push_back(&item);
        if (width == 0) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]->Width, std::lrint(width / 72 * 600));
        EXPECT_EQ(lines[0]->Rect.Left, 450 - 150);
        EXPECT_EQ(lines[0]->Rect.Right, 5100 - 300 - 150);
    }
}

TEST_F(PrinterLayout, PageRangesTitlesProgressAndCancelling) {
    fPrinter.FormatPrint();
    Load(Lines(fPrinter.LinesPerPage() * 3));
    std::vector<std::int32_t> progress;
    fPrinter.OnProgress = [&](TComponent*) { progress.push_back(fPrinter.CurrentPage()); };

    // Pages 2 to 5 of 3: 0-based 1 and 2 printed, 3 and 4 skipped but reported.
    fPrinter.PrintRange(1, 4);
    EXPECT_EQ(progress, (std::vector<std::int32_t>{1, 2, 3, 4, -1}));
    ASSERT_EQ(fDevice.Pages().size(), 2u);
    const std::string first = "line " + std::to_string(fPrinter.LinesPerPage());  // the first line of page 2
    EXPECT_EQ(Words(0).front(), std::u16string(first.begin(), first.end()));
    EXPECT_EQ(fDevice.Title(), u"Kesto Editor");

    fPrinter.PrintTitle = u"{application} report";
    fPrinter.Print();
    EXPECT_EQ(fDevice.Title(), u"{application} report");

    // Cancelled from the progress handler: the job is dropped, not handed on, and says so.
    progress.clear();
    fPrinter.OnProgress = [&](TComponent*) {
        progress.push_back(fPrinter.CurrentPage());
        if (fPrinter.CurrentPage() == 1) fPrinter.AbortPrint();
    };
    EXPECT_EQ(fPrinter.Print(), kprCancelled);
    EXPECT_TRUE(fDevice.Aborted());
    EXPECT_TRUE(fDevice.Pages().empty());
    EXPECT_FALSE(fDevice.Printing());
    EXPECT_EQ(progress, (std::vector<std::int32_t>{0, 1, -1}));
    EXPECT_EQ(fPrinter.CurrentPage(), -1);
    // The next job prints in full again.
    fPrinter.OnProgress = nullptr;
    EXPECT_EQ(fPrinter.Print(), kprPrinted);
    EXPECT_EQ(fDevice.Pages().size(), 3u);
}

TEST_F(PrinterLayout, ValuesThatLeaveNoRoomStillGivePositiveWidthsAndPitches) {
    Load(u"a\tb\tc and some more words to wrap");
    // Tab stops of 0 and below: each tab still moves the text to the right.
    for (const std::int32_t tabs : {8, 0, -40}) {
        SCOPED_TRACE(tabs);
        fPad.SetTabStops(tabs);
        fPrinter.SetMarginLeft(fPrinter.MarginLeft() == 0.75f ? 0.76f : 0.75f);  // a new layout
        fPrinter.Print();
        const TDrawnItem* a = Find(0, u"a");
        const TDrawnItem* b = Find(0, u"b");
        ASSERT_TRUE(a && b);
        EXPECT_GT(b->Rect.Left, a->Rect.Right);
        if (tabs < 0) {
            EXPECT_EQ((b->Rect.Left - a->Rect.Left) % std::lrint(40.0 * 600 / 96), 0);
        }
    }
    // Columns of 0 or below are 1.
    for (const std::int32_t columns : {0, -3}) {
        fPrinter.SetColumns(columns);
        EXPECT_EQ(fPrinter.Columns(), 1);
    }
    // Margins dragged together and wide gutters: a column keeps at least one character.
    fPrinter.SetMarginLeft(4.5f);
    fPrinter.SetMarginRight(4.5f);
    fPrinter.SetColumns(10);
    fPrinter.SetGutterWidth(2);
    fPrinter.Print();
    EXPECT_GT(fPrinter.ColumnWidth(), 0);
    EXPECT_GE(fPrinter.PageCount(), 1);
    // A spacing of 0 is a pitch of one dot.
    fPrinter.SetLineSpacing(0);
    fPrinter.FormatPrint();
    EXPECT_EQ(fPrinter.LinePitch(), 1);
}

TEST_F(PrinterLayout, TheBufferNeverOutlivesTheTextItCopied) {
    Load(Lines(200, u"some text to print "));
    fPrinter.FormatPrint();
    // Edits, an undo and a load after the layout: each is heard of, and printing shows the new text.
    fPad.SetSelStart(0);
    fPad.SetSelText(u"changed ");
    fPad.Undo();
    fPad.SetText(u"new text");
    fPrinter.Print();
    EXPECT_EQ(Words(0), std::vector<std::u16string>{u"new text"});
    // The printed control goes away: the printer lets go of it and prints a blank page.
    auto pad = std::make_unique<TKestopad>();
    pad->SetText(u"short lived");
    fPrinter.SetMemoToPrint(pad.get());
    fPrinter.FormatPrint();
    pad.reset();
    EXPECT_EQ(fPrinter.MemoToPrint(), nullptr);
    fPrinter.Print();
    ASSERT_EQ(fDevice.Pages().size(), 1u);
    EXPECT_TRUE(Texts(0).empty());
}

}  // namespace
}  // namespace kesto
