// The collapse handler: the marks it draws into a line (pixel by pixel, one case per shape of
// line), the sign band the pointer arms a click in, folding and unfolding with the mouse, the
// hint of a folded block, and its links with several controls.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "accessories/kpCollapseHandler.h"
#include "control/VisibleLines.h"
#include "platform/headless/HeadlessView.h"
#include "support/BraceSections.h"
#include "support/PadFixture.h"

namespace kesto {
namespace {

// Depths by paragraph: p1..p5 open one section each (p5 two: levels 5 and 6), p7 closes two, p8
// one, p9 two (levels 3 and 2), p10 the last.
constexpr char16_t kNested[] =
    u"plain\r\n{\r\n{\r\n{\r\n{\r\n{{\r\nx\r\n}}\r\n}\r\n}}\r\n}\r\nplain";

constexpr std::int32_t kLineHeight = 16;

THeadlessView& ViewOf(TKestopad& pad) { return *static_cast<THeadlessView*>(pad.View()); }

struct TNested {
    test::TBraceSections sections;
    TkpCollapseHandler handler;
    std::unique_ptr<TKestopad> pad = test::MakePad(300, 20 * kLineHeight, 32);

    TNested() {
        pad->SetWordWrap(false);
        pad->SetLineHeight(kLineHeight);
        pad->SetHighlighter(&sections);
        pad->SetCollapseHandler(&handler);
        test::LoadText(*pad, kNested);
        pad->DoDynParse(0, pad->ParagraphCount() - 1, false);
    }
    ~TNested() {
        pad->SetCollapseHandler(nullptr);
        pad->SetHighlighter(nullptr);
    }

    // The marks of a visible line drawn on white, as rows of '.' (white), 'b' (bar tint over
    // white) and '#' (the sign pen).
    std::vector<std::string> Marks(std::int32_t Line, std::int32_t DisplayLeft = 0) {
        auto bitmap = GraphicsBackend().CreateBitmap(32, kLineHeight);
        TVisibleLines line(*pad, Line);
        bitmap->Canvas().Brush().Color = clWhite;
        handler.DrawCollapseMarks(pad.get(), bitmap->Canvas(), DisplayLeft, kLineHeight, line.Par(), line.Info());
        std::vector<std::string> rows;
        for (std::int32_t y = 0; y < kLineHeight; ++y) {
            std::string row;
            for (std::int32_t x = 0; x < 32; ++x) {
                const TColor c = bitmap->Pixel(x, y);
                row += c == clWhite ? '.' : c == ColorToRGB(handler.BarPen().Color()) ? 'b' : c == clBlack ? '#' : '?';
            }
            rows.push_back(row);
        }
        return rows;
    }

    void MoveTo(std::int32_t X, std::int32_t Y) { pad->Perform(WM_MOUSEMOVE, 0, PointParam(X, Y)); }
    // A message of the left button's gesture: the button is held but for its release.
    void Mouse(std::uint32_t Msg, std::int32_t X, std::int32_t Y) {
        pad->Perform(Msg, Msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, PointParam(X, Y));
    }

    std::string Hidden() {
        std::string marks;
        for (std::int32_t p = 0; p < pad->ParagraphCount(); ++p)
            marks += pad->IParList().ParPtr(p)->ParState.Contains(kppHidden) ? 'h' : '.';
        return marks;
    }
};

// Sixteen rows from a few patterns: the rows 0..3 and 11..15 (Outside), 4 and 10 (Edge),
// 5, 6, 8 and 9 (Inside) and 7 (Minus); rows 9..15 of a stopped bar differ (Stopped).
std::vector<std::string> Rows(const std::string& Outside, const std::string& Edge, const std::string& Inside,
                              const std::string& Minus, const std::string& StoppedOutside = "",
                              const std::string& StoppedInside = "", const std::string& StoppedEdge = "") {
    std::vector<std::string> rows;
    for (int y = 0; y < kLineHeight; ++y) {
        const bool stopped = y >= kLineHeight - 7 && !StoppedOutside.empty();
        if (y == 4 || y == 10)
            rows.push_back(stopped && y == 10 ? StoppedEdge : Edge);
        else if (y == 7)
            rows.push_back(Minus);
        else if (y >= 5 && y <= 9)
            rows.push_back(stopped ? StoppedInside : Inside);
        else
            rows.push_back(stopped ? StoppedOutside : Outside);
    }
    return rows;
}

TEST(CollapseMarks, EachShapeOfLineDrawsItsBarsSignsAndTicksExactly) {
    TNested t;
    // Bar pen 7 wide, lines 16 high: bars at x 0..6, 8..14, 16..22, 24..30 (centre 3, 11, 19,
    // 27); sign boxes x 8j..8j+6 and y 4..10, the minus at y 7, the cross at x 8j + 3, end
    // ticks at y 11; a bar that ends on its line covers y 0..8.
    struct TCase {
        const char* name;
        std::int32_t line;
        std::vector<std::string> rows;
    } cases[] = {
        {"no level: nothing", 0, Rows(std::string(32, '.'), std::string(32, '.'), std::string(32, '.'), std::string(32, '.'))},
        {"level 1 starts", 1,
         Rows("bbbbbbb.........................", "#######.........................", "#.....#.........................",
              "#######.........................")},
        {"level 2 starts inside level 1 (S1 E2 B2)", 2,
         Rows("bbbbbbb.bbbbbbb.................", "bbbbbbb.#######.................", "bbbbbbb.#.....#.................",
              "bbbbbbb.#######.................")},
        {"levels 5 and 6 start past MaxLevels 4 (S4 E6): both boxes in column 3, no bars of theirs", 5,
         Rows("bbbbbbb.bbbbbbb.bbbbbbb.bbbbbbb.", "bbbbbbb.bbbbbbb.bbbbbbb.#######.", "bbbbbbb.bbbbbbb.bbbbbbb.#.....#.",
              "bbbbbbb.bbbbbbb.bbbbbbb.#######.")},
        {"inside level 6: the bars of the first four columns", 6,
         Rows("bbbbbbb.bbbbbbb.bbbbbbb.bbbbbbb.", "bbbbbbb.bbbbbbb.bbbbbbb.bbbbbbb.", "bbbbbbb.bbbbbbb.bbbbbbb.bbbbbbb.",
              "bbbbbbb.bbbbbbb.bbbbbbb.bbbbbbb.")},
        {"levels 3 and 2 end (S3 E1 B3): full bar, two stopped bars, ticks in columns 2 and 1", 9,
         Rows("bbbbbbb.bbbbbbb.bbbbbbb.........", "bbbbbbb.bbbbbbb.bbbbbbb.........", "bbbbbbb.bbbbbbb.bbbbbbb.........",
              "bbbbbbb.bbbbbbb.bbbbbbb.........", "bbbbbbb.........................", "bbbbbbb.........................",
              "bbbbbbb.........................")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> expected = c.rows;
        if (c.line == 9) expected[11] = "bbbbbbb.#######.#######.........";
        EXPECT_EQ(t.Marks(c.line), expected);
    }

    // Scrolled sideways by 8 pixels, the marks move with the text.
    std::vector<std::string> shifted = t.Marks(2, 8);
    EXPECT_EQ(shifted[0], "bbbbbbb.........................");
    EXPECT_EQ(shifted[4], "#######.........................");
}

TEST(CollapseMarks, AFoldedStartIsCrossedOnItsInnermostBox) {
    TNested t;
    // Fold level 6 (the inner brace of p5), then level 1 at p1.
    TKestoNavigator at(t.pad.get());
    at.SetPos(t.pad->IParList().ParPtr(5)->StartOffset + 2);
    ASSERT_TRUE(t.pad->CollapseSection(at));
    std::vector<std::string> rows = t.Marks(5);
    EXPECT_EQ(rows[4], "bbbbbbb.bbbbbbb.bbbbbbb.#######.");
    EXPECT_EQ(rows[5], "bbbbbbb.bbbbbbb.bbbbbbb.#..#..#.");
    EXPECT_EQ(rows[7], "bbbbbbb.bbbbbbb.bbbbbbb.#######.");
    EXPECT_EQ(rows[10], "bbbbbbb.bbbbbbb.bbbbbbb.#######.");

    at.SetPos(t.pad->IParList().ParPtr(1)->StartOffset + 1);
    ASSERT_TRUE(t.pad->CollapseSection(at));
    rows = t.Marks(1);
    EXPECT_EQ(rows[6], "#..#..#.........................");
    EXPECT_EQ(rows[7], "#######.........................");
}

TEST(CollapseMarks, TheBarTintsWhatLiesUnderIt) {
    TNested t;
    auto bitmap = GraphicsBackend().CreateBitmap(32, kLineHeight);
    bitmap->Canvas().Brush().Color = RGB(0x80, 0xFF, 0x0F);
    bitmap->Canvas().FillRect({0, 0, 32, kLineHeight});
    TVisibleLines line(*t.pad, 6);
    t.handler.DrawCollapseMarks(t.pad.get(), bitmap->Canvas(), 0, kLineHeight, line.Par(), line.Info());
    // Sky blue (A6 CA F0) AND the green under it.
    EXPECT_EQ(bitmap->Pixel(3, 0), RGB(0x80, 0xCA, 0x00));
    EXPECT_EQ(bitmap->Pixel(7, 0), RGB(0x80, 0xFF, 0x0F));
}

TEST(CollapseHover, TheSignBandArmsTheLevelUnderThePointer) {
    TNested t;
    struct TCase {
        std::int32_t x, y, extra;
    } cases[] = {
        // Line 2 (y 32..47, a level-2 block opening inside level 1): the band is rows 4..10.
        {8, 32 + 4, 2},   {14, 32 + 10, 2}, {15, 32 + 7, 2}, {8, 32 + 3, 0}, {8, 32 + 11, 0},
        {3, 32 + 7, 0},   // column 0: level 1 has no sign on this line
        {20, 32 + 7, 0},  // column 2: no level there
        // Line 5 (levels 5 and 6 open past MaxLevels 4): column 3 arms level 5; x 28 is past the band.
        {24, 80 + 7, 5},  {27, 80 + 7, 5},  {28, 80 + 7, 0},
        // Line 1, level 1; a pointer left of the window while captured arms nothing.
        {0, 16 + 7, 1},   {-5, 16 + 7, 0},
        // Line 0 has no level; past the margin nothing is armed.
        {3, 7, 0},        {40, 16 + 7, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " y " << c.y);
        t.MoveTo(c.x, c.y);
        EXPECT_EQ(t.pad->MouseNav().fExtra, c.extra);
        if (c.extra != 0) {
            EXPECT_EQ(ViewOf(*t.pad).CurrentCursor, crCollapse);
        }
    }
}

TEST(CollapseHover, ClicksFoldAndUnfoldAndADoubleClickActsOnce) {
    TNested t;
    const std::int32_t caret = t.pad->SelStart();
    t.MoveTo(3, 16 + 7);  // the sign of level 1
    t.Mouse(WM_LBUTTONDOWN, 3, 16 + 7);
    EXPECT_EQ(t.Hidden(), "..hhhhhhhhh.");
    EXPECT_EQ(t.pad->SelStart(), caret) << "the press is the handler's";
    t.Mouse(WM_LBUTTONUP, 3, 16 + 7);
    // Armed again at once, now to unfold.
    EXPECT_EQ(t.pad->MouseNav().fExtra, -1);
    EXPECT_EQ(ViewOf(*t.pad).CurrentCursor, crExpand);
    // The second half of a double-click is swallowed.
    t.Mouse(WM_LBUTTONDBLCLK, 3, 16 + 7);
    t.Mouse(WM_LBUTTONUP, 3, 16 + 7);
    EXPECT_EQ(t.Hidden(), "..hhhhhhhhh.");
    EXPECT_EQ(t.pad->SelStart(), caret);

    t.MoveTo(3, 16 + 6);
    t.Mouse(WM_LBUTTONDOWN, 3, 16 + 6);
    t.Mouse(WM_LBUTTONUP, 3, 16 + 6);
    EXPECT_EQ(t.Hidden(), "............");
    EXPECT_EQ(t.pad->MouseNav().fExtra, 1);

    // Level 5 from its sign in the last column, and the moves between press and release go
    // nowhere.
    t.MoveTo(25, 80 + 7);
    EXPECT_EQ(t.pad->MouseNav().fExtra, 5);
    t.Mouse(WM_LBUTTONDOWN, 25, 80 + 7);
    t.Mouse(WM_MOUSEMOVE, 200, 100);
    t.Mouse(WM_LBUTTONUP, 200, 100);
    EXPECT_EQ(t.Hidden(), "......hh....");
    EXPECT_EQ(t.pad->SelLength(), 0);
    EXPECT_NO_THROW(t.pad->CheckIntegrity());
}

TEST(CollapseHover, StaticBlocksFoldByTheirSigns) {
    TkpCollapseHandler handler;
    auto pad = test::MakePad(300, 200, 32);
    pad->SetWordWrap(false);
    pad->SetLineHeight(kLineHeight);
    pad->SetCollapseHandler(&handler);
    test::LoadText(*pad, u"a\r\nb\r\nc\r\nd\r\ne");
    pad->MakeCollapsibleBlock(1, 3);
    pad->Perform(WM_MOUSEMOVE, 0, PointParam(3, 16 + 7));
    EXPECT_EQ(pad->MouseNav().fExtra, 1);
    pad->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointParam(3, 16 + 7));
    pad->Perform(WM_LBUTTONUP, 0, PointParam(3, 16 + 7));
    EXPECT_EQ(pad->GetBlocksStates(1), std::vector<bool>{true});
    EXPECT_EQ(pad->VisibleLineCount(), 3);
    pad->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointParam(3, 16 + 7));
    pad->Perform(WM_LBUTTONUP, 0, PointParam(3, 16 + 7));
    EXPECT_EQ(pad->VisibleLineCount(), 5);
    pad->SetCollapseHandler(nullptr);
}

TEST(CollapseHint, TheHiddenParagraphsShowAsPlainTextCappedAtFortyLines) {
    TkpCollapseHandler handler;
    handler.HintCollapsedText = true;
    auto pad = test::MakePad(300, 200, 32);
    pad->SetWordWrap(false);
    pad->SetLineHeight(kLineHeight);
    pad->SetCollapseHandler(&handler);
    std::u16string text = u"head\r\na\r\nb\r\nnext\r\n<b>big</b>";
    for (int i = 0; i < 100; ++i) text += u"\r\nline";
    test::LoadText(*pad, text);
    pad->MakeCollapsibleBlock(0, 2);
    pad->MakeCollapsibleBlock(4, 104);
    pad->CollapseBlock(0, 1);
    pad->CollapseBlock(4, 1);

    pad->Perform(WM_MOUSEMOVE, 0, PointParam(100, 7));
    EXPECT_EQ(pad->Hint(), u"\ra\rb");
    EXPECT_EQ(ViewOf(*pad).CurrentHint, u"\ra\rb");
    pad->Perform(WM_MOUSEMOVE, 0, PointParam(100, 16 + 7));
    EXPECT_EQ(pad->Hint(), u"");
    pad->Perform(WM_MOUSEMOVE, 0, PointParam(100, 32 + 7));
    std::u16string forty;
    for (int i = 0; i < TkpCollapseHandler::kHintPars; ++i) forty += u"\rline";
    EXPECT_EQ(pad->Hint(), forty + u"\r\u2026");
    pad->SetCollapseHandler(nullptr);
}

TEST(CollapseLinks, SeveralControlsShareOneHandlerUntilItGoes) {
    auto handler = std::make_unique<TkpCollapseHandler>();
    auto one = test::MakePad(100, 100, 32), two = test::MakePad(100, 100, 32);
    one->SetCollapseHandler(handler.get());
    two->SetCollapseHandler(handler.get());
    EXPECT_EQ(handler->MemoList(), (std::vector<TKestopad*>{one.get(), two.get()}));

    // Only a change of look repaints, and every linked control.
    for (TKestopad* pad : {one.get(), two.get()}) pad->View()->Update();
    handler->SetMaxLevels(4);
    EXPECT_TRUE(ViewOf(*one).Invalid().IsEmpty());
    handler->BarPen().SetColor(clRed);
    EXPECT_FALSE(ViewOf(*one).Invalid().IsEmpty());
    EXPECT_FALSE(ViewOf(*two).Invalid().IsEmpty());

    handler.reset();
    for (TKestopad* pad : {one.get(), two.get()}) {
        EXPECT_EQ(pad->CollapseHandler(), nullptr);
        for (std::size_t i = 0; i < pad->MsgList().Count(); ++i) EXPECT_EQ(pad->MsgList().Items(i), nullptr);
        pad->Perform(WM_MOUSEMOVE, 0, PointParam(3, 7));  // nobody left to call
    }
}

}  // namespace
}  // namespace kesto
