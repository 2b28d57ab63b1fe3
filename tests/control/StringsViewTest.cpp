// The paragraph and line views of a control's text.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Utf16.h"
#include "support/PadFixture.h"
#include "support/StoreInvariants.h"

namespace kesto {
namespace {

// Runs one change per case through the paragraph or line view, then compares the text, both counts
// and the store. The views leave out an empty last paragraph, so "a\r\n" counts 1 although the
// text has a second, empty paragraph.
TEST(StringsView, CountingAndChanges) {
    struct TCase {
        const char* what;
        std::u16string text;
        std::function<int(TKestopad&)> change;  // answers what the change answered, or -1
        std::u16string after;
        int paragraphs, lines;  // the views' counts after the change
        // Cases whose change has no answer to give return -1 and match this default.
        int answer = -1;
    };
    const std::vector<TCase> cases = {
        {"a text ending with a break does not count its empty last paragraph", u"a\r\n", nullptr, u"a\r\n", 1, 1},
        {"the empty text counts nothing", u"", nullptr, u"", 0, 0},
        {"adding after a text that ends with a break keeps the break at the end", u"a\r\n",
         [](TKestopad& pad) { return pad.Paragraphs().Add(u"b"); }, u"a\r\nb\r\n", 2, 2, 1},
        {"adding to the empty text", u"", [](TKestopad& pad) { return pad.Paragraphs().Add(u"x"); }, u"x\r\n", 1, 1, 0},
        {"adding after a last paragraph with text", u"a", [](TKestopad& pad) { return pad.Paragraphs().Add(u"b"); },
         u"a\r\nb", 2, 2, 1},
        {"deleting the first paragraph", u"a\r\nb",
         [](TKestopad& pad) {
             // The break goes with the paragraph, so "b" becomes the first one.
             pad.Paragraphs().Delete(0);
             return -1;
         },
         u"b", 1, 1},
        {"deleting the last paragraph keeps the break before it", u"a\r\nb",
         [](TKestopad& pad) {
             // The text left is "a\r\n", whose empty last paragraph is not counted, hence 1.
             pad.Paragraphs().Delete(1);
             return -1;
         },
         u"a\r\n", 1, 1},
        {"inserting before a paragraph and after the last", u"a\r\nb",
         [](TKestopad& pad) {
             pad.Paragraphs().Insert(1, u"x");
             // The index counts the paragraph just inserted: a, x and b make three, so 3 is the
             // place after the last one. No break is added behind the new text.
             pad.Paragraphs().Insert(3, u"z");
             return -1;
         },
         u"a\r\nx\r\nb\r\nz", 4, 4},
        {"putting far beyond the text adds the missing paragraphs", u"a",
         [](TKestopad& pad) {
             // With one paragraph present, 1 and 2 are added empty and 3 takes the text.
             pad.Paragraphs().Put(3, u"d");
             return -1;
         },
         u"a\r\n\r\n\r\nd", 4, 4},
        {"assigning a string list ends every string with a break", u"old",
         [](TKestopad& pad) {
             pad.Lines().Assign(TStringList{u"x", u"y"});
             return -1;
         },
         u"x\r\ny\r\n", 2, 2},
        {"lines: putting, deleting and adding", u"a\r\nb\r\nc",
         [](TKestopad& pad) {
             pad.Lines().Put(0, u"A");
             // Index 1 is "b", as putting a line leaves the numbering alone. Two lines remain, so
             // the added one answers 2.
             pad.Lines().Delete(1);
             return pad.Lines().Add(u"d");
         },
         u"A\r\nc\r\nd", 3, 3, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto pad = test::MakePad(300);
        test::LoadText(*pad, c.text);
        // Cases without a change only check how the loaded text is counted.
        if (c.change) {
            EXPECT_EQ(c.change(*pad), c.answer);
        }
        EXPECT_EQ(ToUtf8(pad->Text()), ToUtf8(c.after));
        EXPECT_EQ(pad->Paragraphs().Count(), c.paragraphs);
        EXPECT_EQ(pad->Lines().Count(), c.lines);
        // The whole text comes back, including a final break that the counts leave out.
        EXPECT_EQ(pad->Lines().GetText(), pad->Text());
        EXPECT_STORE_OK(pad->IParList());
    }
}

// Two paragraphs make 2 the first index past the end, which reading and deleting refuse. Putting
// there would extend the text instead, so for Put the index that throws is a negative one.
TEST(StringsView, IndexErrors) {
    auto pad = test::MakePad(300);
    test::LoadText(*pad, u"a\r\nb");
    EXPECT_THROW(pad->Paragraphs().Get(2), EListError);
    EXPECT_THROW(pad->Paragraphs().Get(-1), EListError);
    EXPECT_THROW(pad->Paragraphs().Delete(2), EListError);
    EXPECT_THROW(pad->Paragraphs().Put(-1, u"x"), EListError);
    // The line view answers nothing outside the text and leaves it alone.
    EXPECT_EQ(pad->Lines().Get(5), u"");
    pad->Lines().Put(5, u"x");
    pad->Lines().Delete(5);
    pad->Lines().Insert(5, u"x");
    EXPECT_EQ(pad->Text(), u"a\r\nb");
}

// Wrapping gives "aaaa ", "bbbb ", "cccc" and "next": four lines from two paragraphs, the blank
// staying with the line it ends. The later steps use these line numbers, so the test stops if the
// width or font wraps the text differently.
TEST(StringsView, WrappedLinesAreLinesOfTheirOwn) {
    auto pad = test::MakePad(50);
    pad->Font().SetSize(10);
    test::LoadText(*pad, u"aaaa bbbb cccc\r\nnext");
    ASSERT_EQ(pad->Lines().Count(), 4);
    EXPECT_EQ(pad->Paragraphs().Count(), 2);
    EXPECT_EQ(pad->Lines().Get(1), u"bbbb ");
    EXPECT_EQ(pad->Lines().Get(3), u"next");
    // Inserting at a display line splits its paragraph there.
    pad->Lines().Insert(1, u"new");
    EXPECT_EQ(pad->Text(), u"aaaa new\r\nbbbb cccc\r\nnext");

    // With folded paragraphs the line numbers still count every line.
    test::LoadText(*pad, u"aaaa bbbb cccc\r\nhidden one\r\nlast");
    TParagraphsList& list = pad->IParList();
    // Hides the paragraph by hand, which takes three matching changes: its flag, the visible line
    // count, and the start lines of the paragraphs after it. It has two lines, so the visible
    // count goes from 6 to 4, while the view still finds "last" at 5.
    list.ParPtr(1)->ParState.Include(kppHidden);
    list.fVisibleLineCount -= ParGetLineCount(list.ParPtr(1));
    list.UpdateLines(2, -ParGetLineCount(list.ParPtr(1)));
    EXPECT_EQ(pad->Lines().Get(3), u"hidden ");
    EXPECT_EQ(pad->Lines().Get(5), u"last");
    pad->SetSelLine(5);
    EXPECT_EQ(pad->SelStart(), list.ParPtr(2)->StartOffset);
    EXPECT_EQ(pad->SelLine(), 5);
}

// An edit before the caret has to shift it by the change in length, and an edit that adds several
// paragraphs has to be a single undo step.
TEST(StringsView, ParagraphEditsKeepTheCaretAndUndoAsOne) {
    auto pad = test::MakePad(300);
    test::LoadText(*pad, u"one\r\ntwo\r\nthree");
    pad->ClearUndo();
    // The third paragraph starts at 10, so the caret is at 12. Putting 13 units in place of "one"
    // moves it by 10 to 22, still before "ree".
    pad->SetSelStart(pad->IParList().ParPtr(2)->StartOffset + 2);  // "th|ree"
    pad->Paragraphs().Put(0, u"first\r\nsecond");
    EXPECT_EQ(pad->Text(), u"first\r\nsecond\r\ntwo\r\nthree");
    EXPECT_EQ(pad->GetTextPart(pad->SelStart(), pad->SelStart() + 3), u"ree");  // on the same character

    // Four paragraphs exist, so 4 to 9 are added and the count becomes 10. The single Undo takes
    // all six away but keeps the earlier Put.
    pad->Paragraphs().Put(9, u"far");  // six paragraphs added, one step
    EXPECT_EQ(pad->ParagraphCount(), 10);
    pad->Undo();
    EXPECT_EQ(pad->Text(), u"first\r\nsecond\r\ntwo\r\nthree");
}

// A change through either view brings the caret into view, as other edits do.
TEST(StringsView, ChangesBringTheCaretIntoView) {
    struct TCase {
        const char* what;
        std::function<void(TKestopad&)> change;
    };
    const std::vector<TCase> cases = {
        {"Lines.Put", [](TKestopad& pad) { pad.Lines().Put(90, u"ninety"); }},
        {"Lines.Insert", [](TKestopad& pad) { pad.Lines().Insert(90, u"new"); }},
        {"Lines.Delete", [](TKestopad& pad) { pad.Lines().Delete(90); }},
        {"Lines.Add", [](TKestopad& pad) { pad.Lines().Add(u"last"); }},
        {"Paragraphs.Put", [](TKestopad& pad) { pad.Paragraphs().Put(90, u"ninety"); }},
        {"Paragraphs.Insert", [](TKestopad& pad) { pad.Paragraphs().Insert(90, u"new"); }},
        {"Paragraphs.Delete", [](TKestopad& pad) { pad.Paragraphs().Delete(90); }},
        {"Paragraphs.Add", [](TKestopad& pad) { pad.Paragraphs().Add(u"last"); }},
    };
    std::u16string text;
    for (int i = 0; i < 200; ++i) text += u"line\r\n";
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto pad = test::MakePad(300, 100);
        pad->ScrollTime = 0;
        test::LoadText(*pad, text);
        c.change(*pad);
        const std::int32_t y = pad->CurrentPosNav().VisibleLineNumber() * pad->LineHeight() - pad->TopOrigin();
        EXPECT_GE(y, 0);
        EXPECT_LE(y + pad->LineHeight(), pad->ClientHeight());
    }
}

// Copies by assignment and through a stream must carry the text over unchanged, whatever the
// settings of the receiving control.
TEST(StringsView, CopiesAreExact) {
    auto source = test::MakePad(300);
    source->SetStaticFormat(true);
    test::LoadText(*source, u"keep  \r\n\x02\x02 stray pair\r\n");
    auto copy = test::MakePad(300);
    // The copy is made to differ from its source: it discards trailing spaces and is not given
    // static formatting, so the blanks after "keep" and the pair of codes are both at risk.
    copy->SetOptions(copy->Options() + TKestopadOptions{kpoDiscardTrailingSpaces});
    copy->Lines().Assign(source->Lines());
    EXPECT_EQ(copy->Text(), source->Text());  // no blanks dropped, no codes stripped

    // The stored form of a design keeps a leading empty paragraph.
    test::LoadText(*source, u"\r\nx");
    TMemoryStream stream;
    TValueWriter writer(stream);
    ASSERT_TRUE(source->Lines().HasStoredText());
    source->Lines().WriteStrings(writer);
    // Writing leaves the position at the end of the stream, so it goes back to the start before
    // the reader is used.
    stream.SetPosition(0);
    TValueReader reader(stream);
    // The copy still holds the text assigned earlier, so reading has to replace it and not add to
    // it.
    copy->Lines().ReadStrings(reader);
    EXPECT_EQ(copy->Text(), u"\r\nx");
}

}  // namespace
}  // namespace kesto
