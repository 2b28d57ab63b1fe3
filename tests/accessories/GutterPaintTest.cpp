// What the gutter paints beside its control: the numbers of the visible lines (true numbers
// past a folded block, paragraph numbers on first lines only) at their exact places, the
// bookmark icons and the border, and its pixels scrolled with the control's.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "accessories/KestoGutter.h"
#include "platform/headless/HeadlessView.h"
#include "support/PadFixture.h"
#include "support/PixelImages.h"

namespace kesto {
namespace {

constexpr std::int32_t kGutterWidth = 38, kPadWidth = 130, kHeight = 160;

THeadlessView& ViewOf(TWinControl& c) { return *static_cast<THeadlessView*>(c.View()); }

// A canvas that writes down every text it is asked to draw, and where.
class TTextRecorder : public THeadlessCanvas {
public:
    struct TText {
        std::int32_t X, Y;
        std::u16string Text;
        friend bool operator==(const TText&, const TText&) = default;
        friend std::ostream& operator<<(std::ostream& os, const TText& t) {
            return os << "(" << t.X << ", " << t.Y << ") " << std::string(t.Text.begin(), t.Text.end());
        }
    };
    std::vector<TText> Texts;
    std::int32_t TextOut(std::int32_t X, std::int32_t Y, std::u16string_view Text) override {
        Texts.push_back({X, Y, std::u16string(Text)});
        return THeadlessCanvas::TextOut(X, Y, Text);
    }
};

// p1 wraps into three lines; p3..p5 make a block that is folded, so p6 is true line 8.
constexpr char16_t kText[] =
    u"one\r\nwrapping words wrapping words wrapping words wrapping words\r\nx\r\nblock\r\nin\r\nside\r\nafter";

struct TGutterBeside {
    std::unique_ptr<TKestopad> pad = test::MakePad(kPadWidth, kHeight);
    TKestoGutter gutter;

    TGutterBeside() {
        pad->SetBounds(kGutterWidth, 0, kPadWidth, kHeight);
        gutter.SetBounds(0, 0, kGutterWidth, kHeight);
        gutter.HandleNeeded();
        gutter.SetKestopad(pad.get());
        test::LoadText(*pad, kText);
        pad->MakeCollapsibleBlock(3, 5);
        pad->CollapseBlock(3, 1);
    }

    std::vector<TTextRecorder::TText> Painted() {
        TTextRecorder canvas;
        gutter.Perform(WM_PAINT, reinterpret_cast<std::uintptr_t>(static_cast<TCanvas*>(&canvas)));
        return canvas.Texts;
    }

    // Where a number of so many digits stands, centred left of the border, on visible line.
    TTextRecorder::TText At(std::int32_t Line, const char* Number) {
        THeadlessCanvas measure;
        measure.Font().Assign(gutter.Font());
        const std::int32_t digits = static_cast<std::int32_t>(std::string(Number).size()) * measure.TextWidth(u"0");
        return {(kGutterWidth - 2 - digits) / 2, Line * pad->LineHeightRT() + pad->LineBase(),
                std::u16string(Number, Number + std::string(Number).size())};
    }
};

TEST(GutterPaint, LineNumbersAreTheTrueOnesOfTheShownLines) {
    TGutterBeside t;
    ASSERT_EQ(test::LinesOf(*t.pad, 1).size(), 3u) << "the fixture's paragraph must wrap";
    EXPECT_EQ(t.Painted(), (std::vector<TTextRecorder::TText>{t.At(0, "1"), t.At(1, "2"), t.At(2, "3"), t.At(3, "4"),
                                                              t.At(4, "5"), t.At(5, "6"), t.At(6, "9")}));
}

TEST(GutterPaint, ParagraphNumbersLeaveContinuationLinesEmpty) {
    TGutterBeside t;
    t.gutter.SetParagraphNumbers(true);
    EXPECT_EQ(t.Painted(),
              (std::vector<TTextRecorder::TText>{t.At(0, "1"), t.At(1, "2"), t.At(4, "3"), t.At(5, "4"), t.At(6, "7")}));
}

TEST(GutterPaint, AlignmentPlacesTheNumbers) {
    TGutterBeside t;
    THeadlessCanvas measure;
    measure.Font().Assign(t.gutter.Font());
    const std::int32_t d = measure.TextWidth(u"0");
    t.gutter.SetAlignment(taRightJustify);
    EXPECT_EQ(t.Painted()[6].X, kGutterWidth - 2 - d);
    t.gutter.SetRightBorder(false);
    EXPECT_EQ(t.Painted()[6].X, kGutterWidth - d);
    t.gutter.SetAlignment(taLeftJustify);
    EXPECT_EQ(t.Painted()[6].X, 0);
}

TEST(GutterPaint, NumbersAndBookmarkIconsAsPixels) {
    TGutterBeside t;
    t.gutter.SetColor(RGB(150, 208, 252));
    t.gutter.Font().SetColor(RGB(89, 77, 138));
    t.gutter.BookmarkLine(1, 3);
    t.gutter.BookmarkLine(6, 0);
    t.gutter.View()->Update();
    test::ExpectImage(ViewOf(t.gutter).Surface(), {0, 0, kGutterWidth, 8 * t.pad->LineHeightRT()}, "gutter_numbers_and_bookmarks");
}

TEST(GutterPaint, OwnerDrawingGivesEachLineItsText) {
    TGutterBeside t;
    t.gutter.SetOnDrawItem([](TKestoGutter*, std::int32_t Line, std::u16string& Text, const TBitmap*&) {
        if (Line % 2 == 0) Text = Line == 0 ? u"a" : u"b";  // odd lines keep the text before
    });
    const auto texts = t.Painted();
    ASSERT_EQ(texts.size(), 7u);
    EXPECT_EQ(texts[0].Text, u"a");
    EXPECT_EQ(texts[1].Text, u"a");
    EXPECT_EQ(texts[6].Text, u"b");
}

TEST(GutterPaint, ScrollingByALineMovesThePixelsAndPaintsTheUncoveredStrip) {
    std::u16string text;
    for (int i = 0; i < 60; ++i) text += u"line\r\n";
    TGutterBeside t;
    test::LoadText(*t.pad, text);
    t.gutter.BookmarkLine(12, 4);
    t.gutter.View()->Update();
    THeadlessView& view = ViewOf(t.gutter);
    const std::size_t paints = view.Paints.size();
    const std::int32_t h = t.pad->LineHeightRT();

    t.pad->SetTopLeft(h, 0, 0);
    ASSERT_EQ(view.Scrolls.size(), 1u);
    EXPECT_EQ(view.Scrolls[0].DY, -h);
    EXPECT_EQ(view.Invalid(), (TRect{0, kHeight - h, kGutterWidth, kHeight}));
    view.Update();
    EXPECT_EQ(view.Paints.size(), paints + 1);

    // What the scroll left is what a whole new painting shows.
    TKestoGutter fresh;
    fresh.SetBounds(0, 0, kGutterWidth, kHeight);
    fresh.HandleNeeded();
    fresh.SetKestopad(t.pad.get());
    fresh.BookmarkLine(12, 4);
    fresh.View()->Update();
    EXPECT_EQ(test::ImageText(view.Surface(), {0, 0, kGutterWidth, kHeight}),
              test::ImageText(ViewOf(fresh).Surface(), {0, 0, kGutterWidth, kHeight}));
}

TEST(GutterPaint, AnEditThatChangesTheLinesRepaints) {
    TGutterBeside t;
    t.gutter.View()->Update();
    t.pad->SetSelStart(0);
    t.pad->SetSelText(u"new\r\n");
    EXPECT_FALSE(ViewOf(t.gutter).Invalid().IsEmpty());
    t.gutter.View()->Update();
    t.pad->SetSelText(u"z");  // the same lines: nothing to paint
    EXPECT_TRUE(ViewOf(t.gutter).Invalid().IsEmpty());
}

}  // namespace
}  // namespace kesto
