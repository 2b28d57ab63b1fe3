// The system caret with the focus: made, sized, placed, shown and destroyed, as the window was
// asked. Font size 10: 'm' is 10 pixels wide; lines 16 pixels high unless a test sets more.
#include <gtest/gtest.h>

#include <memory>

#include "platform/headless/HeadlessView.h"
#include "support/PadFixture.h"

namespace kesto {
namespace {

// Builds forty short paragraphs, "mmmm" and then 39 times "line", so at 16 pixels a line the text
// is 640 pixels high in a window of 200. The pixel numbers in the tests rest on this: an 'm' is 10
// wide and paragraph n starts at n * 16.
std::unique_ptr<TKestopad> CaretPad(std::int32_t lineHeight = 16) {
    auto pad = test::MakePad(200, 200);
    pad->Font().SetSize(10);
    pad->SetLineHeight(lineHeight);
    pad->ScrollTime = 0;
    std::u16string text = u"mmmm";
    for (int i = 1; i < 40; ++i) text += u"\r\nline";
    test::LoadText(*pad, text);
    return pad;
}

// The state comes back by value, a snapshot, so a test has to call this again after each action.
// The cast is not checked: the pad's view must be a THeadlessView.
THeadlessView::TCaretState CaretOf(TKestopad& pad) { return static_cast<THeadlessView*>(pad.View())->Caret; }

TEST(Caret, LivesWithTheFocus) {
    auto pad = CaretPad();
    pad->SetSelStart(2);
    EXPECT_FALSE(CaretOf(*pad).Exists);

    pad->Perform(WM_SETFOCUS);
    THeadlessView::TCaretState caret = CaretOf(*pad);
    EXPECT_TRUE(caret.Exists);
    EXPECT_TRUE(caret.Shown);
    EXPECT_EQ(caret.Width, 1);
    EXPECT_EQ(caret.Height, 16);
    // Two 'm' of 10 pixels stand before position 2, which was set before there was a caret.
    EXPECT_EQ(caret.X, 20);
    EXPECT_EQ(caret.Y, 0);

    pad->SetDisplayOnly(true);
    EXPECT_FALSE(CaretOf(*pad).Exists);
    // The focus was never lost, so the caret has to come back without another WM_SETFOCUS.
    pad->SetDisplayOnly(false);
    EXPECT_TRUE(CaretOf(*pad).Shown);
    EXPECT_EQ(CaretOf(*pad).Height, 16);

    pad->Perform(WM_KILLFOCUS);
    EXPECT_FALSE(CaretOf(*pad).Exists);
    pad->SetDisplayOnly(true);
    pad->Perform(WM_SETFOCUS);  // nothing to type into: no caret
    EXPECT_FALSE(CaretOf(*pad).Exists);
}

TEST(Caret, AutomaticWidthFollowsTheLineHeight) {
    auto pad = CaretPad(28);
    pad->Perform(WM_SETFOCUS);
    pad->SetCaretWidth(0);
    EXPECT_EQ(pad->CaretWidth(), 3);  // 28 div 14 + 1
    EXPECT_EQ(CaretOf(*pad).Width, 3);
    EXPECT_EQ(CaretOf(*pad).Height, 28);
    // The automatic width is worked out again for the caret on screen: 42 div 14 + 1 = 4.
    pad->SetLineHeight(42);
    EXPECT_EQ(pad->CaretWidth(), 4);
    EXPECT_EQ(CaretOf(*pad).Width, 4);
    EXPECT_EQ(CaretOf(*pad).Height, 42);
    pad->SetCaretWidth(2);
    EXPECT_EQ(pad->CaretWidth(), 2);
    EXPECT_EQ(CaretOf(*pad).Width, 2);
}

TEST(Caret, OverwriteCaretIsAsWideAsTheCharacter) {
    auto pad = CaretPad();
    pad->Perform(WM_SETFOCUS);
    pad->SetSelStart(1);
    pad->SetOverwrite(true);
    EXPECT_EQ(CaretOf(*pad).Width, 10);  // the 'm' under it
    // "mmmm" takes positions 0 to 3 and the line break 4 and 5, so 6 is the start of the second
    // paragraph.
    pad->SetSelStart(6);                 // 'l'
    EXPECT_EQ(CaretOf(*pad).Width, 3);
    pad->SetSelLength(2);
    pad->UpdateCaret();
    EXPECT_EQ(CaretOf(*pad).Width, 1);  // a selection: the ordinary width
    pad->SetSelStart(1);
    TKestopadOptions options = pad->Options();
    options.Exclude(kpoWideOverwriteCaret);
    pad->SetOptions(options);
    EXPECT_EQ(CaretOf(*pad).Width, 1);
    pad->SetOverwrite(false);
    EXPECT_EQ(CaretOf(*pad).Width, 1);
}

TEST(Caret, FollowsTheOrigins) {
    auto pad = CaretPad();
    pad->SetWordWrap(false);
    pad->Perform(WM_SETFOCUS);
    pad->SetSelStart(pad->IParList().ParPtr(20)->StartOffset + 2);
    const std::int32_t x = pad->CaretX(), y = pad->CaretY();
    // 20 * 16, below the 200 pixels of the window: setting the selection has not scrolled the
    // text.
    EXPECT_EQ(y, 320);
    pad->SetTopLeft(32, 0, 0);
    EXPECT_EQ(pad->CaretY(), y - 32);
    EXPECT_EQ(CaretOf(*pad).Y, y - 32);
    pad->Perform(WM_KILLFOCUS);
    // Origins are absolute, so 48 replaces the 32 set above and is not added to it.
    pad->SetTopLeft(48, 0, 0);  // without the focus only the fields follow
    EXPECT_EQ(pad->CaretY(), y - 48);
    EXPECT_EQ(pad->CaretX(), x);
}

TEST(Caret, TheUpdateLockDefersThePlaceNotTheCaret) {
    auto pad = CaretPad();
    int moves = 0;
    pad->OnSelMove = [&](TComponent*) { ++moves; };
    pad->BeginUpdate();
    pad->Perform(WM_SETFOCUS);
    EXPECT_TRUE(CaretOf(*pad).Shown);
    pad->SetSelStart(pad->IParList().ParPtr(5)->StartOffset);
    EXPECT_EQ(moves, 0);
    // Only now is the move reported, once, and the caret put at its line.
    pad->EndUpdate();
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(pad->CaretY(), 5 * 16);
    EXPECT_EQ(CaretOf(*pad).Y, 5 * 16);
}

TEST(Caret, HiddenSelectionIsRedrawnWithTheFocus) {
    auto pad = CaretPad();
    auto& view = *static_cast<THeadlessView*>(pad->View());
    pad->SetSelStart(pad->IParList().ParPtr(2)->StartOffset + 1);
    pad->SetSelLength(6);  // into paragraph 3
    // Painting empties the invalid area, so what is found there afterwards comes from the focus
    // change alone.
    view.Update();
    pad->Perform(WM_SETFOCUS);
    EXPECT_EQ(view.Invalid(), (TRect{0, 32, 200, 64}));
    view.Update();
    pad->Perform(WM_KILLFOCUS);
    EXPECT_EQ(view.Invalid(), (TRect{0, 32, 200, 64}));
    view.Update();
    pad->SetHideSelection(false);
    view.Update();
    // A selection that shows without the focus too looks the same after the change, so nothing
    // needs redrawing.
    pad->Perform(WM_SETFOCUS);
    EXPECT_TRUE(view.Invalid().IsEmpty());
}

}  // namespace
}  // namespace kesto
