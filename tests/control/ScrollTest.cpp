// Scrolling: the scroll-bar requests, bringing the caret into view, smooth scrolling, the bars'
// ranges and what the window is asked. Lines are 16 pixels high at font size 10: a blank is
// 4 pixels wide, 'a' 7, 'm' 10; windows are 200 x 200 unless a case says otherwise, so the
// last line of a 100-line text comes up to 1600 - 200 + 3 = 1403.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/HeadlessView.h"
#include "support/PadFixture.h"
#include "support/RecordingListener.h"
#include "support/SteppingClock.h"
#include "support/StoreBuilder.h"
#include "support/StoreInvariants.h"

namespace kesto {
namespace {

// The height LinesPad gives a line unless told otherwise. Expected origins are built from it, and
// dividing an origin by it gives the first line shown: 1403 / 16 = 87.
constexpr std::int32_t kLine = 16;
constexpr std::int32_t kEnd = 1403;  // the last top origin of LinesPad(100)

// Decimal digits are plain ASCII, so widening each char to a UTF-16 unit gives the same text.
std::u16string Number(std::int32_t n) {
    const std::string digits = std::to_string(n);
    return {digits.begin(), digits.end()};
}

// Paragraphs "line 0", "line 1"..., the first one replaced by firstLine when given.
std::unique_ptr<TKestopad> LinesPad(std::int32_t lines, std::u16string firstLine = u"", std::int32_t width = 200,
                                    std::int32_t height = 200, std::int32_t lineHeight = kLine) {
    // ScrollTime is set to 0 here, so pads made by this helper move in one go, and a test that
    // wants an animation has to set a time or pass one to SetTopLeft. Font size and line height
    // are fixed too, because the expected pixel values in the tests rest on them.
    auto pad = test::MakePad(width, height);
    pad->Font().SetSize(10);
    pad->SetLineHeight(lineHeight);
    pad->ScrollTime = 0;
    std::u16string text = firstLine.empty() ? u"line 0" : firstLine;
    for (std::int32_t i = 1; i < lines; ++i) text += u"\r\nline " + Number(i);
    test::LoadText(*pad, text);
    return pad;
}

// One line of 'm's, 100 of them 1000 pixels wide, over 100 lines that do not wrap.
std::unique_ptr<TKestopad> WidePad(std::int32_t ms = 100) {
    // Wrapping has to go off for the width to count: wrapped, 100 'm's of 10 pixels would fold
    // into lines of 20 in a 200-pixel window, and there would be nothing to scroll sideways.
    auto pad = LinesPad(100, std::u16string(static_cast<std::size_t>(ms), u'm'));
    pad->SetWordWrap(false);
    pad->SetScrollBars(ssBoth);
    return pad;
}

// The cast is unchecked. It relies on the pad having been made on the headless platform, whose
// view records the moves, repaints and bar settings that the tests read back.
THeadlessView& ViewOf(TKestopad& pad) { return *static_cast<THeadlessView*>(pad.View()); }

// Gives the text offset where a paragraph begins, ready for SetSelStart. The index counts
// paragraphs, so it equals the line number only while no earlier paragraph wraps or is folded
// away.
std::int32_t StartOfLine(TKestopad& pad, std::int32_t par) { return pad.IParList().ParPtr(par)->StartOffset; }

// A request answered at once: one move of the window's content and a repaint before it returns.
void ExpectImmediateRequest(TKestopad& pad, std::uint32_t message, std::uintptr_t request, std::int32_t before,
                            std::int32_t expected) {
    THeadlessView& view = ViewOf(pad);
    // Paints whatever the setup left pending and drops its recorded moves, so that what is checked
    // below comes from the one request alone.
    view.Update();
    view.Scrolls.clear();
    EXPECT_EQ(pad.Perform(message, request), 0);
    const bool vertical = message == WM_VSCROLL;
    EXPECT_EQ(vertical ? pad.TopOrigin() : pad.LeftOrigin(), expected);
    // A request that cannot move the view must not touch the window's content at all, so no move
    // is recorded, not even one by zero.
    if (expected == before) {
        EXPECT_TRUE(view.Scrolls.empty());
    } else {
        ASSERT_EQ(view.Scrolls.size(), 1u);
        // The content moves against the origin: going from 0 down to 192 shifts the picture by 0 -
        // 192 = -192, that is, upward.
        EXPECT_EQ(vertical ? view.Scrolls[0].DY : view.Scrolls[0].DX, before - expected);
        EXPECT_EQ(view.Scrolls[0].Area, pad.EditRect());
    }
    // Nothing is left to paint, so the strip uncovered by the move was repainted before Perform
    // returned.
    EXPECT_TRUE(view.Invalid().IsEmpty());
    EXPECT_EQ(view.ScrollInfo(vertical ? sbVertical : sbHorizontal).Pos, expected);  // factor 1
}

// One row of the two request tables. The setup runs before the origin is set to "before", because
// options and window size decide which origins are possible.
struct TRequestCase {
    const char* what;
    std::function<void(TKestopad&)> setup;
    std::int32_t before;
    std::uintptr_t request;
    std::int32_t expected;
};

// Stands in where a row needs no setup, so that the loops can call setup without testing for an
// empty function, which would throw.
const auto kNoSetup = [](TKestopad&) {};

// Works on a copy of the set and hands it back through the setter, so the options already on stay
// on.
void SetOption(TKestopad& pad, TKestopadOption option) {
    TKestopadOptions options = pad.Options();
    options.Include(option);
    pad.SetOptions(options);
}

TEST(Scroll, VerticalBarRequests) {
    const auto wholeLines = [](TKestopad& pad) { SetOption(pad, kpoNoFineScroll); };
    // A window lower than one line shows one line: a page is still a line.
    const auto lowWindow = [](TKestopad& pad) { pad.SetBounds(0, 0, 200, 10); };
    const std::vector<TRequestCase> cases = {
        {"line up from part of a line snaps to that line's top", kNoSetup, 25, ScrollRequest(SB_LINEUP), 16},
        {"line up from a line's top goes a line up", kNoSetup, 32, ScrollRequest(SB_LINEUP), 16},
        {"line up at the top stays", kNoSetup, 0, ScrollRequest(SB_LINEUP), 0},
        {"line down goes a line down", kNoSetup, 16, ScrollRequest(SB_LINEDOWN), 32},
        {"line down at the end stays", kNoSetup, kEnd, ScrollRequest(SB_LINEDOWN), kEnd},
        {"line down near the end stops at the end", kNoSetup, kEnd - 5, ScrollRequest(SB_LINEDOWN), kEnd},
        {"page down shows the line that was cut at the bottom on top", kNoSetup, 0, ScrollRequest(SB_PAGEDOWN), 192},
        {"page down stops with the last line at the bottom", kNoSetup, 1300, ScrollRequest(SB_PAGEDOWN), kEnd},
        {"page up keeps two lines of the old view", kNoSetup, 400, ScrollRequest(SB_PAGEUP), 224},
        {"page up stops at the top", kNoSetup, 100, ScrollRequest(SB_PAGEUP), 0},
        {"page down in a window lower than a line", lowWindow, 0, ScrollRequest(SB_PAGEDOWN), 16},
        {"page up in a window lower than a line", lowWindow, 160, ScrollRequest(SB_PAGEUP), 144},
        {"the thumb gives the origin", kNoSetup, 0, ScrollRequest(SB_THUMBTRACK, 500), 500},
        {"the thumb rounds down to a whole line", wholeLines, 0, ScrollRequest(SB_THUMBTRACK, 500), 496},
        {"the thumb rounds up to a whole line", wholeLines, 0, ScrollRequest(SB_THUMBTRACK, 505), 512},
        {"the thumb past the end stops at the end", kNoSetup, 0, ScrollRequest(SB_THUMBTRACK, 3000), kEnd},
        {"with whole lines the end is a line's top", wholeLines, 0, ScrollRequest(SB_THUMBTRACK, 3000), 1408},
        {"the thumb's final position is not acted on", kNoSetup, 100, ScrollRequest(SB_THUMBPOSITION, 300), 100},
        {"top is not acted on", kNoSetup, 100, ScrollRequest(SB_TOP), 100},
        {"bottom is not acted on", kNoSetup, 100, ScrollRequest(SB_BOTTOM), 100},
    };
    for (const TRequestCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto pad = LinesPad(100);
        c.setup(*pad);
        pad->SetTopLeft(c.before, 0, 0);
        // Guards the row itself: a "before" that the control clipped or rounded would make the
        // request start from somewhere else and its expected value meaningless.
        ASSERT_EQ(pad->TopOrigin(), c.before);
        ExpectImmediateRequest(*pad, WM_VSCROLL, c.request, c.before, c.expected);
        EXPECT_EQ(pad->DisplayStartNav().VisibleLineNumber(), c.expected / kLine);
    }
}

TEST(Scroll, HorizontalBarRequests) {
    // The widest line is 1000 pixels in a 200-pixel window: the view goes up to 800. A line
    // step is 200 div 20 + 1 = 11 pixels, a page 200 - 10 = 190.
    const auto slow = [](TKestopad& pad) { pad.ScrollTime = 300; };
    // Steps are clipped, not refused: 795 + 11 = 806 stops at 800, 700 + 190 = 890 does too, and 5
    // - 11 = -6 stops at 0.
    const std::vector<TRequestCase> cases = {
        {"line left", kNoSetup, 100, ScrollRequest(SB_LINELEFT), 89},
        {"line left stops at the left edge", kNoSetup, 5, ScrollRequest(SB_LINELEFT), 0},
        {"line right", kNoSetup, 100, ScrollRequest(SB_LINERIGHT), 111},
        {"line right stops at the widest line's end", kNoSetup, 795, ScrollRequest(SB_LINERIGHT), 800},
        {"line right at the end stays", kNoSetup, 800, ScrollRequest(SB_LINERIGHT), 800},
        {"page left", kNoSetup, 300, ScrollRequest(SB_PAGELEFT), 110},
        {"page left stops at the left edge", kNoSetup, 100, ScrollRequest(SB_PAGELEFT), 0},
        {"page right", kNoSetup, 100, ScrollRequest(SB_PAGERIGHT), 290},
        {"page right stops at the widest line's end", kNoSetup, 700, ScrollRequest(SB_PAGERIGHT), 800},
        {"the thumb goes at once, also with a scroll time", slow, 0, ScrollRequest(SB_THUMBTRACK, 350), 350},
        {"the thumb past the end stops at the end", kNoSetup, 0, ScrollRequest(SB_THUMBTRACK, 5000), 800},
    };
    for (const TRequestCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto pad = WidePad();
        c.setup(*pad);
        // SetTopLeft takes the top first, then the left, then the time, so here the start position
        // goes into the second argument.
        pad->SetTopLeft(0, c.before, 0);
        ASSERT_EQ(pad->LeftOrigin(), c.before);
        ExpectImmediateRequest(*pad, WM_HSCROLL, c.request, c.before, c.expected);
    }
}

TEST(Scroll, RequestsWaitForNoUpdateLock) {
    auto pad = WidePad();
    THeadlessView& view = ViewOf(*pad);
    view.Update();
    const std::size_t paints = view.Paints.size();
    // Requests made under the lock are dropped, not kept for later. Had the page down been
    // replayed at EndUpdate, the one sent afterwards would start from 192 and end at 384 instead
    // of 192.
    pad->BeginUpdate();
    pad->Perform(WM_VSCROLL, ScrollRequest(SB_PAGEDOWN));
    pad->Perform(WM_HSCROLL, ScrollRequest(SB_PAGERIGHT));
    EXPECT_EQ(pad->TopOrigin(), 0);
    EXPECT_EQ(pad->LeftOrigin(), 0);
    EXPECT_TRUE(view.Scrolls.empty());
    EXPECT_EQ(view.Paints.size(), paints);
    pad->EndUpdate();
    pad->Perform(WM_VSCROLL, ScrollRequest(SB_PAGEDOWN));
    EXPECT_EQ(pad->TopOrigin(), 192);
}

// One row for ScrollInView: the origins expected afterwards, and whether the caret must then be on
// screen. The flag is off for rows where the control is meant to leave the view at the left edge
// although the caret lies beyond the right one.
struct TInViewCase {
    const char* what;
    // Makes the control and puts the caret where the case needs it.
    std::function<std::unique_ptr<TKestopad>()> make;
    std::int32_t top, left;
    bool caretInView = true;
};

std::u16string Blanks(std::size_t n) { return std::u16string(n, u' '); }

std::unique_ptr<TKestopad> CaretInLine(const std::u16string& line, std::int32_t caret, bool wrap) {
    auto pad = LinesPad(3, line);
    pad->SetWordWrap(wrap);
    pad->SetSelStart(caret);
    return pad;
}

// Three short lines, the caret 100 columns into the first in virtual blanks.
std::unique_ptr<TKestopad> FarCaretPad(TAlignment alignment, std::int32_t left) {
    auto pad = LinesPad(3, u"ab");
    pad->SetWordWrap(false);
    pad->SetAlignment(alignment);
    SetOption(*pad, kpoKeepColumnPos);
    // Column 100 is past the end of "ab": two letters and 98 blanks that are not in the text. The
    // option set just before lets the caret stay out there, so it has to come first.
    pad->SetSelCol(100);
    pad->SetTopLeft(0, left, 0);
    // Checks the setup: the starting left origin must have been accepted before ScrollInView is
    // tried from it.
    EXPECT_EQ(pad->LeftOrigin(), left);
    return pad;
}

std::unique_ptr<TKestopad> CaretOnLine(std::int32_t line, std::int32_t top, bool wholeLines = false) {
    auto pad = LinesPad(100);
    if (wholeLines) SetOption(*pad, kpoNoFineScroll);
    // The view is placed before the caret is, so the caret can end up above, below or inside the
    // part shown, as the row asks.
    pad->SetTopLeft(top, 0, 0);
    pad->SetSelStart(StartOfLine(*pad, line));
    return pad;
}

TEST(Scroll, ScrollInView) {
    // Sideways the view moves in steps of five blanks, 20 pixels, until the caret is inside. From
    // 212 one step leaves it at 192. From 247 two steps would leave it at 207, so three are
    // needed, giving 60. For the centred text 499 - 280 = 219 is still outside, and 300 puts it at
    // 199. Going down, the caret's line ends one pixel above the bottom: 21 * 16 - 200 + 1 = 137,
    // or 144 when rounded up to whole lines.
    const std::vector<TInViewCase> cases = {
        // After 53 blanks the caret stands at 212, three blanks past the edge.
        {"a caret three blanks past the right edge scrolls right by five blanks",
         [] { return CaretInLine(Blanks(60) + u"a", 53, false); }, 0, 20},
        {"a caret left of the edge scrolls left in steps of five blanks",
         [] {
             auto pad = CaretInLine(Blanks(100) + u"a", 15, false);  // at 60, -40 on screen
             pad->SetTopLeft(0, 100, 0);
             return pad;
         },
         0, 40},
        // Blanks that end a paragraph never wrap: after 'a' and 60 of them the caret is at 247.
        {"wrapping at the window's width never scrolls sideways", [] { return CaretInLine(u"a" + Blanks(60), 61, true); },
         0, 0, false},
        {"wrapping at a width beyond the window's scrolls sideways",
         [] {
             auto pad = CaretInLine(u"a" + Blanks(60), 61, true);
             pad->SetColumnWrap(-400);
             pad->SetSelStart(61);
             return pad;
         },
         0, 60},
        {"a caret above the top brings its line to the top", [] { return CaretOnLine(10, 400); }, 160, 0},
        {"a caret below the bottom comes up to just above the bottom edge", [] { return CaretOnLine(20, 0); }, 137, 0},
        {"with whole lines it comes up by whole lines", [] { return CaretOnLine(20, 0, true); }, 144, 0},
        {"a caret on the last line leaves room below it", [] { return CaretOnLine(99, 0); }, kEnd, 0},
        {"a caret on screen moves nothing", [] { return CaretOnLine(10, 100); }, 100, 0},
        {"right-aligned text shown from its left edge stays so", [] { return FarCaretPad(taRightJustify, 0); }, 0, 0,
         false},
        // Centred "ab" starts at 93; 98 virtual blanks later the caret is at 499, 459 on screen.
        {"centred text already scrolled follows the caret", [] { return FarCaretPad(taCenter, 40); }, 0, 300},
    };
    for (const TInViewCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto pad = c.make();
        pad->ScrollInView();
        EXPECT_EQ(pad->TopOrigin(), c.top);
        EXPECT_EQ(pad->LeftOrigin(), c.left);
        if (c.caretInView) {
            EXPECT_GE(pad->CaretX(), 0);
            EXPECT_LT(pad->CaretX(), 200);
            EXPECT_GE(pad->CaretY(), 0);
            // The caret is one line high, so a top of at most 200 - 16 = 184 means its whole line
            // is visible.
            EXPECT_LE(pad->CaretY(), 200 - kLine);
        }
    }
}

TEST(Scroll, ScrollInViewUnfoldsTheBlocksHidingTheCaret) {
    auto pad = LinesPad(100);
    TParagraphsList& list = pad->IParList();
    // The blocks are nested, 45 to 60 inside 40 to 70, and the inner one is folded first. A folded
    // block keeps its first paragraph, so the outer one hides 41 to 70, 30 paragraphs, and 70 of
    // 100 lines remain. Paragraph 50 lies in both, so opening only one of them would leave it
    // hidden.
    list.MakeCollapsibleBlock(40, 70);
    list.MakeCollapsibleBlock(45, 60);
    list.CollapseExpandBlock(45, 2, true);
    list.CollapseExpandBlock(40, 1, true);
    pad->UpdateAfterChange();
    ASSERT_EQ(pad->VisibleLineCount(), 70);
    pad->SetSelStart(StartOfLine(*pad, 50));
    ASSERT_TRUE(pad->CurrentPosNav().Par()->ParState.Contains(kppHidden));

    pad->ScrollInView();
    EXPECT_STORE_OK(list);
    EXPECT_EQ(pad->VisibleLineCount(), 100);
    EXPECT_FALSE(pad->CurrentPosNav().Par()->ParState.Contains(kppHidden));
    EXPECT_EQ(pad->TopOrigin(), 51 * kLine - 200 + 1);
    EXPECT_EQ(pad->CaretY(), 50 * kLine - pad->TopOrigin());
}

using test::TListener;

TEST(Scroll, EventsTellWhichOriginMoved) {
    auto pad = WidePad();
    std::vector<std::string> fired;
    pad->OnHScroll = [&](TComponent*) { fired.push_back("H"); };
    pad->OnVScroll = [&](TComponent*) { fired.push_back("V"); };
    TListener listener;
    pad->NotifyList().Add(&listener);
    THeadlessView& view = ViewOf(*pad);
    view.Scrolls.clear();

    // A move that ends where it began is silent, even with a scroll time: no event, no
    // notification, no content move. The second call gets there by clipping -50 to 0.
    pad->SetTopLeft(0, 0, 300);
    pad->SetTopLeft(-50, -50, 0);  // outside the range: the same origins
    EXPECT_TRUE(fired.empty());
    EXPECT_TRUE(listener.seen.empty());
    EXPECT_TRUE(view.Scrolls.empty());

    pad->SetTopOrigin(48);
    EXPECT_EQ(fired, std::vector<std::string>{"V"});
    ASSERT_EQ(listener.seen.size(), 1u);
    EXPECT_EQ(listener.seen[0], TkpEvents{kpeVScroll});

    // Both origins change in one call: each event fires once, the horizontal one first, while
    // listeners get a single notification with both flags and the window a single diagonal move.
    // The top goes from 48 to 16, so the content comes down by 32.
    pad->SetTopLeft(16, 30, 0);
    EXPECT_EQ(fired, (std::vector<std::string>{"V", "H", "V"}));
    ASSERT_EQ(listener.seen.size(), 2u);
    EXPECT_EQ(listener.seen[1], (TkpEvents{kpeVScroll, kpeHScroll}));
    ASSERT_EQ(view.Scrolls.size(), 2u);
    EXPECT_EQ(view.Scrolls[1].DX, -30);
    EXPECT_EQ(view.Scrolls[1].DY, 32);
    // The listener is a local that is destroyed before the pad, so it has to leave the list first.
    pad->NotifyList().Remove(&listener);
}

TEST(Scroll, FarMovesRepaintInsteadOfMovingContent) {
    auto pad = LinesPad(3000);
    THeadlessView& view = ViewOf(*pad);
    view.Update();
    // The text is 3000 * 16 = 48000 pixels high, so 40000 is a valid origin. The move is longer
    // than 32767, so the whole edit area is invalidated instead. The way back below is exactly
    // 32767 long, the longest distance still done as a move.
    pad->SetTopOrigin(40000);  // beyond what one move of the window's content may take
    EXPECT_TRUE(view.Scrolls.empty());
    EXPECT_EQ(view.Invalid(), pad->EditRect());
    pad->SetTopOrigin(40000 - 32767);
    ASSERT_EQ(view.Scrolls.size(), 1u);
    EXPECT_EQ(view.Scrolls[0].DY, 32767);
}

TEST(Scroll, FirstVisibleLine) {
    auto pad = LinesPad(100);
    pad->SetFirstVisibleLine(10);
    EXPECT_EQ(pad->TopOrigin(), 160);
    EXPECT_EQ(pad->FirstVisibleLine(), 10);
    pad->SetFirstVisibleLine(99);  // the text's end stays at the bottom
    EXPECT_EQ(pad->TopOrigin(), kEnd);
    EXPECT_EQ(pad->FirstVisibleLine(), kEnd / kLine);
}

// What a smooth scroll showed at each of its steps.
struct TStep {
    std::int32_t top, left;
    std::uint32_t tick;
};

// A positive scrollTime eases in, a negative one runs at an even speed for the same number of
// milliseconds. A fromTop of -1 stands for the end of the text just as toTop does.
struct TSmoothCase {
    const char* what;
    std::function<std::unique_ptr<TKestopad>()> make;
    std::int32_t scrollTime;
    std::int32_t fromTop, fromLeft, toTop, toLeft;  // toTop -1: the end of the text
    std::uint32_t paintMs = 0;                      // how long each repaint takes
};

// Over 300 ms the product reaches 300 * 1.2e9 = 3.6e11, so a position computed in 32 bits would
// wrap and jump about, which the step checks below would catch.
std::unique_ptr<TKestopad> HugePad() {
    // 1.2e9 pixels of text: the time passed times the distance does not fit 32 bits.
    return LinesPad(20000, u"", 60, 200, 60000);
}

// Each step must come strictly nearer to the target without passing it, in either direction, and
// an axis that has arrived must stay put. Going from 100 toward 0, a step to 60 gives before =
// -100 and after = -60, which passes. A step to 100 or to -5 fails.
void ExpectCloser(std::int32_t previous, std::int32_t now, std::int32_t target, const char* which, std::size_t step) {
    if (previous == target) {
        EXPECT_EQ(now, target) << which << " moved again at step " << step;
        return;
    }
    const std::int64_t before = std::int64_t{target} - previous, after = std::int64_t{target} - now;
    EXPECT_TRUE(before > 0 ? after >= 0 && after < before : after <= 0 && after > before)
        << which << " from " << previous << " to " << now << " toward " << target << " at step " << step;
}

TEST(Scroll, SmoothScrollStepsTowardTheTargetWithinItsTime) {
    const std::vector<TSmoothCase> cases = {
        {"easing in down the text", [] { return LinesPad(100); }, 300, 0, 0, kEnd, 0},
        {"at an even speed up the text", [] { return LinesPad(100); }, -300, kEnd, 0, 0, 0},
        {"easing in down and sideways", [] { return WidePad(); }, 300, 0, 800, 700, 0},
        {"at an even speed up and sideways", [] { return WidePad(); }, -300, 700, 0, 0, 800},
        {"easing in over a long jump", HugePad, 300, 0, 0, -1, 0, 3},
        {"at an even speed over a long jump", HugePad, -300, 0, 0, -1, 0, 3},
        {"at an even speed back from a long jump", HugePad, -300, -1, 0, 0, 0, 3},
    };
    for (const TSmoothCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto pad = c.make();
        // Computed from the pad and not from a constant, as the row may use another line height:
        // HugePad ends at 1.2e9 - 200 + 3.
        const std::int32_t end = pad->VisibleLineCount() * pad->LineHeightRT() - 200 + 3;
        const std::int32_t fromTop = c.fromTop < 0 ? end : c.fromTop, toTop = c.toTop < 0 ? end : c.toTop;
        pad->SetTopLeft(fromTop, c.fromLeft, 0);
        ASSERT_EQ(pad->TopOrigin(), fromTop);
        ASSERT_EQ(pad->LeftOrigin(), c.fromLeft);

        test::TSteppingClock clock;
        std::vector<TStep> steps;
        TListener painter;
        // Called for the pad's messages. Only a WM_PAINT counts as a step, since that is when an
        // origin really gets shown. The clock moves on after the step is recorded, so a slow
        // repaint delays the next step and not the one just noted.
        painter.onNotify = [&](TkpEvents events) {
            if (!events.Contains(kpeMessage) || pad->WinMsg.Msg != WM_PAINT) return;
            steps.push_back({pad->TopOrigin(), pad->LeftOrigin(), clock.Last()});
            clock.Advance(c.paintMs);
        };
        pad->MsgList().Add(&painter);
        const std::uint32_t start = clock.Last() + 1;  // the first tick the scroll reads
        pad->SetTopLeft(toTop, c.toLeft, c.scrollTime);
        pad->MsgList().Remove(&painter);

        EXPECT_EQ(pad->TopOrigin(), toTop);
        EXPECT_EQ(pad->LeftOrigin(), c.toLeft);
        // More than ten repaints prove that the move was animated. Stopping here also keeps back()
        // below from being called on an empty list.
        ASSERT_GT(steps.size(), 10u);
        EXPECT_EQ(steps.back().top, toTop);
        EXPECT_EQ(steps.back().left, c.toLeft);
        // Within the time, or the one step that a slow repaint made late.
        EXPECT_LE(steps.back().tick - start, static_cast<std::uint32_t>(std::abs(c.scrollTime)) + c.paintMs);
        // The first step is measured against the starting position, so it must already have moved
        // and come later than the scroll's first tick.
        TStep previous{fromTop, c.fromLeft, start};
        for (std::size_t i = 0; i < steps.size(); ++i) {
            ExpectCloser(previous.top, steps[i].top, toTop, "top", i);
            ExpectCloser(previous.left, steps[i].left, c.toLeft, "left", i);
            EXPECT_GT(steps[i].tick, previous.tick);
            previous = steps[i];
        }
        EXPECT_EQ(pad->DisplayStartNav().VisibleLineNumber(), toTop / pad->LineHeightRT());
    }
}

TEST(Scroll, RepeatedUserScrollsGoAtOnce) {
    auto pad = LinesPad(100);
    // LinesPad has turned animation off, so it is switched on again here for the bar requests and
    // for SetTopOrigin.
    pad->ScrollTime = 300;
    THeadlessView& view = ViewOf(*pad);
    test::TSteppingClock clock;
    pad->Perform(WM_SETFOCUS);
    // The caret keeps out of the way while the text slides.
    int paintsWithCaret = 0;
    TListener painter;
    painter.onNotify = [&](TkpEvents events) {
        if (events.Contains(kpeMessage) && pad->WinMsg.Msg == WM_PAINT && view.Caret.Shown) ++paintsWithCaret;
    };
    pad->MsgList().Add(&painter);
    // Returns how many times the content was moved for one page down: one means at once, more
    // means animated.
    const auto pageDown = [&] {
        view.Scrolls.clear();
        pad->Perform(WM_VSCROLL, ScrollRequest(SB_PAGEDOWN));
        return view.Scrolls.size();
    };
    EXPECT_GT(pageDown(), 1u);  // animated
    EXPECT_EQ(pad->TopOrigin(), 192);
    EXPECT_EQ(paintsWithCaret, 0);
    EXPECT_TRUE(view.Caret.Shown);
    EXPECT_EQ(view.Caret.Y, -192);
    EXPECT_EQ(pageDown(), 1u);  // right after the first: at once
    EXPECT_EQ(pad->TopOrigin(), 384);
    clock.Advance(201);
    EXPECT_GT(pageDown(), 1u);  // a pause long enough: animated again
    EXPECT_EQ(pad->TopOrigin(), 576);
    // The program's own scrolls keep their time.
    view.Scrolls.clear();
    // This comes right after an animated page down and is animated nonetheless: the shortcut for
    // quick repeats holds for the user's requests, not for origins set by the program.
    pad->SetTopOrigin(0);
    EXPECT_GT(view.Scrolls.size(), 1u);
    pad->MsgList().Remove(&painter);
}

TEST(Scroll, BarsOfALongText) {
    // 5000 lines of 16 pixels: 80000 pixels at 3 a unit; the first line 7000 'm's, 70000 pixels.
    auto pad = LinesPad(5000, std::u16string(7000, u'm'));
    pad->SetWordWrap(false);
    pad->SetScrollBars(ssBoth);
    THeadlessView& view = ViewOf(*pad);
    EXPECT_TRUE(view.HorizontalBar);
    EXPECT_TRUE(view.VerticalBar);
    // The fields are lowest position, highest position, page and current position. All are in
    // units of 3 pixels and rounded down: the range is 80000 / 3 = 26666 and the page 197 / 3 =
    // 65.
    EXPECT_EQ(view.ScrollInfo(sbVertical), (TScrollInfo{0, 80000 / 3, (200 - 3) / 3, 0}));
    EXPECT_EQ(view.ScrollInfo(sbHorizontal), (TScrollInfo{0, (70000 - 200) / 3 + 200 / 3 - 1, 200 / 3, 0}));

    pad->SetTopLeft(3000, 600, 0);
    EXPECT_EQ(view.ScrollInfo(sbVertical).Pos, 1000);
    EXPECT_EQ(view.ScrollInfo(sbHorizontal).Pos, 200);
    pad->Perform(WM_VSCROLL, ScrollRequest(SB_THUMBTRACK, 2000));
    pad->Perform(WM_HSCROLL, ScrollRequest(SB_THUMBTRACK, 1000));
    EXPECT_EQ(pad->TopOrigin(), 6000);
    EXPECT_EQ(pad->LeftOrigin(), 3000);
    // The thumb at the far end reaches the end of the text and of the widest line.
    const TScrollInfo v = view.ScrollInfo(sbVertical), h = view.ScrollInfo(sbHorizontal);
    // The highest position a thumb can reach is Max - Page + 1. Vertically that is 26666 - 65 + 1
    // = 26602, times 3 is 79806, clipped to 79803. Horizontally it is 23331 - 66 + 1 = 23266,
    // times 3 is 69798, two pixels short of 69800, hence the looser check.
    pad->Perform(WM_VSCROLL, ScrollRequest(SB_THUMBTRACK, v.Max - v.Page + 1));
    pad->Perform(WM_HSCROLL, ScrollRequest(SB_THUMBTRACK, h.Max - h.Page + 1));
    EXPECT_EQ(pad->TopOrigin(), 80000 - 200 + 3);
    EXPECT_GT(pad->LeftOrigin(), 70000 - 200 - 3);  // within a unit of 3 pixels

    // An edit that changes neither range nor origin leaves the bars alone.
    const int redraws = view.BarRedraws;
    pad->SetSelStart(StartOfLine(*pad, 4990));
    pad->SetSelText(u"x");
    EXPECT_EQ(view.BarRedraws, redraws);
}

TEST(Scroll, BarsWithNothingToScroll) {
    struct TCase {
        const char* what;
        std::function<void(TKestopad&)> setup;
        TScrollInfo vertical, horizontal;
    };
    // Sideways a page of 200 covers the range 0 to 199 completely, so there is nothing to scroll.
    // With a maximum of 200 the range is one unit longer than the page, so the thumb keeps one
    // position to move to. The three lines are only 48 pixels high, which is why the vertical
    // minimum applies.
    const std::vector<TCase> cases = {
        // The vertical range is at least the client height less a line, the page the height less 3.
        {"a short text", kNoSetup, {0, 200 - kLine - 1, 197, 0}, {0, 199, 200, 0}},
        {"without automatic bars the ranges keep one unit more", [](TKestopad& pad) {
             TKestopadOptions options = pad.Options();
             options.Exclude(kpoAutoScrollBars);
             pad.SetOptions(options);
         },
         {0, 200 - kLine, 197, 0}, {0, 200, 200, 0}},
        {"centred text", [](TKestopad& pad) {
             pad.SetWordWrap(false);
             pad.SetAlignment(taCenter);
         },
         {0, 200 - kLine - 1, 197, 0}, {0, 200, 200, 0}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto pad = LinesPad(3);
        pad->SetScrollBars(ssBoth);
        c.setup(*pad);
        EXPECT_EQ(ViewOf(*pad).ScrollInfo(sbVertical), c.vertical);
        EXPECT_EQ(ViewOf(*pad).ScrollInfo(sbHorizontal), c.horizontal);
    }
}

TEST(Scroll, RemovingTheWidestLineNarrowsTheRange) {
    auto pad = WidePad(50);  // 500 pixels
    THeadlessView& view = ViewOf(*pad);
    // The part that can be scrolled, 500 - 200 = 300, plus a page, less one because the range
    // includes its last position.
    EXPECT_EQ(view.ScrollInfo(sbHorizontal).Max, 300 + 200 - 1);
    pad->SetTopLeft(0, 300, 0);
    pad->SetSelStart(0);
    pad->SetSelLength(50);
    pad->SetSelText(u"");
    // Without the 'm's the widest line fits the window, so the range shrinks to one page and the
    // left origin falls from 300 back to 0.
    EXPECT_EQ(view.ScrollInfo(sbHorizontal).Max, 199);
    EXPECT_EQ(pad->LeftOrigin(), 0);
}

TEST(Scroll, ALayoutThatShortensTheTextBringsTheViewBack) {
    // 99 short lines, then 'm's that wrap to 20 lines of 20 each: 119 lines, 100 unwrapped.
    auto pad = LinesPad(99);
    // The paragraphs run from 0 to 98, so setting number 99 adds one at the end, as the count of
    // 119 confirms.
    pad->SetParText(99, std::u16string(400, u'm'));
    ASSERT_EQ(pad->VisibleLineCount(), 119);
    // One past the last line, clipped to 1904 - 200 + 3 = 1707. That origin no longer exists once
    // unwrapping has left 100 lines, so the layout itself has to pull the view back to 1403, with
    // one event.
    pad->SetTopLeft(119 * kLine, 0, 0);
    ASSERT_EQ(pad->TopOrigin(), 119 * kLine - 200 + 3);
    int vertical = 0;
    pad->OnVScroll = [&](TComponent*) { ++vertical; };
    pad->SetWordWrap(false);
    EXPECT_EQ(pad->TopOrigin(), kEnd);
    EXPECT_EQ(vertical, 1);
    EXPECT_EQ(ViewOf(*pad).ScrollInfo(sbVertical).Pos, kEnd);

    // Settings that put the view back to the left edge move the thumb with it.
    pad->SetScrollBars(ssBoth);
    pad->SetTopLeft(kEnd, 300, 0);
    pad->SetJustified(true);
    EXPECT_EQ(pad->LeftOrigin(), 0);
    EXPECT_EQ(ViewOf(*pad).ScrollInfo(sbHorizontal).Pos, 0);
}

TEST(Scroll, ResizingKeepsTheViewInRange) {
    auto pad = WidePad();
    pad->SetTopLeft(kEnd, 800, 0);
    int vertical = 0, horizontal = 0;
    pad->OnVScroll = [&](TComponent*) { ++vertical; };
    pad->OnHScroll = [&](TComponent*) { ++horizontal; };
    // A larger window lowers the last origins to 1203 and 600, both below the current ones, so the
    // view is pulled back on both axes and each event fires once. Shrinking again raises the
    // limits, so the origins stay valid and nothing fires.
    pad->SetBounds(0, 0, 400, 400);
    EXPECT_EQ(pad->TopOrigin(), 1600 - 400 + 3);
    EXPECT_EQ(pad->LeftOrigin(), 1000 - 400);
    EXPECT_EQ(vertical, 1);
    EXPECT_EQ(horizontal, 1);
    EXPECT_EQ(ViewOf(*pad).ScrollInfo(sbVertical), (TScrollInfo{0, 1600, 397, 1600 - 400 + 3}));
    pad->SetBounds(0, 0, 200, 200);  // smaller: nothing to bring back
    EXPECT_EQ(vertical, 1);
    EXPECT_EQ(horizontal, 1);
}

TEST(Scroll, TheFrameChangesInPlace) {
    auto pad = LinesPad(100);
    THeadlessView& view = ViewOf(*pad);
    EXPECT_TRUE(view.VerticalBar);
    EXPECT_FALSE(view.HorizontalBar);
    EXPECT_TRUE(view.Border);
    pad->SetTopOrigin(300);
    // Bars and border change on the existing window: its address stays the same, and the top
    // origin survives even though the vertical bar goes away.
    pad->SetScrollBars(ssHorizontal);
    pad->SetBorderStyle(bsNone);
    EXPECT_EQ(pad->View(), &view);  // the same window
    EXPECT_FALSE(view.VerticalBar);
    EXPECT_TRUE(view.HorizontalBar);
    EXPECT_FALSE(view.Border);
    EXPECT_EQ(pad->TopOrigin(), 300);
}

}  // namespace
}  // namespace kesto
