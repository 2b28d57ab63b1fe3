// Copy, cut and paste through the clipboard: what a copy puts there, column blocks on both
// sides, and the gates of the messages that reach the control from outside.
#include <gtest/gtest.h>

#include <functional>

#include "control/ClipboardFormats.h"
#include "platform/Messages.h"
#include "platform/Utf16.h"
#include "support/PadFixture.h"

namespace kesto {
namespace {

// extra is added to the options the control already has. The text is loaded last, so it is read
// and laid out under all of these settings.
std::unique_ptr<TKestopad> PadWith(const std::u16string& text, TKestopadOptions extra = {}) {
    auto pad = test::MakePad(400, 200);
    pad->Font().SetName(u"Courier");  // one width for all: columns are pixels / blank width
    pad->SetWordWrap(false);  // column blocks need lines that do not wrap
    pad->SetOptions(pad->Options() + extra);
    test::LoadText(*pad, text);
    return pad;
}

// Leaving blockMark out and passing an empty vector differ: the first puts no column block format
// on the clipboard, the second puts the format there with no bytes in it.
void PutOnClipboard(const std::u16string& text, std::optional<std::vector<std::uint8_t>> blockMark = std::nullopt) {
    TClipContents contents;
    contents.Text = text;
    if (blockMark) contents.Formats[kColumnBlockFormat] = *blockMark;
    Clipboard().SetContents(contents);
}

TEST(Clipboard, CopyPutsTheTextWithOrWithoutCodes) {
    auto pad = PadWith(u"");
    pad->SetStaticFormat(true);
    // The literals are split after \x02 because a hex escape takes in every hex digit that
    // follows: unsplit, the 'b' would become part of the code.
    test::LoadText(*pad, u"a\x02" u"b\x02 c");
    pad->SelectAll();
    pad->CopyToClipboard();
    EXPECT_EQ(Clipboard().Text(), u"a\x02" u"b\x02 c");
    EXPECT_FALSE(Clipboard().HasFormat(kColumnBlockFormat));
    pad->SetOptions(pad->Options() + TKestopadOptions{kpoPlainClipboard});
    pad->CopyToClipboard();
    // The same selection without its two codes.
    EXPECT_EQ(Clipboard().Text(), u"ab c");

    // An empty selection changes nothing there; cutting it neither.
    pad->SetSelStart(1);
    pad->CopyToClipboard();
    pad->CutToClipboard();
    // Still the text of the last copy: neither call emptied or replaced it.
    EXPECT_EQ(Clipboard().Text(), u"ab c");
    EXPECT_EQ(ToUtf8(pad->Text()), "a\x02" "b\x02 c");
}

// Other programs of this system read LF breaks; pasting takes every kind.
TEST(Clipboard, PlainTextGoesOutWithLineFeedsAndComesInWithAnyBreak) {
    auto pad = PadWith(u"one\r\ntwo\r\n\r\nthree");
    pad->SelectAll();
    pad->CopyToClipboard();
    EXPECT_EQ(Clipboard().Text(), u"one\ntwo\n\nthree");
    // The last of these, a line feed before a carriage return, counts as one break and not two, so
    // every case ends in the same two paragraphs.
    for (const std::u16string pasted : {u"x\ny", u"x\r\ny", u"x\ry", u"x\n\ry"}) {
        SCOPED_TRACE(ToUtf8(pasted));
        test::LoadText(*pad, u"ab");
        PutOnClipboard(pasted);
        pad->SetSelStart(1);
        pad->PasteFromClipboard();
        EXPECT_EQ(pad->Text(), u"ax\r\nyb");
    }
}

TEST(Clipboard, ColumnBlocksTravelBetweenControlsAsBlocks) {
    auto from = PadWith(u"a\x02" u"bc\x02" u"d\r\nabcd\r\nab", {kpoBlockSelection});
    from->SetStaticFormat(true);
    test::LoadText(*from, u"a\x02" u"bc\x02" u"d\r\nabcd\r\nab");
    // Columns 1 to 3 of the first two lines. A code takes up no column, so 'b' is in column 1 of
    // both lines although a code stands before it in the first.
    from->SelectBlock(1, 0, 3, 1);
    from->CopyToClipboard();
    // The code after "bc" comes along, the one before it does not. Each row ends in a break, the
    // last one too.
    EXPECT_EQ(Clipboard().Text(), u"bc\x02\nbc\n");
    EXPECT_EQ(Clipboard().FormatData(kColumnBlockFormat), std::vector<std::uint8_t>{2});
    // Plain means plain for a block as well.
    from->SetOptions(from->Options() + TKestopadOptions{kpoPlainClipboard});
    from->CopyToClipboard();
    EXPECT_EQ(Clipboard().Text(), u"bc\nbc\n");

    struct TCase {
        const char* Name;
        TKestopadOptions Options;
        std::optional<std::vector<std::uint8_t>> Mark;
        std::u16string After;
    };
    const std::u16string block = u"12\r\n34\r\n";
    // The text goes in as a block only if the control allows block selection and the mark is
    // either the byte 2 or empty. Otherwise it is ordinary text with two breaks, which splits the
    // first paragraph into "x12", "34" and "yz".
    for (const TCase& c : std::vector<TCase>{
             {"a block goes in at the caret's column", {kpoBlockSelection}, std::vector<std::uint8_t>{2},
              u"x12yz\r\nx34yz\r\nxyz"},
             {"another editor's empty mark", {kpoBlockSelection}, std::vector<std::uint8_t>{}, u"x12yz\r\nx34yz\r\nxyz"},
             {"a mark that says something else", {kpoBlockSelection}, std::vector<std::uint8_t>{1},
              u"x12\r\n34\r\nyz\r\nxyz\r\nxyz"},
             {"no column blocks here", {}, std::vector<std::uint8_t>{2}, u"x12\r\n34\r\nyz\r\nxyz\r\nxyz"},
         }) {
        SCOPED_TRACE(c.Name);
        auto to = PadWith(u"xyz\r\nxyz\r\nxyz", c.Options);
        PutOnClipboard(block, c.Mark);
        // Column 1 of the first paragraph: as a block, "12" goes in there and "34" at the same
        // column one paragraph below, while the third stays as it is.
        to->SetSelStart(1);
        to->PasteFromClipboard();
        EXPECT_EQ(ToUtf8(to->Text()), ToUtf8(c.After));
        EXPECT_NO_THROW(to->CheckIntegrity());
        // One undo takes back the rows in all paragraphs together.
        to->Undo();
        EXPECT_EQ(ToUtf8(to->Text()), "xyz\r\nxyz\r\nxyz");
    }
}

// A column block pasted, whichever way, leaves the caret at its end in view.
TEST(Clipboard, APastedColumnBlockEndsInView) {
    std::u16string text, block;
    for (int i = 0; i < 100; ++i) text += u"line\r\n";
    for (int i = 0; i < 40; ++i) block += u"col\r\n";
    struct TCase {
        const char* name;
        // Two of the ways read the block from the clipboard, InsertBlock is handed it directly.
        // Its lambda refers to the local block, so the cases must not outlive this test.
        std::function<void(TKestopad&)> paste;
    } cases[] = {
        {"PasteFromClipboard", [](TKestopad& pad) { pad.PasteFromClipboard(); }},
        {"InsertBlock", [&](TKestopad& pad) { pad.InsertBlock(block); }},
        {"WM_PASTE", [](TKestopad& pad) { pad.Perform(WM_PASTE); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto pad = PadWith(text, {kpoBlockSelection});
        // The window is made low so that the block's last row lies well below its lower edge
        // unless the paste scrolls.
        pad->SetBounds(0, 0, 400, 100);
        pad->ScrollTime = 0;
        PutOnClipboard(block, std::vector<std::uint8_t>{2});
        pad->SetSelStart(2);
        c.paste(*pad);
        // Forty rows starting in paragraph 0 end in paragraph 39.
        EXPECT_EQ(pad->SelPar(), 39);
        // The top of the caret's line, counted from the top of the window: the line's place in the
        // whole text less the part scrolled away.
        const std::int32_t y = pad->CurrentPosNav().VisibleLineNumber() * pad->LineHeight() - pad->TopOrigin();
        EXPECT_GE(y, 0);
        EXPECT_LE(y + pad->LineHeight(), pad->ClientHeight());
    }
}

TEST(Clipboard, APasteIsAnUndoStepOfItsOwn) {
    auto pad = PadWith(u"");
    PutOnClipboard(u"clip");
    pad->SetSelText(u"a");
    pad->SetSelText(u"b");
    pad->PasteFromClipboard();
    pad->SetSelText(u"c");
    // The paste joins neither the text set before it nor the text set after it: this undo takes
    // back only "c", the next one only "clip".
    pad->Undo();
    EXPECT_EQ(ToUtf8(pad->Text()), "abclip");
    pad->Undo();
    EXPECT_EQ(ToUtf8(pad->Text()), "ab");

    // Without text on the clipboard a paste does nothing.
    Clipboard().SetContents({});
    pad->PasteFromClipboard();
    EXPECT_EQ(ToUtf8(pad->Text()), "ab");
}

TEST(Clipboard, MessagesPassTheEditGates) {
    struct TCase {
        const char* Name;
        bool ReadOnly, DisplayOnly;
        std::uint32_t Msg;
        const char* Text;
        // The clipboard holds "clip" before each message, so "bc" here means that the selection
        // was copied and "clip" that the clipboard was left alone.
        std::u16string Clip;
    };
    // Read-only refuses what would change the text but still lets a copy through. Display-only
    // refuses all three messages, the copy included.
    for (const TCase& c : std::vector<TCase>{
             {"cut", false, false, WM_CUT, "ad", u"bc"},
             {"copy", false, false, WM_COPY, "abcd", u"bc"},
             {"paste", false, false, WM_PASTE, "aclipd", u"clip"},
             {"read-only cut", true, false, WM_CUT, "abcd", u"clip"},
             {"read-only copy", true, false, WM_COPY, "abcd", u"bc"},
             {"read-only paste", true, false, WM_PASTE, "abcd", u"clip"},
             {"display-only cut", false, true, WM_CUT, "abcd", u"clip"},
             {"display-only copy", false, true, WM_COPY, "abcd", u"clip"},
             {"display-only paste", false, true, WM_PASTE, "abcd", u"clip"},
         }) {
        SCOPED_TRACE(c.Name);
        auto pad = PadWith(u"abcd");
        pad->SetSelStart(1);
        pad->SetSelLength(2);
        pad->ReadOnly = c.ReadOnly;
        pad->SetDisplayOnly(c.DisplayOnly);
        PutOnClipboard(u"clip");
        pad->Perform(c.Msg);
        EXPECT_EQ(ToUtf8(pad->Text()), c.Text);
        EXPECT_EQ(Clipboard().Text(), c.Clip);
    }
}

TEST(Clipboard, ThePopupOffersPasteOnlyWithTextToPaste) {
    auto pad = PadWith(u"abcd");
    pad->SetSelStart(1);
    pad->SetSelLength(2);
    TPopupMenu& popup = pad->InternalPopup();
    // Finds a menu item by its Tag, not its place in the menu. A missing tag throws, so the test
    // fails there instead of using an item that does not exist.
    const auto item = [&](int tag) -> TMenuItem& {
        for (int i = 0; i < popup.Count(); ++i)
            if (popup.Items(i).Tag == tag) return popup.Items(i);
        throw std::logic_error("no such item");
    };
    Clipboard().SetContents({});
    // The popup is opened again before each look at Enabled, after the clipboard or the control
    // has changed.
    popup.Popup(0, 0);
    EXPECT_FALSE(item(104).Enabled);
    // The cut puts "bc" on the clipboard, which is what makes pasting possible below. The caret
    // stays between 'a' and 'd', so the paste restores "abcd".
    item(102).Click();  // cut
    EXPECT_EQ(ToUtf8(pad->Text()), "ad");
    popup.Popup(0, 0);
    EXPECT_TRUE(item(104).Enabled);
    item(104).Click();
    EXPECT_EQ(ToUtf8(pad->Text()), "abcd");
    pad->ReadOnly = true;
    // The clipboard still has its text, so only ReadOnly can have disabled the item.
    popup.Popup(0, 0);
    EXPECT_FALSE(item(104).Enabled);
}

}  // namespace
}  // namespace kesto
