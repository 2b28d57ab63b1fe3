// What painting puts on the window, pixel by pixel, on the headless backend: its glyphs are
// solid boxes, so pictures are exact and small enough to review.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "platform/headless/HeadlessView.h"
#include "support/PadFixture.h"
#include "support/PixelImages.h"
#include "textstore/StyleCodes.h"

namespace kesto {
namespace {

THeadlessView& ViewOf(TKestopad& pad) { return *static_cast<THeadlessView*>(pad.View()); }

void PaintAll(TKestopad& pad) {
    pad.Invalidate();
    ViewOf(pad).Update();
}

// A control of the given size with margins of 4, the text loaded and painted.
std::unique_ptr<TKestopad> Painted(std::int32_t width, std::int32_t height, std::u16string_view text,
                                   const std::function<void(TKestopad&)>& setup = {}) {
    auto pad = test::MakePad(width, height, 4);
    pad->SetHideSelection(false);
    if (setup) setup(*pad);
    test::LoadText(*pad, text);
    PaintAll(*pad);
    return pad;
}

// A 5 x 3 tile: a silver L on white, so its place and phase show.
std::unique_ptr<TBitmap> CheckerTile() {
    auto tile = GraphicsBackend().CreateBitmap(5, 3);
    tile->Canvas().Brush().Color = clWhite;
    tile->Canvas().FillRect({0, 0, 5, 3});
    tile->Canvas().Brush().Color = clSilver;
    tile->Canvas().FillRect({0, 0, 1, 3});
    tile->Canvas().FillRect({0, 2, 5, 3});
    return tile;
}

struct TImageCase {
    const char* name;
    std::int32_t width, height;
    std::u16string text;
    std::function<void(TKestopad&)> setup;  // before loading
    std::function<void(TKestopad&)> after;  // after loading, before the last paint
};

TEST(Paint, ImagesOfTheFixtures) {
    const std::u16string code{kCodeBold}, underline{kCodeUnderline}, high{kCodeHighlight};
    const TImageCase cases[] = {
        {"styled_runs", 120, 26, u"plain " + code + u"bold" + code + u" " + underline + u"under" + underline + u" " + high + u"hi" + high,
         [](TKestopad& pad) {
             pad.SetStaticFormat(true);
             pad.SetHighlightColor(clRed);
             pad.SetHighlightBackgnd(clYellow);
         }},
        {"keywords_and_sections", 140, 26, u"begin x := 'ab' { note } end",
         [](TKestopad& pad) {
             pad.StartStopKeys().AddStartStopKey(u"{", u"}", {woMatchCase}, 2, 1, 0, clNone, clBlue, false);
             pad.StartStopKeys().AddStartStopKey(u"'", u"'", {woMatchCase}, 0, 2, 0, clYellow, clMaroon, true);
             pad.Keywords().AddKeyWord(u"begin", {woWholeWordsOnly}, 1, 1, 0, clNone, clGreen);
             pad.Keywords().AddKeyWord(u"end", {woWholeWordsOnly}, 1, 1, 0, clNone, clGreen);
         }},
        {"selection_across_paragraph_end_inverted", 80, 26, u"abc de\r\nfgh",
         {}, [](TKestopad& pad) {
             pad.SetSelStart(4);
             pad.SetSelLength(6);
         }},
        {"selection_across_paragraph_end_windows_colours", 80, 26, u"abc de\r\nfgh",
         [](TKestopad& pad) { pad.SetOptions(pad.Options() + TKestopadOptions{kpoWindowsSelColors}); },
         [](TKestopad& pad) {
             pad.SetSelStart(4);
             pad.SetSelLength(6);
         }},
        {"selection_full_line", 80, 26, u"abc de\r\nfgh",
         [](TKestopad& pad) { pad.SetOptions(pad.Options() + TKestopadOptions{kpoFullLineSelect}); },
         [](TKestopad& pad) {
             pad.SetSelStart(4);
             pad.SetSelLength(6);
         }},
        // Lines wrap at 100 pixels in an area of 32: the centred line starts 8 pixels left of the margin.
        {"centred_line_wider_than_the_area", 40, 14, u"abcdefghijk",
         [](TKestopad& pad) {
             pad.SetColumnWrap(-100);
             pad.SetAlignment(taCenter);
         }},
        {"justified_line", 80, 26, u"ab cd ef gh ij kl mn op",
         [](TKestopad& pad) { pad.SetJustified(true); }},
        {"non_printing_characters", 90, 26, u"a b\tc \r\nd",
         [](TKestopad& pad) { pad.SetShowNonPrintChars({kpNPSpace, kpNPTab, kpNPReturn}); }},
        {"right_line_at_80_columns", 260, 14, u"abc", [](TKestopad& pad) { pad.SetRightLinePos(80); }},
        {"right_line_at_300_pixels", 320, 14, u"abc", [](TKestopad& pad) { pad.SetRightLinePos(-300); }},
        {"wavy_underline", 80, 14, u"ab wavy cd",
         [](TKestopad& pad) { pad.Keywords().AddKeyWord(u"wavy", {woWholeWordsOnly}, 0x18, 1, 0, clNone, clNone); }},
        {"end_of_text_mark", 60, 30, u"ab\r\ncd", {}},
        {"column_block_inverted", 60, 40, u"abcdef\r\nab\r\nabc\tdef",
         [](TKestopad& pad) { pad.SetWordWrap(false); },
         [](TKestopad& pad) { pad.SelectBlock(1, 0, 4, 2); }},
        {"column_block_windows_colours", 60, 40, u"abcdef\r\nab\r\nabc\tdef",
         [](TKestopad& pad) {
             pad.SetWordWrap(false);
             pad.SetOptions(pad.Options() + TKestopadOptions{kpoWindowsSelColors});
         },
         [](TKestopad& pad) { pad.SelectBlock(1, 0, 4, 2); }},
        {"background_picture", 40, 28, u"ab\r\ncd",
         [](TKestopad& pad) { pad.BackgroundBmp().SetBitmap(CheckerTile()); }},
    };
    for (const TImageCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto pad = Painted(c.width, c.height, c.text, c.setup);
        if (c.after) {
            c.after(*pad);
            PaintAll(*pad);
        }
        test::ExpectImage(ViewOf(*pad).Surface(), {0, 0, c.width, c.height}, c.name);
    }
}

}  // namespace
}  // namespace kesto

namespace kesto {
namespace {

// An end-of-text mark in no colour, either way of saying none, leaves the window's colour.
TEST(Paint, AnEndMarkInNoColourIsNotDrawn) {
    for (const TColor none : {TColor{-1}, clNone}) {
        SCOPED_TRACE(none);
        auto pad = Painted(40, 40, u"ab", [&](TKestopad& p) {
            p.SetColor(clWhite);
            p.EndOfTextMark().SetColor(none);
            p.EndOfTextMark().SetWidth(3);
        });
        const TBitmap& surface = ViewOf(*pad).Surface();
        for (std::int32_t y = pad->LineHeight() - 2; y < 40; ++y)
            for (std::int32_t x = 0; x < 40; ++x) ASSERT_EQ(surface.Pixel(x, y), clWhite) << x << ", " << y;
    }
}

// Every glyph starts where the caret stands before its character, whatever shifts the text:
// alignment, justified blanks, tabs, bold runs, keywords in capitals, a selection's ends.
TEST(Paint, GlyphsStartWhereTheCaretStands) {
    // No kerning pairs and no descenders here: every glyph box has a gap before it and ends
    // above the baseline.
    const std::u16string letters = u"abcdefhiklmnorsuwxzBCDEFGHJKLMNOPQRSUWXYZ0123456789";
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        std::u16string text;
        for (int i = 0; i < 120; ++i) {
            const std::uint32_t r = rng() % 20;
            if (r < 3) text += u' ';
            else if (r == 3) text += u'\t';
            else if (r == 4 && i % 7 == 0) text += kCodeBold;
            else if (r == 5 && i % 11 == 0) text += u"\r\n";
            else if (r == 6) text += u"then";
            else text += letters[rng() % letters.size()];
        }
        auto pad = Painted(150, 400, text, [&](TKestopad& p) {
            p.SetStaticFormat(rng() % 2 == 0);
            p.SetJustified(rng() % 2 == 0);
            p.SetAlignment(static_cast<TAlignment>(rng() % 3));
            p.SetKeywordsUpperCase(rng() % 2 == 0);
            p.SetOptions(p.Options() + TKestopadOptions{kpoWindowsSelColors});
            p.Keywords().AddKeyWord(u"then", {}, 1, 1, 0, clNone, clGreen);
        });
        pad->SetSelStart(static_cast<std::int32_t>(rng() % pad->CharCount()));
        pad->SetSelLength(static_cast<std::int32_t>(rng() % 40));
        PaintAll(*pad);
        const TBitmap& surface = ViewOf(*pad).Surface();
        TKestoNavigator nav(pad.get());
        int checked = 0;
        for (std::int32_t pos = 0; pos < pad->CharCount(); ++pos) {
            nav.SetPos(pos);
            const char16_t c = nav.Text();
            if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || IsFormatCode(c)) continue;
            const std::int32_t y = nav.VisibleLineNumber() * pad->LineHeightRT() - pad->TopOrigin() + pad->LineBase() - 1;
            const std::int32_t x = nav.DisplayX();
            if (y >= surface.Height() || x <= 0 || x >= surface.Width()) continue;
            // Inside a glyph at x, not at x - 1, whatever the colours: compared with the baseline row
            // below, which no glyph here reaches.
            const bool inside = surface.Pixel(x, y) != surface.Pixel(x, y + 1);
            const bool before = surface.Pixel(x - 1, y) != surface.Pixel(x - 1, y + 1);
            ASSERT_TRUE(inside && !before) << "no glyph edge at the caret before position " << pos << " x " << x;
            ++checked;
        }
        EXPECT_GT(checked, 50);
    }
}

}  // namespace
}  // namespace kesto

namespace kesto {
namespace {

// A paint that comes while the control is locked draws nothing; the pixels it left stale are
// painted once the lock ends.
TEST(Paint, APaintSkippedUnderTheLockComesBack) {
    auto pad = Painted(60, 30, u"ab\r\ncd");
    THeadlessView& view = ViewOf(*pad);
    const std::string expected = test::ImageText(view.Surface(), {0, 0, 60, 30});
    pad->BeginUpdate();
    view.Canvas().Brush().Color = clBlack;
    view.Canvas().FillRect({0, 0, 60, 30});  // what an uncovered window may hold
    pad->Invalidate();
    view.Update();
    EXPECT_NE(test::ImageText(view.Surface(), {0, 0, 60, 30}), expected);
    pad->EndUpdate();
    view.Update();
    EXPECT_EQ(test::ImageText(view.Surface(), {0, 0, 60, 30}), expected);
}

}  // namespace
}  // namespace kesto

namespace kesto {
namespace {

// Lines drawn for an outside canvas (a page): laid out for its width, spaced as asked, cut at
// the width, with no window background, marks or lines of the screen.
TEST(Paint, DrawLinesOnAnOutsideCanvas) {
    auto pad = Painted(200, 60, u"one two three four\r\nfive", [](TKestopad& p) { p.SetRightLinePos(10); });
    auto page = GraphicsBackend().CreateBitmap(70, 50);
    page->Canvas().Brush().Color = clWhite;
    page->Canvas().FillRect({0, 0, 70, 50});
    pad->FormatText(&page->Canvas(), 50);
    pad->DrawLines(0, 2, page->Canvas(), {3, 2}, 14.5);
    test::ExpectImage(*page, {0, 0, 70, 50}, "draw_lines_on_a_page");
    pad->FormatText(nullptr, 0);
}

}  // namespace
}  // namespace kesto

namespace kesto {
namespace {

// Draws a one-pixel mark at the left of every line it is shown.
class TMarkingHandler : public TComponent, public IkpCollapseHandler {
public:
    void LinkControl(TKestopad*, bool Link) override { Linked = Link; }
    void DrawCollapseMarks(TKestopad*, TCanvas& LineCanvas, std::int32_t, std::int32_t LineHeight, ParInfo*,
                           const LineInfo& Line) override {
        Starts.push_back(Line.Start);
        LineCanvas.Brush().Color = clRed;
        LineCanvas.FillRect({0, 0, 1, LineHeight});
    }
    bool Linked = false;
    std::vector<std::int32_t> Starts;
};

TEST(Paint, ALinkedCollapseHandlerMarksEveryShownLine) {
    TMarkingHandler handler;
    auto pad = Painted(40, 60, u"ab cd ef gh\r\nij", [&](TKestopad& p) { p.SetCollapseHandler(&handler); });
    ASSERT_TRUE(handler.Linked);
    ASSERT_EQ(pad->VisibleLineCount(), 3);
    EXPECT_EQ(handler.Starts, (std::vector<std::int32_t>{0, 6, 0}));
    const TBitmap& surface = ViewOf(*pad).Surface();
    for (std::int32_t y = 0; y < 3 * pad->LineHeightRT(); ++y) EXPECT_EQ(surface.Pixel(0, y), clRed) << y;
    EXPECT_EQ(surface.Pixel(0, 3 * pad->LineHeightRT() + 1), clWhite);  // below the text: no line, no mark
    pad->SetCollapseHandler(nullptr);
}

TEST(Paint, AFoldedStartShowsItsFirstLineOnly) {
    TMarkingHandler handler;
    auto pad = Painted(40, 60, u"ab cd ef gh\r\nij\r\nkl", [&](TKestopad& p) { p.SetCollapseHandler(&handler); });
    pad->MakeCollapsibleBlock(0, 1);
    pad->CollapseBlock(0, 1);
    handler.Starts.clear();
    PaintAll(*pad);
    EXPECT_EQ(handler.Starts, (std::vector<std::int32_t>{0, 0}));  // the start's first line, then "kl"
    const TBitmap& surface = ViewOf(*pad).Surface();
    EXPECT_EQ(surface.Pixel(0, 2 * pad->LineHeightRT() + 1), clWhite);
    pad->SetCollapseHandler(nullptr);
}

}  // namespace
}  // namespace kesto

namespace kesto {
namespace {

// Keywords shown in capitals are measured in capitals: line widths, wrapping and the caret
// follow what is drawn.
TEST(Paint, KeywordsInCapitalsAreMeasuredAsDrawn) {
    for (const bool upper : {false, true}) {
        SCOPED_TRACE(upper ? "capitals" : "as typed");
        auto pad = Painted(200, 40, u"then x", [&](TKestopad& p) {
            p.Keywords().AddKeyWord(u"then", {woWholeWordsOnly}, 0, 1, 0, clNone, clNone);
            p.SetKeywordsUpperCase(upper);
        });
        auto canvas = GraphicsBackend().CreateCanvas();
        canvas->Font().Assign(pad->Font());
        const std::int32_t keyword = canvas->TextWidth(upper ? u"THEN" : u"then");
        TKestoNavigator nav(pad.get());
        nav.SetPos(4);
        EXPECT_EQ(nav.DisplayX(), 4 + keyword);
        EXPECT_EQ(test::LinesOf(*pad, 0)[0].LineWidth, canvas->TextWidth(upper ? u"THEN x" : u"then x"));
    }
}

}  // namespace
}  // namespace kesto

namespace kesto {
namespace {

// Scrolling by a pixel moves the tiles with the text: the window, moved and its new strip
// painted, is the old picture one row up, and the same as a full repaint.
TEST(Paint, BackgroundTilesScrollWithTheText) {
    auto pad = Painted(40, 30, u"ab\r\ncd\r\nef\r\ngh", [](TKestopad& p) { p.BackgroundBmp().SetBitmap(CheckerTile()); });
    THeadlessView& view = ViewOf(*pad);
    const auto rows = [&](std::int32_t from, std::int32_t to) { return test::ImageText(view.Surface(), {0, from, 40, to}); };
    const std::string before = rows(1, 30);
    pad->SetTopLeft(1, 0, 0);
    view.Update();
    ASSERT_EQ(view.Scrolls.size(), 1u);
    EXPECT_EQ(rows(0, 29), before);
    const std::string scrolled = rows(0, 30);
    PaintAll(*pad);
    EXPECT_EQ(rows(0, 30), scrolled);
}

}  // namespace
}  // namespace kesto

namespace kesto {
namespace {

// The text an input method is composing shows at the caret, underlined, and goes when the
// composition ends; the text itself is untouched.
TEST(Paint, TheTextBeingComposedShowsAtTheCaret) {
    auto pad = Painted(80, 30, u"abcd");
    THeadlessView& view = ViewOf(*pad);
    pad->Perform(WM_SETFOCUS);
    pad->SetSelStart(2);
    PaintAll(*pad);
    const std::string before = test::ImageText(view.Surface(), {0, 0, 80, 30});
    view.CurrentPreedit = {u"XY", 2};
    pad->Perform(WM_IME_STARTCOMPOSITION);
    pad->Perform(WM_IME_COMPOSITION);
    view.Update();
    test::ExpectImage(view.Surface(), {0, 0, 80, 30}, "text_being_composed");
    EXPECT_EQ(pad->Text(), u"abcd");
    view.CurrentPreedit = {};
    pad->Perform(WM_IME_ENDCOMPOSITION);
    view.Update();
    EXPECT_EQ(test::ImageText(view.Surface(), {0, 0, 80, 30}), before);
}

}  // namespace
}  // namespace kesto
