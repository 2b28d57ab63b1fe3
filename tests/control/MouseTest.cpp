// The mouse: clicks, selecting by dragging, words, margin lines, column blocks, dragging the
// selection, the wheel, automatic scrolling, pointer shapes and context clicks. Font size 10,
// lines 16 pixels high, a left margin of 8 pixels (its selection zone is x < 6); pointer x
// values come from the control's own display x of a position.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "control/ClipboardFormats.h"
#include "platform/headless/HeadlessView.h"
#include "support/PadFixture.h"
#include "support/RecordingListener.h"

namespace kesto {
namespace {

constexpr std::int32_t kLine = 16;

// The pad for these tests. Font size, line height and the 8 pixel left margin are all set before
// the text is loaded, and the pixel values written out in the tests depend on them. Tests change
// width and height only where the window's edge matters.
std::unique_ptr<TKestopad> MousePad(std::u16string_view text, std::int32_t width = 200, std::int32_t height = 200) {
    auto pad = test::MakePad(width, height, 8);
    pad->Font().SetSize(10);
    pad->SetLineHeight(kLine);
    pad->ScrollTime = 0;
    test::LoadText(*pad, text);
    return pad;
}

std::u16string Lines(std::int32_t count) {
    std::u16string text = u"line 0";
    for (std::int32_t i = 1; i < count; ++i) {
        const std::string n = std::to_string(i);
        text += u"\r\nline " + std::u16string(n.begin(), n.end());
    }
    return text;
}

// The cast is unchecked: it relies on MakePad giving the control a headless view. Through it the
// tests read what the control asked of its window, such as cursor, capture, timers and caret.
THeadlessView& ViewOf(TKestopad& pad) { return *static_cast<THeadlessView*>(pad.View()); }

// A point just right of the boundary before position p, halfway down its line.
TPoint PointAt(TKestopad& pad, std::int32_t p) {
    TKestoNavigator nav(&pad);
    nav.SetPos(p);
    return {nav.DisplayX() + 1, nav.VisibleLineNumber() * kLine - pad.TopOrigin() + kLine / 2};
}

// Goes straight to the control's message entry, so all handlers have run when it returns. The
// flags are the MK_ bits of a Windows mouse message; these know Shift and Ctrl but not Alt, which
// is why tests with Alt use THeldKeys.
void Send(TKestopad& pad, std::uint32_t msg, std::uintptr_t flags, TPoint at) {
    pad.Perform(msg, flags, PointParam(at.X, at.Y));
}
void Press(TKestopad& pad, TPoint at, std::uintptr_t flags = 0) { Send(pad, WM_LBUTTONDOWN, MK_LBUTTON | flags, at); }
// The MK_LBUTTON bit is what tells a drag from Hover, which sends the same message with no flags.
// The control takes a move without the bit as a sign that the button is up.
void Drag(TKestopad& pad, TPoint at, std::uintptr_t flags = 0) { Send(pad, WM_MOUSEMOVE, MK_LBUTTON | flags, at); }
// No MK_LBUTTON here: the flags of a button-up message describe the state after the release.
void Release(TKestopad& pad, TPoint at, std::uintptr_t flags = 0) { Send(pad, WM_LBUTTONUP, flags, at); }
void Hover(TKestopad& pad, TPoint at) { Send(pad, WM_MOUSEMOVE, 0, at); }
void Click(TKestopad& pad, TPoint at, std::uintptr_t flags = 0) {
    Press(pad, at, flags);
    Release(pad, at, flags);
}
// Windows sends the second press of a double-click as a message of its own after a complete first
// click. The button is still down on return, so callers can go on dragging and have to send the
// Release themselves.
void DoubleClick(TKestopad& pad, TPoint at) {
    Click(pad, at);
    Send(pad, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
}

// The selection's ends and where the caret stands.
struct TSel {
    // Positions in the text, with stop exclusive. The caret shows the direction: {5, 10, 10} was
    // extended forward, {2, 5, 2} backward, and three equal values mean a bare caret.
    std::int32_t start, stop, caret;
    friend bool operator==(const TSel&, const TSel&) = default;
    // Found by gtest through argument-dependent lookup, so a failed comparison prints the three
    // numbers instead of raw bytes.
    friend std::ostream& operator<<(std::ostream& os, const TSel& s) {
        return os << "[" << s.start << ", " << s.stop << ") caret " << s.caret;
    }
};
// The third value comes from SelStart(), which reports the caret and not the lower end: after
// dragging from 5 to 10 it gives 10, while SelStartNav() stands at 5.
TSel SelOf(TKestopad& pad) { return {pad.SelStartNav().Pos(), pad.SelStopNav().Pos(), pad.SelStart()}; }

// Modifier keys held while a case runs.
struct THeldKeys {
    explicit THeldKeys(TShiftState keys) { SetKeyboardState(keys); }
    ~THeldKeys() { SetKeyboardState({}); }
};

TEST(Mouse, ClicksPlaceTheCaret) {
    // "mmmm mm" / "mm" / "mmm": positions 0..7, 9..11, 13..16.
    const std::u16string text = u"mmmm mm\r\nmm\r\nmmm";
    struct TCase {
        const char* name;
        std::int32_t caretBefore;
        // The extra -1 lets position 0 be written too, as x = -1. For example {-11, 0} stands for
        // position 10, the second character of the second line; y is then ignored.
        TPoint at;  // x < 0: the point at position -x - 1
        std::uintptr_t flags;
        TSel expected;
    } cases[] = {
        {"on a character", 0, {-3, 0}, 0, {2, 2, 2}},
        {"on the second line", 0, {-11, 0}, 0, {10, 10, 10}},
        {"right of a line's end", 0, {190, 24}, 0, {11, 11, 11}},
        {"below the last line", 0, {20, 150}, 0, {16, 16, 16}},
        {"left of the text, no line selection there", 0, {7, 8}, 0, {0, 0, 0}},
        {"shift extends forward", 2, {-11, 0}, MK_SHIFT, {2, 10, 10}},
        {"shift extends backward", 10, {-2, 0}, MK_SHIFT, {1, 10, 1}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto pad = MousePad(text);
        // Also sets the anchor for the Shift cases: from 10, a Shift click at 1 selects 1..10 with
        // the caret at 1.
        pad->SetSelStart(c.caretBefore);
        const TPoint at = c.at.X < 0 ? PointAt(*pad, -c.at.X - 1) : c.at;
        Click(*pad, at, c.flags);
        EXPECT_EQ(SelOf(*pad), c.expected);
        // The press asks for the focus once, and the release must not ask again.
        EXPECT_EQ(ViewOf(*pad).FocusRequests, 1);
    }
}

// Clicks two blanks beyond the end of "mm". The caret's text position is 2 in all cases; the
// distance beyond the end is kept apart from it in ExtraCols, one blank for each column, and the
// text itself does not grow.
TEST(Mouse, ClickPastALineEndKeepsTheColumnWhereAsked) {
    struct TCase {
        const char* name;
        bool keepColumn, wordWrap;
        std::u16string extra;
    } cases[] = {
        {"keeping the column", true, false, u"  "},
        {"not asked", false, false, u""},
        {"wrapped lines have no columns beyond", true, true, u""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto pad = MousePad(u"mm\r\nmmmm");
        pad->SetWordWrap(c.wordWrap);
        if (c.keepColumn) pad->SetOptions(pad->Options() + TKestopadOptions{kpoKeepColumnPos});
        const TPoint end = PointAt(*pad, 2);
        // PointAt already stands one pixel past the end, so two blank widths and one more pixel
        // land just inside the column after the second blank, which must give exactly two extra
        // columns.
        Click(*pad, {end.X + 2 * pad->SpaceWidth() + 1, end.Y});
        EXPECT_EQ(SelOf(*pad), (TSel{2, 2, 2}));
        EXPECT_EQ(pad->ExtraCols(), c.extra);
    }
}

// The second Shift click must measure from the caret's place before the first one. The first
// selects 5..14; the second, at 1, gives 1..5. Had the anchor moved along to 14, the result would
// be 1..14.
TEST(Mouse, ShiftClickKeepsTheAnchorOfAnEarlierExtension) {
    auto pad = MousePad(u"mmmm mm\r\nmm\r\nmmm");
    pad->SetSelStart(5);
    Click(*pad, PointAt(*pad, 14), MK_SHIFT);
    Click(*pad, PointAt(*pad, 1), MK_SHIFT);
    EXPECT_EQ(SelOf(*pad), (TSel{1, 5, 1}));
}

TEST(Mouse, DraggingSelectsWithTheMouseCaptured) {
    auto pad = MousePad(u"mmmm mm\r\nmm\r\nmmm");
    EXPECT_FALSE(pad->MouseIsDown());
    // With nothing selected a press sets the anchor, here 5, and each later move selects between
    // it and the pointer. Going from 10 back to 2 must swap the ends, giving 2..5 with the caret
    // at 2.
    Press(*pad, PointAt(*pad, 5));
    EXPECT_TRUE(ViewOf(*pad).Captured());
    EXPECT_TRUE(pad->MouseIsDown());
    EXPECT_FALSE(pad->DraggingSelection());  // selecting, not dragging the selection
    Drag(*pad, PointAt(*pad, 10));
    EXPECT_EQ(SelOf(*pad), (TSel{5, 10, 10}));
    Drag(*pad, PointAt(*pad, 2));
    EXPECT_EQ(SelOf(*pad), (TSel{2, 5, 2}));
    // Three lines of 16 pixels end at y = 48, so y = 190 is inside the 200 pixel window but below
    // the text. It counts as the end of the text, 16, whatever x is.
    Drag(*pad, {30, 190});  // below the text: to its end
    EXPECT_EQ(SelOf(*pad), (TSel{5, 16, 16}));
    Release(*pad, {30, 190});
    EXPECT_FALSE(ViewOf(*pad).Captured());
    EXPECT_FALSE(pad->MouseIsDown());
    // Moving with the button up selects nothing more.
    Hover(*pad, PointAt(*pad, 1));
    EXPECT_EQ(SelOf(*pad), (TSel{5, 16, 16}));
    pad->CheckIntegrity();
}

TEST(Mouse, AfterMouseDownComesLastWithTheSelectionDone) {
    auto pad = MousePad(u"mmmm mm");
    std::vector<std::int32_t> seen;
    // Records the caret as the handler sees it, or -1 for a button other than the left. The 3 in
    // the result proves that the press had already moved the caret from 0 when the event came.
    pad->OnAfterMouseDown = [&](TComponent*, TMouseButton button, TShiftState, std::int32_t, std::int32_t) {
        seen.push_back(button == mbLeft ? pad->SelStart() : -1);
    };
    Click(*pad, PointAt(*pad, 3));
    Send(*pad, WM_RBUTTONDOWN, MK_RBUTTON, PointAt(*pad, 5));
    EXPECT_EQ(seen, (std::vector<std::int32_t>{3, -1}));
    EXPECT_EQ(pad->SelStart(), 3);  // the right button does not move the caret
}

TEST(Mouse, DisplayOnlyNeitherMovesTheCaretNorSelectsButClicksAndTheWheelWork) {
    auto pad = MousePad(u"one begin two\r\n" + Lines(40));
    pad->Keywords().AddKeyWord(u"begin", {woWholeWordsOnly}, 0, 7, 0, clNone, clNone);
    pad->ReApplyKeywords();
    pad->SetDisplayOnly(true);
    std::vector<std::int32_t> contexts;
    pad->OnContext = [&](TComponent*, std::int32_t context, std::int32_t, std::int32_t) { contexts.push_back(context); };
    // The drag ends on the keyword but is not a click. Since contexts holds a single 7 after the
    // Click below, the release of this drag must have raised none.
    Press(*pad, PointAt(*pad, 3));
    Drag(*pad, PointAt(*pad, 6));
    Release(*pad, PointAt(*pad, 6));
    EXPECT_EQ(SelOf(*pad), (TSel{0, 0, 0}));
    Click(*pad, PointAt(*pad, 6));
    EXPECT_EQ(contexts, std::vector<std::int32_t>{7});
    // One notch down, -120, scrolls by the system's line count. The 3 expected here is the value
    // that the wheel test puts back when it ends.
    pad->Perform(WM_MOUSEWHEEL, WheelParam(-120, 0), PointParam(50, 50));
    EXPECT_EQ(pad->FirstVisibleLine(), 3);
}

// A double-click selects the word with the caret at its start; a drag after it extends by whole
// words. The word first hit stays selected whichever way the drag goes: from beta (7..11) to 15
// gives 7..18, to 2 gives 0..11. With kpoLargeWordSelect the delimiters after the word belong to
// it, so beta reaches to 13, past the comma and the blank.
TEST(Mouse, DoubleClickSelectsWords) {
    // Positions: alpha 0..5, two blanks, beta 7..11, ", ", gamma 13..18.
    const std::u16string text = u"alpha  beta, gamma";
    struct TCase {
        const char* name;
        bool large;
        std::int32_t at;
        std::int32_t dragTo;  // -1: no drag after the double-click
        TSel expected;
    } cases[] = {
        {"a word", false, 8, -1, {7, 11, 7}},
        {"a word and the delimiters after it", true, 8, -1, {7, 13, 7}},
        {"the first word", false, 1, -1, {0, 5, 0}},
        {"the first word and its blanks", true, 1, -1, {0, 7, 0}},
        {"the last word: nothing after it", true, 14, -1, {13, 18, 13}},
        {"dragging forward takes whole words", false, 8, 15, {7, 18, 18}},
        {"dragging backward takes whole words", false, 8, 2, {0, 11, 0}},
        {"dragging inside the word keeps it", false, 8, 9, {7, 11, 11}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto pad = MousePad(text);
        if (c.large) pad->SetOptions(pad->Options() + TKestopadOptions{kpoLargeWordSelect});
        int doubleClicks = 0;
        // Counted to show that the event comes once for the gesture, also when a drag follows.
        pad->OnDblClick = [&](TComponent*) { ++doubleClicks; };
        DoubleClick(*pad, PointAt(*pad, c.at));
        if (c.dragTo >= 0) Drag(*pad, PointAt(*pad, c.dragTo));
        // Released where the pointer already is, so the release itself adds no movement.
        Release(*pad, PointAt(*pad, c.dragTo >= 0 ? c.dragTo : c.at));
        EXPECT_EQ(SelOf(*pad), c.expected);
        EXPECT_EQ(doubleClicks, 1);
    }
}

TEST(Mouse, MarginSelectsWholeLines) {
    // Lines "line 0".."line 4", each 6 characters and a break: line i starts at 8 i.
    struct TCase {
        const char* name;
        std::int32_t pressLine;
        std::vector<TPoint> drags;  // x < 0: the point at position -x - 1; y < 0: lay everything out
        TSel expected;
    } cases[] = {
        {"one line with its break", 1, {}, {8, 16, 8}},
        {"a layout while dragging keeps whole lines", 1, {{2, 2 * kLine + 4}, {0, -1}, {2, 3 * kLine + 4}}, {8, 32, 32}},
        {"the last line has no break", 4, {}, {32, 38, 32}},
        {"dragging down in the margin", 1, {{2, 3 * kLine + 4}}, {8, 32, 32}},
        {"dragging up in the margin", 3, {{2, 4}}, {0, 32, 0}},
        {"up into the text", 3, {{-3, 0}}, {2, 32, 2}},
        {"down below the text", 2, {{2, 190}}, {16, 38, 38}},
        {"down, then back onto the first line", 2, {{2, 190}, {2, 2 * kLine + 4}}, {16, 24, 16}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto pad = MousePad(Lines(5));
        const TPoint press{2, c.pressLine * kLine + 4};
        Hover(*pad, press);
        // The margin's pointer shape has to show on the move before any button is down.
        EXPECT_EQ(ViewOf(*pad).CurrentCursor, crMargin);
        Press(*pad, press);
        for (TPoint at : c.drags) {
            if (at.Y < 0)
                pad->FormatPars(0, pad->ParagraphCount() - 1, false, true);  // as a background step or painting would
            else
                Drag(*pad, at.X < 0 ? PointAt(*pad, -at.X - 1) : at);
        }
        Release(*pad, c.drags.empty() ? press : c.drags.back());
        EXPECT_EQ(SelOf(*pad), c.expected);
    }
}

TEST(Mouse, NoLineSelectionPlacesTheCaretInTheMargin) {
    auto pad = MousePad(Lines(5));
    pad->SetOptions(pad->Options() + TKestopadOptions{kpoNoLineSelection});
    Hover(*pad, {2, kLine + 4});
    EXPECT_EQ(ViewOf(*pad).CurrentCursor, crIBeam);
    Click(*pad, {2, kLine + 4});
    EXPECT_EQ(SelOf(*pad), (TSel{8, 8, 8}));
}

TEST(Mouse, AltDragSelectsAColumnBlock) {
    // Columns 1 to 3 of lines 0 to 2; line 1 is shorter, so the block reaches past its end.
    const std::u16string text = u"mmmmm\r\nm\r\nmmmmm";
    struct TCase {
        const char* name;
        TShiftState keys;
        bool blockOption;
        bool block;
    } cases[] = {
        {"Alt", {ssAlt}, true, true},
        {"Shift and Alt", {ssShift, ssAlt}, true, true},
        {"Alt without block selection", {ssAlt}, false, false},
        {"Ctrl and Alt", {ssCtrl, ssAlt}, true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto pad = MousePad(text);
        // Wrapping is off in all cases, so that a line of the display is a line of the text and
        // columns count from its start.
        pad->SetWordWrap(false);
        if (c.blockOption) pad->SetOptions(pad->Options() + TKestopadOptions{kpoBlockSelection});
        // Held until the end of the case, so press, moves and release all see the same keys.
        const THeldKeys held(c.keys);
        Press(*pad, PointAt(*pad, 1));
        Drag(*pad, PointAt(*pad, 13));
        Release(*pad, PointAt(*pad, 13));
        EXPECT_EQ(pad->ColumnBlockSelection(), c.block);
        if (c.block) {
            EXPECT_EQ(pad->ColumnBlockXY(), (TRect{1, 0, 3, 2}));
            EXPECT_EQ(pad->SelText(), u"mm\r\n\r\nmm\r\n");
        }
    }
}

TEST(Mouse, AltDragPastALineEndAddsVirtualBlanks) {
    auto pad = MousePad(u"mmmmm\r\nm");
    pad->SetWordWrap(false);
    pad->SetOptions(pad->Options() + TKestopadOptions{kpoBlockSelection});
    const THeldKeys held({ssAlt});
    Press(*pad, PointAt(*pad, 1));
    // Two blanks and a bit past the end of "m" on the second line: column 3.
    const TPoint end = PointAt(*pad, 8);
    // The second line starts at 7 and ends at 8, column 1. Two blank widths beyond make column 3,
    // and the part of the block with no text under it is reported as two blanks in ExtraCols.
    Drag(*pad, {end.X + 2 * pad->SpaceWidth() + 1, end.Y});
    EXPECT_EQ(pad->ColumnBlockXY(), (TRect{1, 0, 3, 1}));
    EXPECT_EQ(pad->ExtraCols(), u"  ");
}

// A press on the selection picks it up and the release drops it; Ctrl in the message flags makes
// it a copy. The dropped text ends up selected: "two" moved to the end of 13 characters lies at
// 10..13, copied there at 13..16. A drop inside 4..7 changes nothing, leaves no undo step and ends
// as a bare caret at the drop position. The end is exclusive, so 6 is the last position that
// counts as inside.
TEST(Mouse, DraggingTheSelectionMovesOrCopiesIt) {
    // "one two three": "two" (4..7) is selected.
    struct TCase {
        const char* name;
        std::int32_t dropAt;
        std::uintptr_t flags;
        std::u16string text;
        TSel selection;
        bool undoStep;
    } cases[] = {
        {"moved to the end", 13, 0, u"one  threetwo", {10, 13, 13}, true},
        {"moved to the start", 0, 0, u"twoone  three", {0, 3, 3}, true},
        {"copied to the end", 13, MK_CONTROL, u"one two threetwo", {13, 16, 16}, true},
        {"dropped on itself", 5, 0, u"one two three", {5, 5, 5}, false},
        {"dropped on its last character", 6, 0, u"one two three", {6, 6, 6}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto pad = MousePad(u"one two three");
        pad->SetSelStart(4);
        pad->SetSelLength(3);
        Hover(*pad, PointAt(*pad, 5));
        EXPECT_EQ(ViewOf(*pad).CurrentCursor, crArrow);
        Press(*pad, PointAt(*pad, 5));
        // The press alone switches the cursor, before any movement.
        EXPECT_EQ(ViewOf(*pad).CurrentCursor, crDrag);
        const TPoint drop = PointAt(*pad, c.dropAt);
        Drag(*pad, drop, c.flags);
        EXPECT_EQ(ViewOf(*pad).CurrentCursor, c.flags == MK_CONTROL ? crDragCopy : crDrag);
        EXPECT_EQ(pad->CurrentPosNav().Pos(), c.dropAt);  // the caret shows where the text goes
        EXPECT_TRUE(pad->DraggingSelection());
        EXPECT_TRUE(pad->MouseIsDown());
        // Emptied just before the drop, so that CanUndo afterwards tells whether the drop itself
        // recorded a step.
        pad->ClearUndo();
        Release(*pad, drop, c.flags);
        EXPECT_FALSE(pad->DraggingSelection());
        EXPECT_FALSE(pad->MouseIsDown());
        EXPECT_EQ(pad->Text(), c.text);
        EXPECT_EQ(SelOf(*pad), c.selection);
        pad->CheckIntegrity();
        EXPECT_EQ(pad->CanUndo(), c.undoStep);
        if (c.undoStep) {
            pad->Undo();  // one step takes the whole move back
            EXPECT_EQ(pad->Text(), u"one two three");
            EXPECT_FALSE(pad->CanUndo());
        }
    }
}

// Where the text must not be dragged, a press on the selection is treated like one on plain text:
// it starts a new selection at 5, and the move to 12 extends it. The pointer has to announce this
// by staying an I-beam over the selection.
TEST(Mouse, ReadOnlyOrNoDragAndDropSelectsInsteadOfDragging) {
    for (const bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "read-only" : "no drag and drop");
        auto pad = MousePad(u"one two three");
        pad->ReadOnly = readOnly;
        if (!readOnly) pad->SetOptions(pad->Options() + TKestopadOptions{kpoNoDragnDrop});
        pad->SetSelStart(4);
        pad->SetSelLength(3);
        Hover(*pad, PointAt(*pad, 5));
        EXPECT_EQ(ViewOf(*pad).CurrentCursor, crIBeam);
        Press(*pad, PointAt(*pad, 5));
        Drag(*pad, PointAt(*pad, 12));
        Release(*pad, PointAt(*pad, 12));
        EXPECT_EQ(pad->Text(), u"one two three");
        EXPECT_EQ(SelOf(*pad), (TSel{5, 12, 12}));
    }
}

TEST(Mouse, EscapeCancelsTheDrag) {
    auto pad = MousePad(u"one two three");
    pad->SetSelStart(4);
    pad->SetSelLength(3);
    Press(*pad, PointAt(*pad, 5));
    Drag(*pad, PointAt(*pad, 12));
    // Cancelling takes effect at once: cursor and capture are checked before the button comes up.
    // The drag had taken the caret to 12 and it stays there without a selection, which is the {12,
    // 12, 12} below.
    pad->Perform(WM_KEYDOWN, VK_ESCAPE);
    EXPECT_EQ(ViewOf(*pad).CurrentCursor, crIBeam);
    EXPECT_FALSE(ViewOf(*pad).Captured());
    // The rest of the gesture neither drops nor selects.
    Drag(*pad, PointAt(*pad, 1));
    Release(*pad, PointAt(*pad, 1));
    EXPECT_EQ(pad->Text(), u"one two three");
    EXPECT_EQ(SelOf(*pad), (TSel{12, 12, 12}));
    EXPECT_EQ(pad->UndoCount(), 0);
}

TEST(Mouse, CtrlSwitchesTheDragBetweenMoveAndCopy) {
    auto pad = MousePad(u"one two three");
    pad->SetSelStart(4);
    pad->SetSelLength(3);
    Press(*pad, PointAt(*pad, 5));
    Drag(*pad, PointAt(*pad, 12));
    // Sent as key messages with no mouse move between them, so the cursor has to follow the key
    // itself and not wait for the flags of the next move.
    pad->Perform(WM_KEYDOWN, VK_CONTROL);
    EXPECT_EQ(ViewOf(*pad).CurrentCursor, crDragCopy);
    pad->Perform(WM_KEYUP, VK_CONTROL);
    EXPECT_EQ(ViewOf(*pad).CurrentCursor, crDrag);
    // Other keys do nothing while dragging.
    pad->Perform(WM_CHAR, u'x');
    EXPECT_EQ(pad->Text(), u"one two three");
}

// Another window can receive the button-up, so the control has to notice from a move without
// MK_LBUTTON that the gesture is over. It then gives up the capture and the scroll timer, and a
// release that comes later must neither drop the text nor change the selection. Both kinds of
// gesture are covered: a press at 5 is on the selection, at 1 it is not.
TEST(Mouse, AMoveWithoutTheButtonEndsAGestureWhoseReleaseWentElsewhere) {
    for (const bool onSelection : {false, true}) {
        SCOPED_TRACE(onSelection ? "dragging the selection" : "selecting");
        auto pad = MousePad(u"one two three");
        pad->SetSelStart(4);
        pad->SetSelLength(3);
        Press(*pad, PointAt(*pad, onSelection ? 5 : 1));
        Drag(*pad, {30, 250});
        Hover(*pad, PointAt(*pad, 13));  // past the selection either way
        EXPECT_EQ(ViewOf(*pad).CurrentCursor, crIBeam);
        EXPECT_FALSE(ViewOf(*pad).Captured());
        EXPECT_EQ(ViewOf(*pad).Timers.count(TKestopad::kAutoScrollTimer), 0u);
        const TSel before = SelOf(*pad);
        Release(*pad, PointAt(*pad, 13));
        EXPECT_EQ(pad->Text(), u"one two three");
        EXPECT_EQ(SelOf(*pad), before);
    }
}

// Far outside the window the platform's drag takes the selection to other windows; what the
// target did with it decides whether it goes from here.
TEST(Mouse, DraggedOutTheSelectionGoesWhereTheTargetSays) {
    struct TCase {
        const char* name;
        std::uintptr_t flags;
        TDropAction proposed, target;
        std::u16string text;
        TSel selection;
    } cases[] = {
        {"dropped nowhere", 0, daMove, daNone, u"one two threex", {4, 7, 4}},
        {"copied by the target", 0, daMove, daCopy, u"one two threex", {4, 7, 4}},
        {"moved by the target", 0, daMove, daMove, u"one  threex", {4, 4, 4}},
        {"Ctrl proposes a copy", MK_CONTROL, daCopy, daCopy, u"one two threex", {4, 7, 4}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto pad = MousePad(u"one two three");
        pad->SetSelStart(13);
        // Gives the undo list one step that is not the drag's. The counts at the end can then tell
        // a move that made its own step (2) from a drag that changed nothing here (1).
        pad->Perform(WM_CHAR, u'x');  // an edit of its own before the drag
        pad->SetSelStart(4);
        pad->SetSelLength(3);
        THeadlessView& view = ViewOf(*pad);
        // Plays the other window. It runs inside the Drag call that leaves the window, and the
        // action it returns is what the control hears about the drop.
        view.DropTarget = [&](const THeadlessView::TDrag&) {
            // Meanwhile the window neither holds the mouse nor scrolls, and shows that nothing
            // can be dropped on it.
            EXPECT_FALSE(view.Captured());
            EXPECT_EQ(view.Timers.count(TKestopad::kAutoScrollTimer), 0u);
            EXPECT_EQ(view.CurrentCursor, crNoDrop);
            return c.target;
        };
        Press(*pad, PointAt(*pad, 5), c.flags);
        Drag(*pad, PointAt(*pad, 12), c.flags);
        EXPECT_TRUE(view.Drags.empty()) << "inside the window the drag is the control's own";
        Drag(*pad, {100, 300}, c.flags);  // far below: on its way elsewhere
        // Fatal, because the lines below index the first entry.
        ASSERT_EQ(view.Drags.size(), 1u);
        EXPECT_EQ(view.Drags[0].Contents.Text, u"two");
        EXPECT_EQ(view.Drags[0].Allowed, (TDropActions{daCopy, daMove}));
        EXPECT_EQ(view.Drags[0].Proposed, c.proposed);
        // The control removes its text only after a reported move, leaving a caret at 4. After a
        // copy, or a drop nowhere, the selection 4..7 is back with the caret at 4, although the
        // drag had carried the caret to 12.
        EXPECT_EQ(pad->Text(), c.text);
        EXPECT_EQ(SelOf(*pad), c.selection);
        pad->CheckIntegrity();
        // The gesture is over: the cursor and the mouse are free, the rest of it does nothing.
        EXPECT_EQ(view.CurrentCursor, crIBeam);
        EXPECT_FALSE(view.Captured());
        Drag(*pad, PointAt(*pad, 1), c.flags);
        Release(*pad, PointAt(*pad, 1), c.flags);
        EXPECT_EQ(pad->Text(), c.text);
        EXPECT_EQ(SelOf(*pad), c.selection);
        EXPECT_EQ(view.Drags.size(), 1u);
        // The move out is one undo step of its own.
        EXPECT_EQ(pad->UndoCount(), c.target == daMove ? 2 : 1);
        // After a move this brings "two" back and keeps the typed x; in the other cases the typed
        // x is the step that goes.
        pad->Undo();
        EXPECT_EQ(pad->Text(), c.target == daMove ? u"one two threex" : u"one two three");
    }
}

// A step of a drag over the control, from another window or from the control itself.
TDropAction DragStep(TKestopad& pad, TDragMessage step, const IDragData* data, TPoint at, TDropAction proposed = daMove) {
    // The source allows both copy and move, and the result is the control's answer to the step.
    // The data may be null, as it is when a drag leaves.
    return ViewOf(pad).SendDrag(step, {data, at, {daCopy, daMove}, proposed});
}

TClipContents TextContents(std::u16string text, bool block = false) {
    TClipContents contents;
    contents.Text = std::move(text);
    // The mark travels beside the plain text. A control without block selection can still use the
    // text alone, and dropping the same contents with and without kpoBlockSelection shows both
    // readings.
    if (block) contents.Formats[kColumnBlockFormat] = {kColumnBlockMark};
    return contents;
}

// Another window's text goes in at position 2, and the old selection at 8..9 plays no part. Plain
// "ab" ends up selected at 2..4. The block's rows "ab", "cde" and "f" go into successive lines at
// column 2; the third line does not exist yet, so it is created and padded with two blanks. Read
// as plain text, "ab\r\ncd\r\n" has 8 characters and selects 2..10.
TEST(Mouse, TextDroppedFromAnotherWindowGoesInWhereTheCaretShowedAndIsSelected) {
    // "mmmm" / "mmmm" without wrapping; the drop is at column 2 of the first line.
    struct TCase {
        const char* name;
        TClipContents dragged;
        bool blockOption;
        TDropAction proposed;
        std::u16string text;
        TSel selection;
        bool block;
    } cases[] = {
        {"plain text, moved", TextContents(u"ab"), false, daMove, u"mmabmm\r\nmmmm", {2, 4, 4}, false},
        {"plain text, copied", TextContents(u"ab"), false, daCopy, u"mmabmm\r\nmmmm", {2, 4, 4}, false},
        {"a column block", TextContents(u"ab\r\ncde\r\nf\r\n", true), true, daMove, u"mmabmm\r\nmmcdemm\r\n  f", {12, 17, 17},
         true},
        {"a column block as text without block selection", TextContents(u"ab\r\ncd\r\n", true), false, daMove,
         u"mmab\r\ncd\r\nmm\r\nmmmm", {2, 10, 10}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto pad = MousePad(u"mmmm\r\nmmmm");
        pad->SetWordWrap(false);
        if (c.blockOption) pad->SetOptions(pad->Options() + TKestopadOptions{kpoBlockSelection});
        pad->SetSelStart(8);
        pad->SetSelLength(1);
        THeadlessView& view = ViewOf(*pad);
        const TMemoryDragData data(c.dragged);
        // Over the text the caret shows where it would go, though the window has no focus; the
        // selection stays.
        EXPECT_EQ(DragStep(*pad, dmDragOver, &data, PointAt(*pad, 1), c.proposed), c.proposed);
        EXPECT_EQ(DragStep(*pad, dmDragOver, &data, PointAt(*pad, 2), c.proposed), c.proposed);
        EXPECT_EQ(pad->CurrentPosNav().Pos(), 2);
        // A window normally shows a caret while it has the focus; here the drag has to create one,
        // and the drop has to take it away again.
        EXPECT_TRUE(view.Caret.Exists && view.Caret.Shown);
        EXPECT_EQ(pad->SelStartNav().Pos(), 8);
        EXPECT_EQ(pad->SelStopNav().Pos(), 9);
        EXPECT_EQ(DragStep(*pad, dmDragDrop, &data, PointAt(*pad, 2), c.proposed), c.proposed);
        EXPECT_EQ(pad->Text(), c.text);
        EXPECT_EQ(pad->ColumnBlockSelection(), c.block);
        // A block is compared by its rectangle, which spans columns 2 to 5 because the widest row,
        // "cde", has three characters. The case's selection value is not looked at then.
        if (c.block)
            EXPECT_EQ(pad->ColumnBlockXY(), (TRect{2, 0, 5, 2}));
        else
            EXPECT_EQ(SelOf(*pad), c.selection);
        EXPECT_FALSE(view.Caret.Exists) << "the caret goes with the drag: the focus is elsewhere";
        pad->CheckIntegrity();
        // Undoing must also take away the line and the blanks that the block needed.
        pad->Undo();  // one step
        EXPECT_EQ(pad->Text(), u"mmmm\r\nmmmm");
    }
}

// The refusal has to come while the drag is still over the control, so that the source can show
// it, and the caret must stay at 1 to promise nothing. The drop is sent all the same, as a source
// might, and must be refused again with text and undo list untouched.
TEST(Mouse, DropsAreRefusedWhereTheTextCannotChangeOrNoTextCame) {
    struct TCase {
        const char* name;
        bool readOnly, displayOnly;
        TClipContents dragged;
    } cases[] = {
        {"read-only", true, false, TextContents(u"ab")},
        {"display-only", false, true, TextContents(u"ab")},
        {"no text, only a format", false, false, [] {
             TClipContents c;
             // Only the block mark is present and the text stays empty, so a known format by
             // itself must not be enough for a drop.
             c.Formats[kColumnBlockFormat] = {kColumnBlockMark};
             return c;
         }()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto pad = MousePad(u"one two");
        pad->ReadOnly = c.readOnly;
        pad->SetDisplayOnly(c.displayOnly);
        pad->SetSelStart(1);
        const TMemoryDragData data(c.dragged);
        EXPECT_EQ(DragStep(*pad, dmDragOver, &data, PointAt(*pad, 5)), daNone);
        EXPECT_EQ(pad->CurrentPosNav().Pos(), 1);
        EXPECT_EQ(DragStep(*pad, dmDragDrop, &data, PointAt(*pad, 5)), daNone);
        EXPECT_EQ(pad->Text(), u"one two");
        EXPECT_EQ(pad->UndoCount(), 0);
    }
}

TEST(Mouse, ADragThatLeavesPutsTheCaretBack) {
    auto pad = MousePad(u"one two three");
    pad->SetSelStart(4);
    pad->SetSelLength(3);
    const TMemoryDragData data(TextContents(u"ab"));
    DragStep(*pad, dmDragOver, &data, PointAt(*pad, 10));
    EXPECT_EQ(pad->CurrentPosNav().Pos(), 10);
    // Leaving carries no data and no useful point. The control must remember the selection and
    // caret from before the drag by itself: the caret goes from 10 back to 4, and the caret made
    // for the drag disappears.
    DragStep(*pad, dmDragLeave, nullptr, {});
    EXPECT_EQ(SelOf(*pad), (TSel{4, 7, 4}));
    EXPECT_FALSE(ViewOf(*pad).Caret.Exists);
    EXPECT_EQ(pad->Text(), u"one two three");
}

// The control's own drag comes back during the platform's drag: it is dropped as inside the
// window, and the source side hears of a copy, so that nothing goes twice.
TEST(Mouse, TheSelectionDraggedOutAndBackIsDroppedAsInside) {
    struct TCase {
        const char* name;
        std::int32_t dropAt;
        TDropAction proposed;
        TDropAction desktopSays;  // what the platform's drag tells the source in the end
        std::u16string text;
        TSel selection;
    } cases[] = {
        {"moved to the end", 13, daMove, daCopy, u"one  threetwo", {10, 13, 13}},
        {"copied to the start", 0, daCopy, daCopy, u"twoone two three", {0, 3, 3}},
        {"dropped on itself", 5, daMove, daCopy, u"one two three", {5, 5, 5}},
        {"a desktop that reports the move it saw", 13, daMove, daMove, u"one  threetwo", {10, 13, 13}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto pad = MousePad(u"one two three");
        pad->SetSelStart(4);
        pad->SetSelLength(3);
        THeadlessView& view = ViewOf(*pad);
        // Runs nested inside the control's own Drag call and sends the drag steps back to the same
        // control, so the control is its own target while it still waits for the result as the
        // source.
        view.DropTarget = [&](const THeadlessView::TDrag& drag) {
            const TMemoryDragData data(drag.Contents);
            const TPoint at = PointAt(*pad, c.dropAt);
            EXPECT_EQ(DragStep(*pad, dmDragOver, &data, at, c.proposed), c.proposed);
            EXPECT_EQ(pad->CurrentPosNav().Pos(), c.dropAt);
            // The answer is a copy even when the text was moved. The drop has already taken the
            // selection from its old place; a reported move would tell the source to remove it a
            // second time.
            EXPECT_EQ(DragStep(*pad, dmDragDrop, &data, at, c.proposed), daCopy);
            // In the last case the platform reports a move in spite of that answer. The expected
            // text is the same as in the first case, so the source side must also remember that
            // the drop happened here.
            return c.desktopSays;
        };
        Press(*pad, PointAt(*pad, 5));
        Drag(*pad, {100, 300});
        ASSERT_EQ(view.Drags.size(), 1u);
        EXPECT_EQ(pad->Text(), c.text);
        EXPECT_EQ(SelOf(*pad), c.selection);
        EXPECT_FALSE(view.Captured());
        pad->CheckIntegrity();
        Release(*pad, {100, 300});
        EXPECT_EQ(pad->Text(), c.text);
        if (c.text != u"one two three") {
            pad->Undo();  // one step
            EXPECT_EQ(pad->Text(), u"one two three");
        }
        // Nothing may be left after the single undo, and a drop on itself must not have recorded a
        // step at all.
        EXPECT_FALSE(pad->CanUndo());
    }
}

// A handler deletes the control while the control's own code is still on the call stack. No result
// can be read from the pad afterwards; the test is that the calls return without touching freed
// memory, which a memory checker shows most reliably.
TEST(Mouse, ADropTargetMayDestroyTheControl) {
    for (const bool own : {true, false}) {
        SCOPED_TRACE(own ? "the platform's drag" : "a drop from elsewhere");
        auto pad = MousePad(u"one two three");
        // Ownership leaves the unique_ptr, since the handler does the deleting and a second delete
        // at the end of the scope would follow otherwise.
        TKestopad* raw = pad.release();
        raw->SetSelStart(4);
        raw->SetSelLength(3);
        if (own) {
            ViewOf(*raw).DropTarget = [&](const THeadlessView::TDrag&) {
                delete raw;
                return daMove;
            };
            Press(*raw, PointAt(*raw, 5));
            Drag(*raw, {100, 300});
        } else {
            raw->OnChange = [&](TComponent*) { delete raw; };
            const TMemoryDragData data(TextContents(u"ab"));
            DragStep(*raw, dmDragOver, &data, PointAt(*raw, 1));
            // The action still has to come back to the caller although OnChange destroyed the
            // control during the drop.
            EXPECT_EQ(DragStep(*raw, dmDragDrop, &data, PointAt(*raw, 1)), daMove);
        }
    }
}

// A full notch is 120. A factor of -1 takes the system's line count, a positive one is the number
// of lines for a notch, and 0 turns scrolling off. Smaller deltas are collected until they make a
// line: with factor 1, three times -100 is -300, which gives two lines and leaves 60 over, so the
// window goes from 10 to 12. With factor 2 half a notch is already a line.
TEST(Mouse, WheelScrollsByTheConfiguredLines) {
    struct TCase {
        const char* name;
        std::int32_t factor, systemLines;
        std::vector<std::int32_t> deltas;
        std::int32_t firstLine;  // from line 10
    } cases[] = {
        {"one notch down, the system's lines", -1, 3, {-120}, 13},
        {"one notch up, the system's lines", -1, 5, {120}, 5},
        {"the factor wins", 2, 3, {-120, -120}, 14},
        {"a factor of 0 disables the wheel", 0, 3, {-120}, 10},
        {"partial deltas add up", 1, 3, {40, 40}, 10},
        {"the third completes a line", 1, 3, {40, 40, 40}, 9},
        {"half notches of two lines", 2, 3, {-60}, 11},
        {"the rest carries over", 1, 3, {-100, -100, -100}, 12},
        {"not above the top", -1, 3, {120, 120, 120, 120}, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto pad = MousePad(Lines(100));
        pad->SetFirstVisibleLine(10);
        pad->MouseWheelFactor = c.factor;
        SetWheelScrollLines(c.systemLines);
        pad->SetSelStart(3);
        // The answer is 1 for each message, also when the delta is too small to scroll or the
        // factor is 0.
        for (std::int32_t delta : c.deltas) EXPECT_EQ(pad->Perform(WM_MOUSEWHEEL, WheelParam(delta, 0), PointParam(50, 50)), 1);
        EXPECT_EQ(pad->FirstVisibleLine(), c.firstLine);
        EXPECT_EQ(pad->SelStart(), 3);  // the caret stays
    }
    // The setting is shared by all pads, so it is put back to 3 for the other tests that use the
    // wheel.
    SetWheelScrollLines(3);
}

// Outside the window a selecting drag scrolls by timer, and the distance from the edge sets the
// interval: 1 pixel gives 400, 10 give 200 and 100 give 16. Each tick scrolls one line of 16
// pixels whatever the interval, so distance changes the pace and not the step.
TEST(Mouse, SelectingBelowTheWindowScrollsOneLinePerTimerTick) {
    // 200 pixels high: lines 0 to 12 are on screen (12 partly).
    struct TCase {
        const char* name;
        std::int32_t beyond;  // pixels below the window
        std::uint32_t interval;
    } cases[] = {
        {"just outside: slowest", 1, 400},
        {"10 pixels: rate 3", 10, 200},
        {"far outside: one step a frame", 100, 16},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto pad = MousePad(Lines(100));
        Press(*pad, PointAt(*pad, 8 * 2 + 2));
        Drag(*pad, {30, 200 + c.beyond});
        THeadlessView& view = ViewOf(*pad);
        // Checked first and fatal, because reading the interval below assumes the entry exists.
        ASSERT_EQ(view.Timers.count(TKestopad::kAutoScrollTimer), 1u);
        EXPECT_EQ(view.Timers[TKestopad::kAutoScrollTimer], c.interval);
        EXPECT_EQ(pad->TopOrigin(), 0);  // nothing before the first tick
        for (std::int32_t tick = 1; tick <= 3; ++tick) {
            view.FireTimer(TKestopad::kAutoScrollTimer);
            EXPECT_EQ(pad->TopOrigin(), tick * kLine);
            // The selection follows to the last line shown.
            EXPECT_EQ(pad->CurrentPosNav().VisibleLineNumber(), 12 + tick);
        }
        // Back inside the window the scrolling stops; so it does on release.
        Drag(*pad, {30, 100});
        EXPECT_EQ(view.Timers.count(TKestopad::kAutoScrollTimer), 0u);
        Drag(*pad, {30, 200 + c.beyond});
        Release(*pad, {30, 200 + c.beyond});
        EXPECT_EQ(view.Timers.count(TKestopad::kAutoScrollTimer), 0u);
        EXPECT_EQ(pad->SelStartNav().Pos(), 18);
    }
}

TEST(Mouse, SelectingAboveOrBesideTheWindowScrollsThatWay) {
    auto pad = MousePad(Lines(100));
    pad->SetWordWrap(false);
    pad->SetFirstVisibleLine(20);
    THeadlessView& view = ViewOf(*pad);
    Press(*pad, {30, 40});
    Drag(*pad, {30, -20});  // rate 6
    EXPECT_EQ(view.Timers[TKestopad::kAutoScrollTimer], 48u);
    view.FireTimer(TKestopad::kAutoScrollTimer);
    EXPECT_EQ(pad->FirstVisibleLine(), 19);
    EXPECT_EQ(pad->CurrentPosNav().ParNumber(), 19);
    Release(*pad, {30, -20});

    auto wide = MousePad(u"mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm", 100);
    wide->SetWordWrap(false);
    wide->SetOptions(wide->Options() + TKestopadOptions{kpoAutoScrollBars});
    Press(*wide, {30, 8});
    // The window is 100 pixels wide, so x = 112 is 12 pixels beyond its right edge.
    Drag(*wide, {100 + 12, 8});  // rate 4
    EXPECT_EQ(ViewOf(*wide).Timers[TKestopad::kAutoScrollTimer], 130u);
    ViewOf(*wide).FireTimer(TKestopad::kAutoScrollTimer);
    // Sideways a tick moves by a twentieth of the window's width plus one pixel: 100 / 20 + 1 = 6.
    EXPECT_EQ(wide->LeftOrigin(), 100 / 20 + 1);
    Release(*wide, {112, 8});
}

TEST(Mouse, CursorShowsWhatAPressWouldDo) {
    auto pad = MousePad(u"one begin two\r\nmmmm");
    EXPECT_EQ(ViewOf(*pad).CurrentCursor, crIBeam);  // from the start
    // The 3 is the word's context and the -21 its cursor, which the table expects to be
    // crHandPoint over the word. The other tests pass 0 there.
    pad->Keywords().AddKeyWord(u"begin", {woWholeWordsOnly}, 0, 3, -21, clNone, clNone);
    pad->ReApplyKeywords();
    // Selects "two" at 10..13, so that position 11 in the table is on the selection.
    pad->SetSelStart(10);
    pad->SetSelLength(3);
    struct TCase {
        const char* name;
        TPoint at;  // x < 0: the point at position -x - 1
        TCursor cursor;
    } cases[] = {
        {"text", {-3, 0}, crIBeam},
        {"the margin", {2, 8}, crMargin},
        {"the selection", {-12, 0}, crArrow},
        {"the keyword's cursor", {-6, 0}, crHandPoint},
        {"past the text", {30, 150}, crIBeam},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Hover(*pad, c.at.X < 0 ? PointAt(*pad, -c.at.X - 1) : c.at);
        EXPECT_EQ(ViewOf(*pad).CurrentCursor, c.cursor);
    }
    // A cursor set on the control itself takes the place of the I-beam over plain text.
    pad->SetCursor(crHandPoint);
    Hover(*pad, PointAt(*pad, 2));
    EXPECT_EQ(ViewOf(*pad).CurrentCursor, crHandPoint);
}

// A left click on the keyword raises its context and no popup; a right click raises the context
// first and then shows the popup, unless the handler has cleared LastContext. Plain text has no
// context, yet a right click there still opens the popup.
TEST(Mouse, ContextClicksAndThePopup) {
    // "begin" (4..9) carries context 7.
    struct TCase {
        const char* name;
        bool right;
        std::int32_t at;
        bool clearContext;
        std::vector<std::string> events;  // "context n start stop" and the notifications
        int popups;
    } cases[] = {
        {"left click on the word", false, 6, false, {"kpeContext", "context 7 4 9"}, 0},
        {"right click on the word", true, 6, false, {"kpeRightContext", "context 7 4 9"}, 1},
        {"the handler keeps the popup away", true, 6, true, {"kpeRightContext", "context 7 4 9"}, 0},
        {"right click on plain text", true, 1, false, {}, 1},
        {"left click on plain text", false, 1, false, {}, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto pad = MousePad(u"one begin two");
        // Moves the control away from the origin of its parent, so that client and screen
        // coordinates differ and a popup placed without the offset of 30 and 40 would be noticed.
        pad->SetBounds(30, 40, 200, 200);
        pad->Keywords().AddKeyWord(u"begin", {woWholeWordsOnly}, 0, 7, 0, clNone, clNone);
        pad->ReApplyKeywords();
        std::vector<std::string> events;
        test::TListener listener;
        pad->NotifyList().Add(&listener);
        pad->OnContext = [&](TComponent*, std::int32_t context, std::int32_t start, std::int32_t stop) {
            // Copies the notifications received up to this moment, which puts them before the
            // context entry and proves that listeners hear of the click ahead of the event.
            for (TkpEvents e : listener.seen) {
                if (e.Contains(kpeContext)) events.push_back("kpeContext");
                if (e.Contains(kpeRightContext)) events.push_back("kpeRightContext");
            }
            events.push_back("context " + std::to_string(context) + " " + std::to_string(start) + " " + std::to_string(stop));
            if (c.clearContext) pad->LastContext = 0;
        };
        const TPoint at = PointAt(*pad, c.at);
        if (c.right) {
            Send(*pad, WM_RBUTTONDOWN, MK_RBUTTON, at);
            Send(*pad, WM_RBUTTONUP, 0, at);
        } else {
            Click(*pad, at);
        }
        EXPECT_EQ(events, c.events);
        TPopupMenu& popup = pad->InternalPopup();
        EXPECT_EQ(popup.PopupCount, c.popups);
        if (c.popups != 0) {
            EXPECT_EQ(popup.PopupX, at.X + 30);  // on the screen
            EXPECT_EQ(popup.PopupY, at.Y + 40);
        }
        // The listener is declared after the pad and is destroyed before it, so it has to leave
        // the list here or the pad would be left with a pointer to a dead object.
        pad->NotifyList().Remove(&listener);
    }
}

TEST(Mouse, NoContextAfterSelectingOrWithTheDefaultPopupOff) {
    auto pad = MousePad(u"one begin two");
    pad->Keywords().AddKeyWord(u"begin", {woWholeWordsOnly}, 0, 7, 0, clNone, clNone);
    pad->ReApplyKeywords();
    pad->SetOptions(pad->Options() + TKestopadOptions{kpoNoDefaultPopup});
    int contexts = 0;
    pad->OnContext = [&](TComponent*, std::int32_t, std::int32_t, std::int32_t) { ++contexts; };
    // Starts on plain text and ends on the keyword. The selection made on the way must keep the
    // release from counting as a click on the word.
    Press(*pad, PointAt(*pad, 1));
    Drag(*pad, PointAt(*pad, 6));
    Release(*pad, PointAt(*pad, 6));  // a selection, not a click
    EXPECT_EQ(contexts, 0);
    // Position 12 is in "two", plain text, where the popup would open by default;
    // kpoNoDefaultPopup is what keeps it away.
    Send(*pad, WM_RBUTTONDOWN, MK_RBUTTON, PointAt(*pad, 12));
    Send(*pad, WM_RBUTTONUP, 0, PointAt(*pad, 12));
    EXPECT_EQ(pad->InternalPopup().PopupCount, 0);
}

// Deletes the control from three places: after the press is done, from the context event on
// release, and from the caret's move within the press. The press at 6 moves the caret from 0 and
// hits the keyword, so one point reaches all three handlers.
TEST(Mouse, AHandlerMayDestroyTheControl) {
    for (int which = 0; which < 3; ++which) {
        SCOPED_TRACE(which);
        auto pad = MousePad(u"one begin two");
        pad->Keywords().AddKeyWord(u"begin", {woWholeWordsOnly}, 0, 7, 0, clNone, clNone);
        pad->ReApplyKeywords();
        TKestopad* raw = pad.release();
        const auto destroy = [&] { delete raw; };
        if (which == 0) raw->OnAfterMouseDown = [&](TComponent*, TMouseButton, TShiftState, std::int32_t, std::int32_t) { destroy(); };
        if (which == 1) raw->OnContext = [&](TComponent*, std::int32_t, std::int32_t, std::int32_t) { destroy(); };
        if (which == 2) raw->OnSelMove = [&](TComponent*) { destroy(); };
        const TPoint at = PointAt(*raw, 6);
        raw->Perform(WM_LBUTTONDOWN, MK_LBUTTON, PointParam(at.X, at.Y));
        // In the other two cases the press has already destroyed the control, and a release would
        // go to a dead object.
        if (which == 1) raw->Perform(WM_LBUTTONUP, 0, PointParam(at.X, at.Y));
    }
}

// Random gestures on a wrapped, scrolled text: after each one the store is consistent, the
// selection lies in the text, and the text is what a plain string model says; every change
// undoes back to the start. A drag that leaves the window is dropped nowhere, copied or moved
// by another window, or brought back and dropped on the control.
TEST(Mouse, RandomGesturesKeepTheTextAsTheModelSays) {
    std::u16string original = u"alpha beta, gamma delta epsilon";
    for (int i = 1; i < 12; ++i) original += u"\r\nzeta eta; theta iota kappa lambda mu";
    auto pad = MousePad(original, 200, 120);
    // The fixed seed makes a failing step repeatable with the same standard library; the
    // distributions may give other numbers with another one.
    std::mt19937 rng(20261221);
    const auto pick = [&](std::int32_t lo, std::int32_t hi) { return std::uniform_int_distribution<std::int32_t>(lo, hi)(rng); };
    // Reaches 30 pixels beyond the 200 by 120 window on each side, to get scrolling and drags out
    // of the window; the points of inside stay at least a pixel within it.
    const auto anywhere = [&] { return TPoint{pick(-30, 230), pick(-30, 150)}; };
    const auto inside = [&] { return TPoint{pick(1, 198), pick(1, 118)}; };
    std::u16string model = original;
    THeadlessView& view = ViewOf(*pad);
    // The selection start..stop dropped at target: moved there or copied, as the model says.
    const auto dropInModel = [&](std::int32_t start, std::int32_t stop, std::int32_t target, bool copy) {
        // A drop inside the selection changes nothing, for a copy as well. A target equal to stop
        // is not inside, but moving there puts the text back together unchanged. For a move to the
        // right the piece between stop and target closes up first: with 4, 7 and 13, "one two
        // three" becomes "one " + " three" + "two".
        if (target >= start && target < stop) return;
        const std::u16string moved = model.substr(start, stop - start);
        if (copy)
            model.insert(target, moved);
        else if (target < start)
            model = model.substr(0, target) + moved + model.substr(target, start - target) + model.substr(stop);
        else
            model = model.substr(0, start) + model.substr(stop, target - stop) + moved + model.substr(target);
    };
    // The drop target below runs in the middle of a Drag call and needs the selection from before
    // the press. The gesture stores it here first, since by then the drag has already moved the
    // caret.
    std::int32_t outsideStart = 0, outsideStop = 0;
    view.DropTarget = [&](const THeadlessView::TDrag& drag) {
        const TDropAction proposed = pick(0, 1) == 0 ? daCopy : daMove;
        switch (pick(0, 3)) {
            case 0: return daNone;
            case 1: return daCopy;
            case 2: model.erase(outsideStart, outsideStop - outsideStart); return daMove;
            default: {
                const TMemoryDragData data(drag.Contents);
                const TPoint at = inside();
                view.SendDrag(dmDragOver, {&data, at, drag.Allowed, proposed});
                // The model takes the drop position from the caret that the drag step has just
                // shown, and has to do so before the drop, which changes both caret and text.
                dropInModel(outsideStart, outsideStop, pad->CurrentPosNav().Pos(), proposed == daCopy);
                return view.SendDrag(dmDragDrop, {&data, at, drag.Allowed, proposed});
            }
        }
    };
    // Press, move about, come to rest at a point inside and release there; a press on the
    // selection drags it, which the model follows.
    const auto gesture = [&](TPoint from, std::uintptr_t flags) {
        // Read before the press, because a press beside the selection replaces it.
        const std::int32_t start = pad->SelStartNav().Pos(), stop = pad->SelStopNav().Pos();
        outsideStart = start;
        outsideStop = stop;
        // A count that has grown by the end means the platform's drag took over and the drop
        // target has already updated the model. The last line of the gesture then leaves the model
        // alone, so that no move is applied twice.
        const std::size_t drags = view.Drags.size();
        Press(*pad, from, flags);
        // The cursor right after the press tells whether it picked the selection up or began a new
        // one.
        const bool dragging = view.CurrentCursor == crDrag;
        Drag(*pad, anywhere(), flags);
        if (pick(0, 1) == 0) view.FireTimer(TKestopad::kAutoScrollTimer);
        const TPoint to = inside();
        const std::uintptr_t copy = pick(0, 1) == 0 ? MK_CONTROL : 0;
        Drag(*pad, to, flags | copy);
        // Taken after the last move and before the release. Using the control's own caret means
        // the model checks what a drop does to the text, not how a point is turned into a
        // position.
        const std::int32_t target = pad->CurrentPosNav().Pos();
        Release(*pad, to, flags | copy);
        if (dragging && view.Drags.size() == drags) dropInModel(start, stop, target, copy != 0);
    };
    for (int step = 0; step < 500; ++step) {
        SCOPED_TRACE(step);
        const std::uintptr_t shift = pick(0, 3) == 0 ? MK_SHIFT : 0;
        switch (pick(0, 4)) {
            case 0:
                Click(*pad, anywhere(), shift);
                break;
            case 1:
                gesture(inside(), shift);
                break;
            case 2:
                DoubleClick(*pad, inside());
                Drag(*pad, inside());
                Release(*pad, inside());
                break;
            case 3:
                pad->Perform(WM_MOUSEWHEEL, WheelParam(pick(-240, 240), 0), PointParam(50, 50));
                break;
            default: {
                // Aimed at the selection, to drag it more often.
                const std::int32_t start = pad->SelStartNav().Pos(), stop = pad->SelStopNav().Pos();
                // The test for an empty selection also protects pick, whose upper bound would fall
                // below the lower one. The bound is stop - 1 because stop itself is no longer on
                // the selection. The point can lie outside the window if the selection has been
                // scrolled away.
                if (start != stop) gesture(PointAt(*pad, pick(start, stop - 1)), 0);
                break;
            }
        }
        pad->CheckIntegrity();
        // Fatal, since every later step builds on the model and would fail too once the two
        // differ.
        ASSERT_EQ(pad->Text(), model);
        ASSERT_LE(0, pad->SelStartNav().Pos());
        ASSERT_LE(pad->SelStartNav().Pos(), pad->SelStopNav().Pos());
        ASSERT_LE(pad->SelStopNav().Pos(), pad->CharCount());
        // Every step ends with the button up, so a mouse still captured here would mean a gesture
        // that did not finish.
        ASSERT_FALSE(ViewOf(*pad).Captured());
    }
    // These two guard the test itself: without them a run in which no drag succeeded or left the
    // window would pass while checking little.
    EXPECT_NE(model, original);  // some drags happened
    EXPECT_GT(view.Drags.size(), 10u);  // some of them out of the window
    while (pad->CanUndo()) pad->Undo();
    EXPECT_EQ(pad->Text(), original);
}

}  // namespace
}  // namespace kesto
