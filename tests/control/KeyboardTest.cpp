// Keys through the message path, case by case: text and caret before, the keys, text, caret,
// selection and virtual blanks after.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Utf16.h"
#include "platform/headless/HeadlessView.h"
#include "support/KeyStrokes.h"
#include "support/PadFixture.h"

namespace kesto {
namespace {

using test::Press;
using test::TKeyStroke;
using test::Typed;

// Sends synthetic key strokes to a TKestopad and checks what the control holds afterwards. Most
// tests hand a table of TKeyCase rows to RunCases, which builds a new pad for each row through
// PadAt, runs the row's setup, sends the keys and compares text, caret, selection and virtual
// blanks. Unmark and Marked translate between the tables' notation and the control's own text on
// the way in and out. Tests that must look at the pad between keys, such as those for column
// blocks, paging and display-only scrolling, drive one directly. The clipboard is not part of a
// pad, so the cases that paste fill it in their setup.
const TShiftState kShift{ssShift}, kCtrl{ssCtrl}, kCtrlShift{ssCtrl, ssShift}, kShiftAlt{ssShift, ssAlt};

// Text with '|' for the caret, paragraphs split by '\n'; the caret's position in the
// control's text (paragraph ends CR LF).
struct TMarked {
    std::u16string Text;
    // Stays 0 when the string has no '|', so a pad built from unmarked text starts with the caret
    // at the text start.
    std::int32_t Caret = 0;
};

// The caret is the length of the output built so far, so a break before it counts as two:
// "ab\n|cd" gives the text "ab\r\ncd" and caret 4. With several marks the last one wins, and a '|'
// can never be part of the text itself.
TMarked Unmark(const std::u16string& Marked) {
    TMarked m;
    for (const char16_t c : Marked) {
        if (c == u'|')
            m.Caret = static_cast<std::int32_t>(m.Text.size());
        else if (c == u'\n')
            m.Text += u"\r\n";
        else
            m.Text += c;
    }
    return m;
}

// The inverse of Unmark. The mark goes into the raw text first and the breaks are folded
// afterwards, so SelStart needs no conversion. SelStart is the caret's end of a fresh selection,
// not always its left end.
std::u16string Marked(TKestopad& pad) {
    std::u16string text = pad.Text();
    // SelStart may equal the text's length, which puts the mark last; a position beyond that makes
    // insert throw.
    text.insert(static_cast<std::size_t>(pad.SelStart()), 1, u'|');
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The size tests come before the look ahead, so a CR at the very end is not read past. A
        // CR without its LF falls through to the last branch and shows up in the comparison.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            out += u'\n';
            ++i;
        } else if (text[i] == u'\r' && i + 2 < text.size() && text[i + 1] == u'|' && text[i + 2] == u'\n') {
            out += u"|\n";  // the caret cannot stand inside a break; show it before
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The caret is set last because its offset refers to the loaded text. Options are in force before
// the text is loaded, while a case's Setup runs only after this returns. Word wrap is off unless
// asked for, so that Home, End and the arrows meet whole paragraphs.
std::unique_ptr<TKestopad> PadAt(const std::u16string& marked, TKestopadOptions options, bool wordWrap = false) {
    auto pad = test::MakePad(400, 200);
    pad->Font().SetName(u"Courier");  // one width for all: columns are pixels / blank width
    pad->SetWordWrap(wordWrap);
    pad->SetOptions(options);
    const TMarked m = Unmark(marked);
    test::LoadText(*pad, m.Text);
    pad->SetSelStart(m.Caret);
    return pad;
}

// Takes the left side by value and extends that copy, so chains such as Typed(u"b") +
// std::vector{...} + Typed(u"c") send their strokes in reading order.
std::vector<TKeyStroke> operator+(std::vector<TKeyStroke> a, const std::vector<TKeyStroke>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Rows fill this by position, so the order of the members is part of every table. A row may stop
// early and take the defaults for the rest; one that needs Setup has to spell out everything
// before it.
struct TKeyCase {
    const char* Name;
    std::u16string Before;
    std::vector<TKeyStroke> Keys;
    std::u16string After;
    // Measured from the caret to the anchor: negative when the selected text lies before the
    // caret. A paragraph break counts two, so Shift+Down from "a|bc" to "a|bc" on the next line
    // selects "bc\r\na" and gives -5.
    std::int32_t SelLength = 0;
    std::u16string Extra = {};  // virtual blanks after
    // A row that leaves this out gets the options of a newly made control. A row that writes {}
    // gets the empty set instead, which switches off even what is on by default, such as the
    // Insert key.
    TKestopadOptions Options = TKestopad().Options();
    std::function<void(TKestopad&)> Setup = {};
};

// The checks are EXPECTs, so one failing row does not hide the rows after it. A new pad per row
// keeps caret, undo steps and overwrite mode from leaking into the next.
void RunCases(const std::vector<TKeyCase>& cases) {
    for (const TKeyCase& c : cases) {
        // The rows share the same check lines, so only this name tells which of them failed.
        SCOPED_TRACE(c.Name);
        auto pad = PadAt(c.Before, c.Options);
        // Runs with the text and caret in place. Calling an empty std::function would throw, hence
        // the test.
        if (c.Setup) c.Setup(*pad);
        test::Send(*pad, c.Keys);
        // Compared as UTF-8 so that a failure prints readable text.
        EXPECT_EQ(ToUtf8(Marked(*pad)), ToUtf8(c.After));
        EXPECT_EQ(pad->SelLength(), c.SelLength);
        EXPECT_EQ(ToUtf8(pad->ExtraCols()), ToUtf8(c.Extra));
        EXPECT_NO_THROW(pad->CheckIntegrity());
    }
}

// The last line ends in a break too, so the control holds 101 paragraphs, the last one empty.
// Paragraph n holds "line n", counting from 0.
std::u16string HundredLines() {
    std::u16string lines;
    for (int i = 0; i < 100; ++i) lines += u"line " + ToUtf16(std::to_string(i)) + u"\n";
    return lines;
}

// Plain Ctrl+Right goes on to the next word's start, while with Shift it stops at the word's end,
// leaving the blank out of the selection. In the case through the anchor the caret goes 2, 3, 2, 1
// while the anchor stays at 2, so the length ends as 1. A plain Right with a selection steps on
// from the caret, from 1 to 2, and does not jump to the selection's far end.
TEST(Keyboard, CaretMovesAndSelection) {
    // Format codes are split off into their own literals because a hex escape swallows the hex
    // digits after it: "\x02b" would be the single character 0x2B. One arrow key passes a code
    // together with the character beside it, so the caret goes from 4 to 2 leftwards and from 1 to
    // 3 rightwards.
    RunCases({
        {"left", u"ab|c", {Press(VK_LEFT)}, u"a|bc"},
        {"right", u"a|bc", {Press(VK_RIGHT)}, u"ab|c"},
        {"left over a break", u"ab\n|cd", {Press(VK_LEFT)}, u"ab|\ncd"},
        {"right over a break", u"ab|\ncd", {Press(VK_RIGHT)}, u"ab\n|cd"},
        {"left at the text start", u"|ab", {Press(VK_LEFT)}, u"|ab"},
        {"right at the text end", u"ab|", {Press(VK_RIGHT)}, u"ab|"},
        {"ctrl left", u"foo bar|", {Press(VK_LEFT, kCtrl)}, u"foo |bar"},
        {"ctrl right", u"|foo bar", {Press(VK_RIGHT, kCtrl)}, u"foo |bar"},
        {"shift ctrl right stops at the word end", u"|foo bar", {Press(VK_RIGHT, kCtrlShift)}, u"foo| bar", -3},
        {"shift ctrl right stays in the paragraph", u"foo|  \nbar", {Press(VK_RIGHT, kCtrlShift)}, u"foo  |\nbar", -2},
        {"shift left twice", u"abc|", {Press(VK_LEFT, kShift), Press(VK_LEFT, kShift)}, u"a|bc", 2},
        {"shift right and back", u"a|bc", {Press(VK_RIGHT, kShift), Press(VK_RIGHT, kShift), Press(VK_LEFT, kShift)},
         u"ab|c", -1},
        {"shift through the anchor", u"ab|c", {Press(VK_RIGHT, kShift), Press(VK_LEFT, kShift), Press(VK_LEFT, kShift)},
         u"a|bc", 1},
        {"left collapses a selection", u"abc|", {Press(VK_LEFT, kShift), Press(VK_LEFT, kShift), Press(VK_RIGHT)},
         u"ab|c"},
        {"end", u"a|bc\nd", {Press(VK_END)}, u"abc|\nd"},
        {"home", u"abc\nde|f", {Press(VK_HOME)}, u"abc\n|def"},
        {"ctrl end", u"a|bc\nd", {Press(VK_END, kCtrl)}, u"abc\nd|"},
        {"ctrl home", u"abc\nd|", {Press(VK_HOME, kCtrl)}, u"|abc\nd"},
        {"shift end", u"a|bc", {Press(VK_END, kShift)}, u"abc|", -2},
        {"up", u"abcd\nab|cd", {Press(VK_UP)}, u"ab|cd\nabcd"},
        {"down onto a shorter line", u"abc|d\nab", {Press(VK_DOWN)}, u"abcd\nab|"},
        {"down keeps the column across a short line", u"abc|d\nab\nabcd",
         {Press(VK_DOWN), Press(VK_DOWN)}, u"abcd\nab\nabc|d", 0, u"", {kpoWrapCaret}},
        {"up on the first line", u"ab|c", {Press(VK_UP)}, u"ab|c"},
        {"down on the last line", u"ab|c", {Press(VK_DOWN)}, u"ab|c"},
        {"shift down", u"a|bc\nabc", {Press(VK_DOWN, kShift)}, u"abc\na|bc", -5},
        {"pass over codes left", u"a\x02" u"b\x02|c", {Press(VK_LEFT)}, u"a\x02|b\x02" u"c", 0, u"", {},
         [](TKestopad& p) { p.SetStaticFormat(true); }},
        {"pass over codes right", u"a|\x02" u"b\x02c", {Press(VK_RIGHT)}, u"a\x02" u"b|\x02c", 0, u"", {},
         [](TKestopad& p) { p.SetStaticFormat(true); }},
    });
}

TEST(Keyboard, VirtualBlanks) {
    // The first option lets the caret stand beyond the end of a line; the second turns the blanks
    // up to it into text once something is typed there.
    const TKestopadOptions keep{kpoKeepColumnPos, kpoPutExtraSpaces};
    // From column 4, Down onto "ab" leaves the caret after two real characters and two virtual
    // blanks. Blanks reached by moving become text only with kpoPutExtraSpaces: "ab  x" with it,
    // "abx" without. Blanks that were typed under kpoDiscardTrailingSpaces come in either way once
    // a character follows, unless the caret moves off first.
    RunCases({
        {"down onto a short line keeps the column", u"abcd|\nab", {Press(VK_DOWN)}, u"abcd\nab|", 0, u"  ", keep},
        {"and up again", u"abcd|\nab\nabcdef", {Press(VK_DOWN), Press(VK_DOWN)}, u"abcd\nab\nabcd|ef", 0, u"", keep},
        {"right past the end", u"ab|", {Press(VK_RIGHT), Press(VK_RIGHT)}, u"ab|", 0, u"  ", keep},
        {"left takes one back", u"ab|", {Press(VK_RIGHT), Press(VK_RIGHT), Press(VK_LEFT)}, u"ab|", 0, u" ", keep},
        {"typing there puts the blanks in", u"ab|", Typed(u"") + std::vector{Press(VK_RIGHT), Press(VK_RIGHT)} + Typed(u"x"),
         u"ab  x|", 0, u"", keep},
        {"without extra spaces they stay virtual", u"ab|", std::vector{Press(VK_RIGHT), Press(VK_RIGHT)} + Typed(u"x"),
         u"abx|", 0, u"", {kpoKeepColumnPos}},
        {"home clears them", u"ab|", {Press(VK_RIGHT), Press(VK_HOME)}, u"|ab", 0, u"", keep},
        {"backspace takes one", u"ab|", {Press(VK_RIGHT), Press(VK_RIGHT), Press(VK_BACK)}, u"ab|", 0, u" ", keep},
        // Trailing blanks are dropped, so a blank typed at the end waits in the virtual space
        // and becomes real with the text after it.
        {"a blank typed at the end", u"a|", Typed(u" "), u"a|", 0, u" ", {kpoDiscardTrailingSpaces, kpoPutExtraSpaces}},
        {"then a character", u"a|", Typed(u" b"), u"a b|", 0, u"", {kpoDiscardTrailingSpaces, kpoPutExtraSpaces}},
        {"the same without extra spaces", u"a|", Typed(u"  b c"), u"a  b c|", 0, u"", {kpoDiscardTrailingSpaces}},
        {"a typed blank taken back", u"a|", Typed(u"  ") + std::vector{Press(VK_BACK)} + Typed(u"b"), u"a b|", 0, u"",
         {kpoDiscardTrailingSpaces}},
        {"a tab typed at the end", u"a|", Typed(u"\tb"), u"a\tb|", 0, u"", {kpoDiscardTrailingSpaces}},
        {"blanks typed before a move are gone", u"a|\nb", Typed(u" ") + std::vector{Press(VK_DOWN), Press(VK_UP)} + Typed(u"c"),
         u"ac|\nb", 0, u"", {kpoDiscardTrailingSpaces}},
    });
}

TEST(Keyboard, Deletion) {
    // Back indent looks upwards for a smaller indentation: from column 4 below "  a" it stops at
    // 2, while below "a" and "    b" it passes over the equal line and goes to 0. Shift+Delete
    // without a selection selects the character to the left. Ctrl+Delete clears up to the line
    // end, not just a word. The last case loses both codes along with the 'b' between them, three
    // units for one key.
    RunCases({
        {"backspace", u"ab|c", {Press(VK_BACK)}, u"a|c"},
        {"backspace joins paragraphs", u"ab\n|cd", {Press(VK_BACK)}, u"ab|cd"},
        {"backspace at the text start", u"|ab", {Press(VK_BACK)}, u"|ab"},
        {"backspace deletes the selection", u"abc|d", {Press(VK_LEFT, kShift), Press(VK_LEFT, kShift), Press(VK_BACK)},
         u"a|d"},
        {"ctrl backspace", u"foo bar|", {Press(VK_BACK, kCtrl)}, u"foo |"},
        {"back indent", u"  a\n    |b", {Press(VK_BACK)}, u"  a\n  |b", 0, u"", {kpoBackIndent}},
        {"back indent to the margin", u"a\n    b\n    |c", {Press(VK_BACK)}, u"a\n    b\n|c", 0, u"", {kpoBackIndent}},
        {"back indent only inside the indentation", u"  a\n    x|b", {Press(VK_BACK)}, u"  a\n    |b", 0, u"",
         {kpoBackIndent}},
        {"no back indent without the option", u"  a\n    |b", {Press(VK_BACK)}, u"  a\n   |b"},
        {"delete", u"a|bc", {Press(VK_DELETE)}, u"a|c"},
        {"delete joins paragraphs", u"ab|\ncd", {Press(VK_DELETE)}, u"ab|cd"},
        {"delete at the text end", u"ab|", {Press(VK_DELETE)}, u"ab|"},
        {"delete the selection", u"a|bcd", {Press(VK_RIGHT, kShift), Press(VK_RIGHT, kShift), Press(VK_DELETE)}, u"a|d"},
        {"ctrl delete to the line end", u"a|bc d\nx", {Press(VK_DELETE, kCtrl)}, u"a|\nx"},
        {"shift delete only selects", u"ab|c", {Press(VK_DELETE, kShift)}, u"a|bc", 1},
        {"delete past the line end joins without virtual blanks", u"ab|\ncd",
         {Press(VK_RIGHT), Press(VK_RIGHT), Press(VK_DELETE)}, u"ab|cd", 0, u"", {kpoKeepColumnPos, kpoPutExtraSpaces}},
        {"delete a code and the character after it", u"a|\x02" u"b\x02", {Press(VK_DELETE)}, u"a|", 0, u"", {},
         [](TKestopad& p) { p.SetStaticFormat(true); }},
    });
}

TEST(Keyboard, TypingEnterAndTabs) {
    // Virtual indentation is counted in columns with tabs expanded to stops of 8: "\t ab" gives 8
    // + 1 = 9 blanks, "  \tab" gives 8. A smart tab fills up to the next word start above: 'd' of
    // "abc   def" is at column 6, so 6 blanks from column 0 and 5 from column 1. With no paragraph
    // above, it does nothing. Enter in overwrite mode does not split the line; it goes to the
    // start of the next one and adds a paragraph only after the last.
    RunCases({
        {"typing", u"a|b", Typed(u"xy"), u"axy|b"},
        {"typing over a selection", u"abc|", std::vector{Press(VK_LEFT, kShift)} + Typed(u"x"), u"abx|"},
        {"enter", u"ab|cd", Typed(u"\r"), u"ab\n|cd"},
        {"auto indent", u"  ab|", Typed(u"\r"), u"  ab\n  |", 0, u"", {kpoAutoIndent}},
        {"auto indent inside the line", u"  a|b", Typed(u"\r"), u"  a\n  |b", 0, u"", {kpoAutoIndent}},
        {"virtual indentation carries over an empty line", u"  ab|", Typed(u"\r\r"), u"  ab\n\n|", 0, u"  ",
         {kpoAutoIndent, kpoDiscardTrailingSpaces}},
        {"auto indent limited to the caret's column", u"    ab\n  |", Typed(u"\r"), u"    ab\n  \n  |", 0, u"",
         {kpoAutoIndent}},
        {"auto indent made virtual", u"\t ab|", Typed(u"\r"), u"\t ab\n|", 0, u"         ",
         {kpoAutoIndent, kpoDiscardTrailingSpaces}},
        {"virtual indentation reaches the tab's stop", u"  \tab|", Typed(u"\r"), u"  \tab\n|", 0, u"        ",
         {kpoAutoIndent, kpoDiscardTrailingSpaces}},
        {"virtual indentation becomes real", u"  ab|", Typed(u"\rc"), u"  ab\n  c|", 0, u"",
         {kpoAutoIndent, kpoDiscardTrailingSpaces}},
        {"tab", u"a|b", Typed(u"\t"), u"a\t|b"},
        {"ctrl i is a tab", u"a|b", {Press('I', kCtrl)}, u"a\t|b"},
        {"smart tab", u"abc   def\n|", Typed(u"\t"), u"abc   def\n      |", 0, u"", {kpoSmartTabs}},
        {"smart tab to the next word above", u"abc   def\nx|", Typed(u"\t"), u"abc   def\nx     |", 0, u"",
         {kpoSmartTabs}},
        {"smart tab skips short lines", u"abc def\nab\nabc|", Typed(u"\t"), u"abc def\nab\nabc |", 0, u"", {kpoSmartTabs}},
        {"smart tab in the first paragraph", u"ab|c", Typed(u"\t"), u"ab|c", 0, u"", {kpoSmartTabs}},
        {"insert toggles overwrite", u"a|bc", std::vector{Press(VK_INSERT)} + Typed(u"x"), u"ax|c"},
        {"insert key inactive", u"a|bc", std::vector{Press(VK_INSERT)} + Typed(u"x"), u"ax|bc", 0, u"", {}},
        {"overwrite at the end appends", u"ab|", std::vector{Press(VK_INSERT)} + Typed(u"x"), u"abx|"},
        {"overwrite enter moves down", u"a|b\ncd", std::vector{Press(VK_INSERT)} + Typed(u"\r"), u"ab\n|cd"},
        {"overwrite enter on the last line", u"a|b", std::vector{Press(VK_INSERT)} + Typed(u"\r"), u"ab\n|"},
    });
}

TEST(Keyboard, WrappedLines) {
    // 60 pixels of Courier hold a few words a line: Home, End and Up move by display lines.
    auto pad = test::MakePad(60, 200);
    pad->Font().SetName(u"Courier");
    test::LoadText(*pad, u"one two three four five six seven eight nine ten eleven twelve");
    // The test reads the line with index 1 and leaves it downwards and upwards, so it cannot go on
    // if the text did not wrap.
    ASSERT_GT(pad->LineCount(), 2);
    TKestoNavigator& caret = pad->CurrentPosNav();
    pad->SetSelStart(0);
    test::Send(*pad, Press(VK_DOWN));
    EXPECT_EQ(caret.ParLine(), 1);
    // Copied out, because the list it comes from is gone at the end of the statement.
    const LineInfo second = test::LinesOf(*pad, 0)[1];
    EXPECT_EQ(pad->SelStart(), second.Start);
    test::Send(*pad, Press(VK_END));
    EXPECT_EQ(pad->SelStart(), second.Stop);
    // Stop of one display line is the same offset as Start of the next, so SelStart alone cannot
    // tell on which of the two the caret stands.
    EXPECT_EQ(caret.ParLine(), 1);  // at the end of its line, not the start of the next
    test::Send(*pad, Press(VK_HOME));
    EXPECT_EQ(pad->SelStart(), second.Start);
    test::Send(*pad, Press(VK_UP));
    EXPECT_EQ(pad->SelStart(), 0);
    test::Send(*pad, Typed(u"\t"));  // smart tabs or not, under word wrap a tab is a tab
    EXPECT_EQ(ToUtf8(pad->GetParText(0)).substr(0, 4), "\tone");
}

TEST(Keyboard, InsertKeyNeedsItsOption) {
    auto pad = PadAt(u"ab", {});
    test::Send(*pad, Press(VK_INSERT));
    EXPECT_FALSE(pad->Overwrite());
    // The same pad goes on, which shows that the option counts at the moment of the key and not
    // only when the control is set up.
    pad->SetOptions({kpoInsertKeyActive});
    int styleChanges = 0;
    pad->OnStyleChange = [&](TComponent*) { ++styleChanges; };
    test::Send(*pad, Press(VK_INSERT));
    EXPECT_TRUE(pad->Overwrite());
    EXPECT_EQ(styleChanges, 1);
}

TEST(Keyboard, SurrogatePairsAreOneCharacter) {
    const std::u16string smile = u"\U0001F600";
    // The smile is two UTF-16 units, so one Shift+Left gives a selection length of 2, and deleting
    // or overwriting it takes both units. In the last case only the second half is sent; it is
    // dropped and the 'b' after it is still typed.
    RunCases({
        {"left", u"a" + smile + u"|b", {Press(VK_LEFT)}, u"a|" + smile + u"b"},
        {"right", u"a|" + smile + u"b", {Press(VK_RIGHT)}, u"a" + smile + u"|b"},
        {"shift left", u"a" + smile + u"|", {Press(VK_LEFT, kShift)}, u"a|" + smile, 2},
        {"backspace", u"a" + smile + u"|b", {Press(VK_BACK)}, u"a|b"},
        {"delete", u"a|" + smile + u"b", {Press(VK_DELETE)}, u"a|b"},
        {"overwrite", u"a|" + smile + u"b", std::vector{Press(VK_INSERT)} + Typed(u"x"), u"ax|b"},
        {"overwrite with a pair", u"a|bc", std::vector{Press(VK_INSERT)} + Typed(smile), u"a" + smile + u"|c"},
        {"a lone half is not typed", u"a|", Typed(std::u16string(1, smile[1]) + u"b"), u"ab|"},
    });
}

TEST(Keyboard, ColumnBlocks) {
    const TKestopadOptions block{kpoBlockSelection};
    auto pad = PadAt(u"abcd\nabcd\nab", block);
    pad->SetSelStart(1);
    test::Send(*pad, {Press(VK_RIGHT, kShiftAlt), Press(VK_RIGHT, kShiftAlt), Press(VK_DOWN, kShiftAlt)});
    EXPECT_TRUE(pad->ColumnBlockSelection());
    EXPECT_EQ(pad->ColumnBlockXY(), (TRect{1, 0, 3, 1}));
    // Each line's part ends in a break, the last one as well.
    EXPECT_EQ(ToUtf8(pad->SelText()), "bc\r\nbc\r\n");
    // Past the end of the short line the block's columns go on in the virtual space.
    test::Send(*pad, {Press(VK_DOWN, kShiftAlt), Press(VK_RIGHT, kShiftAlt)});
    // The third line has only two columns, yet the right edge still moves from 3 to 4.
    EXPECT_EQ(pad->ColumnBlockXY(), (TRect{1, 0, 4, 2}));
    test::Send(*pad, Press(VK_DELETE));
    EXPECT_EQ(ToUtf8(pad->Text()), "a\r\na\r\na");
    // One undo brings back the parts removed from all three lines.
    pad->Undo();
    EXPECT_EQ(ToUtf8(pad->Text()), "abcd\r\nabcd\r\nab");

    // The block starts at the caret's column with tabs expanded, as its other columns count.
    pad = PadAt(u"\tab\n\tab", block);
    pad->SetSelStart(1);
    test::Send(*pad, {Press(VK_RIGHT, kShiftAlt), Press(VK_DOWN, kShiftAlt)});
    // Offset 1, just behind the tab, is column 8, and 'a' takes up one column.
    EXPECT_EQ(pad->ColumnBlockXY(), (TRect{8, 0, 9, 1}));
    EXPECT_EQ(ToUtf8(pad->SelText()), "a\r\na\r\n");

    // The character of a Shift+Alt key is not typed; plain arrows drop the block.
    pad = PadAt(u"abc\nabc", block);
    pad->SetSelStart(0);
    test::Send(*pad, TKeyStroke{VK_RIGHT, kShiftAlt, u'x'});
    EXPECT_EQ(ToUtf8(pad->Text()), "abc\r\nabc");
    test::Send(*pad, Press(VK_RIGHT));
    EXPECT_FALSE(pad->ColumnBlockSelection());

    // No block without the option, nor under word wrap.
    pad = PadAt(u"abc\nabc", {});
    test::Send(*pad, Press(VK_RIGHT, kShiftAlt));
    EXPECT_FALSE(pad->ColumnBlockSelection());

    // A smart tab over a block types a tab over it as any character does, not the block's text
    // back as one stream.
    pad = PadAt(u"abcd\nabcd\n", {kpoBlockSelection, kpoSmartTabs});
    pad->SetSelStart(1);
    test::Send(*pad, {Press(VK_RIGHT, kShiftAlt), Press(VK_DOWN, kShiftAlt)});
    test::Send(*pad, Typed(u"\t"));
    // The 'b' goes from both lines, but the tab is put in only on the line where the caret stood.
    EXPECT_EQ(ToUtf8(pad->Text()), "acd\r\na\tcd\r\n");
    EXPECT_NO_THROW(pad->CheckIntegrity());
}

TEST(Keyboard, PersistentBlocks) {
    // Once the caret has left a persistent block, SelLength is the block's own length and no
    // longer leads from the caret: in the first case "bc" stays selected with the caret at 2,
    // inside it. With kpoNoOverwriteBlocks alone, Backspace removes the 'a' before the caret
    // rather than the selected 'b', and the selection is dropped.
    RunCases({
        {"a move keeps the selection", u"abc|d", {Press(VK_LEFT, kShift), Press(VK_LEFT, kShift), Press(VK_RIGHT)},
         u"ab|cd", 2, u"", {kpoPersistentBlocks}},
        {"shift from outside starts anew", u"abc|d",
         {Press(VK_LEFT, kShift), Press(VK_RIGHT), Press(VK_RIGHT), Press(VK_LEFT, kShift)}, u"abc|d", 1, u"",
         {kpoPersistentBlocks}},
        {"typing does not overwrite the block", u"abc|d",
         std::vector{Press(VK_LEFT, kShift), Press(VK_END)} + Typed(u"x"), u"abcdx|", 1, u"",
         {kpoPersistentBlocks, kpoNoOverwriteBlocks}},
        {"backspace does not delete it", u"ab|cd", std::vector{Press(VK_LEFT, kShift), Press(VK_BACK)}, u"|bcd", 0, u"",
         {kpoNoOverwriteBlocks}},
    });
    // The kept block moves with the text typed before it.
    auto pad = PadAt(u"ab|cd", {kpoPersistentBlocks, kpoNoOverwriteBlocks});
    test::Send(*pad, {Press(VK_RIGHT, kShift), Press(VK_HOME)});
    test::Send(*pad, Typed(u"xy"));
    EXPECT_EQ(ToUtf8(pad->Text()), "xyabcd");
    // The block covered offset 2; two characters typed before it move it to offset 4, and it must
    // still hold the same 'c'.
    EXPECT_EQ(ToUtf8(pad->SelText()), "c");
    // This is the caret after "xy", not the start of the block.
    EXPECT_EQ(pad->SelStart(), 2);
}

TEST(Keyboard, ReadOnlyAndDisplayOnly) {
    const auto readOnly = [](TKestopad& p) { p.ReadOnly = true; };
    RunCases({
        {"typing", u"a|b", Typed(u"x\r\t"), u"a|b", 0, u"", {}, readOnly},
        {"deletion", u"a|b", {Press(VK_BACK), Press(VK_DELETE), Press('T', kCtrl), Press('P', kCtrl)}, u"a|b", 0, u"", {},
         readOnly},
        {"moves", u"a|b", {Press(VK_RIGHT)}, u"ab|", 0, u"", {}, readOnly},
    });
    // Undo is an edit: neither the hot key nor the message undoes a read-only text.
    auto pad = PadAt(u"ab|", {});
    test::Send(*pad, Typed(u"c"));
    pad->ReadOnly = true;
    test::Send(*pad, Press('Z', kCtrl));
    // The message answers 0 when nothing was undone and 1 when a step was, as the last Perform
    // below shows.
    EXPECT_EQ(pad->Perform(WM_UNDO), 0);
    EXPECT_EQ(ToUtf8(pad->Text()), "abc");
    pad->ReadOnly = false;
    pad->SetDisplayOnly(true);
    EXPECT_EQ(pad->Perform(WM_UNDO), 0);
    pad->SetDisplayOnly(false);
    // The refused attempts must not have used up the step: it is still there once both locks are
    // off.
    EXPECT_EQ(pad->Perform(WM_UNDO), 1);
    EXPECT_EQ(ToUtf8(pad->Text()), "ab");

    // Display only: the keys scroll the view and leave text and caret.
    pad = PadAt(HundredLines(), {});
    pad->ScrollTime = 0;
    pad->SetDisplayOnly(true);
    test::Send(*pad, {Press(VK_DOWN), Press(VK_DOWN)});
    EXPECT_EQ(pad->FirstVisibleLine(), 2);
    test::Send(*pad, Press(VK_UP));
    EXPECT_EQ(pad->FirstVisibleLine(), 1);
    test::Send(*pad, Press(VK_NEXT, kCtrl));
    // How far down the view can go depends on the line height, so the value is taken from the
    // control and then used to show that Down cannot pass it.
    const std::int32_t last = pad->FirstVisibleLine();
    EXPECT_GT(last, 50);
    test::Send(*pad, Press(VK_DOWN));
    EXPECT_EQ(pad->FirstVisibleLine(), last);
    test::Send(*pad, Press(VK_PRIOR, kCtrl));
    EXPECT_EQ(pad->FirstVisibleLine(), 0);
    test::Send(*pad, Typed(u"x") + std::vector{Press(VK_DELETE), Press(VK_BACK)});
    // Marked folds the breaks back to '\n', so the text can be compared with the string it was
    // loaded from.
    EXPECT_EQ(Marked(*pad), u"|" + HundredLines());
    EXPECT_EQ(pad->SelStart(), 0);
}

TEST(Keyboard, ClipboardKeys) {
    // Each case starts with "clip" on the clipboard.
    const auto clip = [](std::function<void(TKestopad&)> more = {}) {
        // Captures the extra step by value, since the parameter is gone by the time RunCases calls
        // the returned setup.
        return [more](TKestopad& p) {
            TClipContents contents;
            contents.Text = u"clip";
            Clipboard().SetContents(contents);
            if (more) more(p);
        };
    };
    const auto readOnly = clip([](TKestopad& p) { p.ReadOnly = true; });
    // Written out in the rows only because Setup comes after Options and every row here needs one.
    const TKestopadOptions defaults = TKestopad().Options();
    const TKestopadOptions kept{kpoPersistentBlocks, kpoNoOverwriteBlocks};
    // The cuts and copies are proved by pasting at the line end: cutting "c" from "abcd" leaves
    // "abd", and the paste makes it "abdc". Had the key done nothing to the clipboard, "clip"
    // would appear instead, as it must when there is nothing to cut.
    RunCases({
        {"ctrl v pastes", u"a|b", {Press('V', kCtrl)}, u"aclip|b", 0, u"", defaults, clip()},
        {"shift insert pastes over the selection", u"a|bc", {Press(VK_RIGHT, kShift), Press(VK_INSERT, kShift)},
         u"aclip|c", 0, u"", defaults, clip()},
        {"ctrl c then paste", u"ab|cd", {Press(VK_RIGHT, kShift), Press('C', kCtrl), Press(VK_END), Press('V', kCtrl)},
         u"abcdc|", 0, u"", defaults, clip()},
        {"ctrl insert copies", u"ab|cd",
         {Press(VK_RIGHT, kShift), Press(VK_INSERT, kCtrl), Press(VK_END), Press('V', kCtrl)}, u"abcdc|", 0, u"",
         defaults, clip()},
        {"ctrl x cuts", u"ab|cd", {Press(VK_RIGHT, kShift), Press('X', kCtrl), Press(VK_END), Press('V', kCtrl)},
         u"abdc|", 0, u"", defaults, clip()},
        {"shift delete cuts", u"ab|cd",
         {Press(VK_RIGHT, kShift), Press(VK_DELETE, kShift), Press(VK_END), Press('V', kCtrl)}, u"abdc|", 0, u"",
         defaults, clip()},
        {"cutting nothing leaves the clipboard", u"ab|", {Press('X', kCtrl), Press('V', kCtrl)}, u"abclip|", 0, u"",
         defaults, clip()},
        {"a paste keeps a persistent block", u"ab|cd", {Press(VK_RIGHT, kShift), Press(VK_END), Press('V', kCtrl)},
         u"abcdclip|", -1, u"", kept, clip()},
        {"read-only: no paste, no cut", u"a|bc",
         {Press(VK_RIGHT, kShift), Press('V', kCtrl), Press(VK_INSERT, kShift), Press('X', kCtrl), Press(VK_DELETE, kShift)},
         u"ab|c", -1, u"", defaults, readOnly},
        {"read-only: ctrl c still copies", u"a|bc", {Press(VK_RIGHT, kShift), Press('C', kCtrl)}, u"ab|c", -1, u"",
         defaults, readOnly},
    });
    // Depends on the order of the table: a row added at the end that fills the clipboard changes
    // this value.
    EXPECT_EQ(Clipboard().Text(), u"b");  // what the last case copied
}

TEST(Keyboard, PageKeys) {
    auto pad = PadAt(HundredLines(), {});
    pad->ScrollTime = 0;
    TKestoNavigator& caret = pad->CurrentPosNav();
    test::Send(*pad, Press(VK_RIGHT));
    test::Send(*pad, Press(VK_NEXT));
    // The step of one page is measured here rather than written down, since it depends on the font
    // and the window height. The caret started in paragraph 0, so its paragraph now is the step.
    const std::int32_t page = caret.ParNumber();
    EXPECT_GT(page, 1);
    EXPECT_EQ(caret.ParOffset(), 1);  // the column stays
    // View and caret move by the same amount, so the caret keeps its row in the window.
    EXPECT_EQ(pad->FirstVisibleLine(), page);
    test::Send(*pad, Press(VK_NEXT));
    EXPECT_EQ(caret.ParNumber(), 2 * page);
    test::Send(*pad, Press(VK_PRIOR, kShift));
    EXPECT_EQ(caret.ParNumber(), page);
    EXPECT_GT(pad->SelLength(), 0);
    // The first key goes from the first page down back to 0; the second has nowhere to go and must
    // stay there.
    test::Send(*pad, {Press(VK_PRIOR), Press(VK_PRIOR)});
    EXPECT_EQ(caret.ParNumber(), 0);
    EXPECT_EQ(pad->FirstVisibleLine(), 0);
    EXPECT_EQ(pad->SelLength(), 0);
}

TEST(Keyboard, HotKeys) {
    // Characters typed in a row undo as one step, so a single Ctrl+Z removes "bc". A caret move in
    // between closes the step, and then only the 'c' goes. Ctrl+P puts in a paragraph break
    // followed by a form feed.
    RunCases({
        {"ctrl t", u"a|b", {Press('T', kCtrl)}, u"a\t|b"},
        {"ctrl p", u"a|b", {Press('P', kCtrl)}, u"a\n\f|b"},
        {"ctrl z", u"a|", Typed(u"bc") + std::vector{Press('Z', kCtrl)}, u"a|"},
        {"ctrl shift z", u"a|", Typed(u"bc") + std::vector{Press('Z', kCtrl), Press('Z', kCtrlShift)}, u"abc|"},
        {"hot keys off", u"a|", Typed(u"bc") + std::vector{Press('Z', kCtrl)}, u"abc|", 0, u"", {},
         [](TKestopad& p) { p.EnableHotKeys = false; }},
        {"a move breaks the undo step", u"a|",
         Typed(u"b") + std::vector{Press(VK_LEFT), Press(VK_RIGHT)} + Typed(u"c") + std::vector{Press('Z', kCtrl)},
         u"ab|"},
    });
}

TEST(Keyboard, StyleKeys) {
    const auto codes = [](TKestopad& p) { p.SetStaticFormat(true); };
    // The selection grows to take in the codes around it: "b" becomes three units, "bc" four, and
    // it keeps its direction. Without a selection a pair of codes goes in with the caret between
    // them, so the 'x' typed next lands inside. Pressing the key again takes the pair out.
    RunCases({
        {"bold", u"a|bcd", {Press(VK_RIGHT, kShift), Press(VK_RIGHT, kShift), Press(VK_LEFT, kShift), Press('B', kCtrl)},
         u"a\x02" u"b\x02|cd", -3, u"", {}, codes},
        {"selected from the right", u"abc|d", {Press(VK_LEFT, kShift), Press(VK_LEFT, kShift), Press('J', kCtrl)},
         u"a|\x01" u"bc\x01" u"d", 4, u"", {}, codes},
        {"an empty selection", u"ab|", std::vector{Press('U', kCtrl)} + Typed(u"x"), u"ab\x15x|\x15", 0, u"", {}, codes},
        {"twice undoes the style", u"ab|", {Press(VK_HOME, kShift), Press('H', kCtrl), Press('H', kCtrl)}, u"|ab", 2,
         u"", {}, codes},
        {"past the line end", u"ab|", std::vector{Press(VK_RIGHT), Press(VK_RIGHT), Press('F', kCtrl)} + Typed(u"x"),
         u"ab  \x04x|\x04", 0, u"", {kpoKeepColumnPos, kpoPutExtraSpaces}, codes},
        {"without static format", u"ab|", {Press(VK_HOME, kShift), Press('B', kCtrl)}, u"|ab", 2},
        {"read only", u"ab|", {Press(VK_HOME, kShift), Press('B', kCtrl)}, u"|ab", 2, u"", {},
         [](TKestopad& p) { p.SetStaticFormat(true); p.ReadOnly = true; }},
    });

    // On a column block each line's part is wrapped, in one undo step.
    auto pad = PadAt(u"abcd\nabcd\nab", {kpoBlockSelection});
    pad->SetStaticFormat(true);
    pad->SetSelStart(1);
    test::Send(*pad, {Press(VK_RIGHT, kShiftAlt), Press(VK_RIGHT, kShiftAlt), Press(VK_DOWN, kShiftAlt),
                      Press(VK_DOWN, kShiftAlt), Press('B', kCtrl)});
    // The third line ends inside the block, so only its 'b' is wrapped.
    EXPECT_EQ(ToUtf8(pad->Text()), ToUtf8(u"a\x02" u"bc\x02" u"d\r\na\x02" u"bc\x02" u"d\r\na\x02" u"b\x02"));
    EXPECT_TRUE(pad->ColumnBlockSelection());
    // The codes take up no columns, so the block's rectangle is the same as before they went in.
    EXPECT_EQ(pad->ColumnBlockXY(), (TRect{1, 0, 3, 2}));
    EXPECT_NO_THROW(pad->CheckIntegrity());
    test::Send(*pad, Press('Z', kCtrl));
    EXPECT_EQ(ToUtf8(pad->Text()), "abcd\r\nabcd\r\nab");
}

TEST(Keyboard, MenuKeyPopsUpAtTheCaret) {
    auto pad = PadAt(u"abc\nab|c", {});
    auto* view = dynamic_cast<THeadlessView*>(pad->View());
    ASSERT_NE(view, nullptr);
    pad->SetBounds(100, 50, pad->Width(), pad->Height());  // the headless window stands where its bounds say
    // CaretX and CaretY count from the control's corner and the popup from the screen's, so the
    // bounds set above are added. Taken before the key, as the menu must not move the caret.
    const TPoint caret{pad->CaretX() + 100, pad->CaretY() + 50};
    test::Send(*pad, Press(VK_APPS));
    TPopupMenu& internal = pad->InternalPopup();
    EXPECT_EQ(internal.PopupCount, 1);
    EXPECT_EQ((TPoint{internal.PopupX, internal.PopupY}), caret);
    // The caret is on the second line, so its Y must lie below the window's top; a caret position
    // left at zero would not pass.
    EXPECT_GT(caret.Y, 50);

    // An assigned menu comes instead; without one, kpoNoDefaultPopup shows none.
    {
        // Has no owner, so it dies at the end of this block while the pad still refers to it.
        TPopupMenu own(nullptr);
        pad->SetPopupMenu(&own);
        test::Send(*pad, Press(VK_APPS));
        EXPECT_EQ(own.PopupCount, 1);
        EXPECT_EQ(internal.PopupCount, 1);
    }
    EXPECT_EQ(pad->PopupMenu(), nullptr);  // told when the menu went away
    pad->SetOptions(pad->Options() + TKestopadOptions{kpoNoDefaultPopup});
    test::Send(*pad, Press(VK_APPS));
    EXPECT_EQ(internal.PopupCount, 1);
    EXPECT_EQ(ToUtf8(Marked(*pad)), "abc\nab|c");
}

TEST(Keyboard, HandlersSeeTheKeyFirst) {
    auto pad = PadAt(u"ab|", {});
    pad->OnKeyDown = [](TComponent*, std::uint16_t& key, TShiftState) {
        if (key == VK_LEFT) key = 0;
    };
    pad->OnKeyPress = [](TComponent*, char16_t& key) {
        if (key == u'x') key = u'y';
    };
    // A key set to 0 by the handler goes no further, so the caret stays at the end. The 'x' is
    // typed as the 'y' its handler put in place: "aby|".
    test::Send(*pad, {Press(VK_LEFT)});
    test::Send(*pad, Typed(u"x"));
    EXPECT_EQ(ToUtf8(Marked(*pad)), "aby|");
    // A handler that destroys the control ends the key's handling safely.
    pad->OnKeyDown = [&](TComponent*, std::uint16_t&, TShiftState) { pad.reset(); };
    // The handler empties the unique_ptr during the call, so the call goes through a plain
    // pointer. That pointer dangles as soon as Perform returns and must not be used again.
    TKestopad* raw = pad.get();
    raw->Perform(WM_KEYDOWN, VK_BACK);
    EXPECT_EQ(pad, nullptr);
}

}  // namespace
}  // namespace kesto
