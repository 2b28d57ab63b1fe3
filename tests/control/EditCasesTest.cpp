// The edit operation case by case: the selection model, line breaks cut in half, re-parsing
// around new text, column blocks, reading the text back, and the consistency check.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/Utf16.h"
#include "support/PadFixture.h"
#include "support/StoreInvariants.h"
#include "textstore/DynRange.h"

namespace kesto {
namespace {

// The store's own check and the test's, after an operation.
void ExpectConsistent(TKestopad& pad, const std::string& what) {
    // CheckIntegrity reports a broken store by throwing, with a numbered message as
    // TheConsistencyCheck shows. EXPECT_NO_THROW turns that into a failure labelled with the case
    // and lets the loop go on, so one bad case does not hide the ones after it.
    EXPECT_NO_THROW(pad.CheckIntegrity()) << what;
    EXPECT_STORE_OK(pad.IParList()) << what;
}

// The column block tests pass false for wordWrap, because SelectBlock leaves no block while
// wrapping is on; the end of DeletingAColumnBlock checks just that.
std::unique_ptr<TKestopad> PadWith(std::u16string_view text, bool wordWrap = true) {
    auto pad = test::MakePad(400);
    pad->SetWordWrap(wordWrap);
    test::LoadText(*pad, text);
    return pad;
}

TEST(EditCases, SelectionEndsAndSignedLength) {
    struct TCase {
        const char* Name;
        std::u16string Text;
        std::function<void(TKestopad&)> Act;
        // SelStart is the caret and the sign of SelLength tells on which side of it the selection
        // was laid. From caret 5, length 3 selects 5..8 and length -3 selects 2..5, with SelStart
        // staying 5 both times. Lengths are cut at the text's ends: 8 with 5 would reach 13 in ten
        // characters and becomes 2, and 2 with -5 becomes -2.
        std::int32_t SelStart, SelLength;
        std::u16string SelText;
    };
    const std::u16string digits = u"0123456789";
    const TCase cases[] = {
        {"length forward", digits, [](TKestopad& p) { p.SetSelStart(5); p.SetSelLength(3); }, 5, 3, u"567"},
        {"then backward from the same caret", digits,
         [](TKestopad& p) { p.SetSelStart(5); p.SetSelLength(3); p.SetSelLength(-3); }, 5, -3, u"234"},
        {"backward then forward", digits,
         [](TKestopad& p) { p.SetSelStart(5); p.SetSelLength(-3); p.SetSelLength(2); }, 5, 2, u"56"},
        {"select all", digits, [](TKestopad& p) { p.SelectAll(); }, 10, -10, digits},
        {"clamped at the end", digits, [](TKestopad& p) { p.SetSelStart(8); p.SetSelLength(5); }, 8, 2, u"89"},
        {"clamped at the start", digits, [](TKestopad& p) { p.SetSelStart(2); p.SetSelLength(-5); }, 2, -2, u"01"},
        {"start below the text", digits, [](TKestopad& p) { p.SetSelStart(-4); }, 0, 0, u""},
        {"start beyond the text", digits, [](TKestopad& p) { p.SetSelStart(99); }, 10, 0, u""},
        {"start collapses a selection", digits, [](TKestopad& p) { p.SelectAll(); p.SetSelStart(3); }, 3, 0, u""},
        {"the caret moves alone", digits, [](TKestopad& p) { p.SetSelStart(2); p.SetSelLength(3); p.MoveCp(9); }, 9, 3,
         u"234"},
        {"across a break", u"ab\r\ncd", [](TKestopad& p) { p.SetSelStart(1); p.SetSelLength(4); }, 1, 4, u"b\r\nc"},
        {"paragraph below the first", u"ab\r\ncd\r\nef", [](TKestopad& p) { p.SetSelPar(-5); }, 0, 0, u""},
        {"paragraph", u"ab\r\ncd\r\nef", [](TKestopad& p) { p.SetSelPar(1); }, 4, 0, u""},
        {"paragraph beyond the last", u"ab\r\ncd\r\nef", [](TKestopad& p) { p.SetSelPar(99); }, 8, 0, u""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto pad = PadWith(c.Text);
        c.Act(*pad);
        EXPECT_EQ(pad->SelStart(), c.SelStart);
        EXPECT_EQ(pad->SelLength(), c.SelLength);
        EXPECT_EQ(ToUtf8(pad->SelText()), ToUtf8(c.SelText));
        // The ends are taken from the two navigators because the caret need not be at either of
        // them. After MoveCp(9) SelStart is 9, while the selection is still 2..5 and 2 + 3 = 5
        // holds. The absolute value covers backward selections: SelectAll reports -10, yet its
        // ends are 0 and 10.
        EXPECT_EQ(pad->SelStartNav().Pos() + std::abs(pad->SelLength()), pad->SelStopNav().Pos());
    }
}

TEST(EditCases, AnEmptyEditChangesNothing) {
    for (const char16_t* t : {static_cast<const char16_t*>(nullptr), u""}) {
        auto pad = PadWith(u"ab\r\ncd");
        // Cleared after the load, so that the check of Modified below depends on the edit alone.
        // The two counters are hooked up after the load for the same reason.
        pad->SetModified(false);
        int changes = 0, parses = 0;
        pad->OnChange = [&](TComponent*) { ++changes; };
        pad->OnParse = [&](TComponent*, std::int32_t, std::int32_t) { ++parses; };
        pad->SetSelStart(3);  // between CR and LF
        // Position 3 is inside the break, where an edit that has text or a selection moves its
        // ends. With neither, the call must leave no trace: no undo entry, no modified flag, no
        // change or parse event. A null pointer counts as empty text here.
        pad->SetSelTextBuf(t);
        EXPECT_EQ(test::SavedText(*pad), u"ab\r\ncd");
        EXPECT_EQ(pad->UndoCount(), 0);
        EXPECT_FALSE(pad->Modified());
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(parses, 0);
    }
}

// Positions 2 and 3 are the CR and LF of "ab\r\ncd".
TEST(EditCases, AnEndBetweenCrAndLfTakesTheWholeBreak) {
    struct TCase {
        std::int32_t Start, Stop;
        std::u16string Typed, Result;
        std::int32_t Caret;
    };
    // A start at 3 goes back to 2 and a stop at 3 goes on to 4, so a break is replaced whole or
    // not at all. 1..3 with X thus replaces 1..4 and gives aXcd, and 3..5 with X replaces 2..5 and
    // gives abXd. An empty selection at 3 has nothing to take, so both ends go to 2 and X lands
    // before the break. The caret ends up behind the new text.
    const TCase cases[] = {
        {1, 3, u"X", u"aXcd", 2},     {1, 3, u"", u"acd", 1},  {3, 5, u"X", u"abXd", 3},
        {3, 3, u"X", u"abX\r\ncd", 3}, {3, 4, u"", u"abcd", 2}, {2, 3, u"\r\n", u"ab\r\ncd", 4},
    };
    for (const TCase& c : cases) {
        const std::string what = std::to_string(c.Start) + ".." + std::to_string(c.Stop) + " := " + ToUtf8(c.Typed);
        auto pad = PadWith(u"ab\r\ncd");
        pad->SetSelStart(c.Start);
        pad->SetSelLength(c.Stop - c.Start);
        pad->SetSelText(c.Typed);
        EXPECT_EQ(ToUtf8(pad->Text()), ToUtf8(c.Result)) << what;
        EXPECT_EQ(pad->SelStart(), c.Caret) << what;
        EXPECT_EQ(pad->SelLength(), 0) << what;
        ExpectConsistent(*pad, what);
        // One undo has to bring back the half of the break that lay outside the selection too,
        // since the edit removed it along with the selected half.
        pad->Undo();
        EXPECT_EQ(ToUtf8(pad->Text()), "ab\r\ncd") << what;
    }
}

// The highlighting is set up before the text is loaded, and the explicit parse over the full
// paragraph range gives the pad its records before the first keystroke. The same function builds
// the reference pad in the test below, so both sides start from the same settings.
std::unique_ptr<TKestopad> PascalPad(std::u16string_view text) {
    auto pad = test::MakePad(400);
    test::UsePascalHighlighting(*pad);
    test::LoadText(*pad, text);
    pad->DoDynParse(0, pad->ParagraphCount() - 1, false);
    return pad;
}

// Each typed character leaves the attributes a fresh parse of the new text gives.
TEST(EditCases, TypingReParsesTheKeysAroundIt) {
    struct TCase {
        std::u16string Text;
        std::int32_t At;
        std::u16string Typed;
        // A keyword leaves one record and a section closed within the paragraph leaves two.
        // Splitting begin into "be gin end" therefore leaves 1, for end, and closing the comment
        // in "a (* b *)" gives 2.
        std::int32_t RecordsAfter;  // in paragraph 0
    };
    const TCase cases[] = {
        {u"begin", 5, u"x", 0},          // the keyword is gone
        {u"begi", 4, u"n", 1},           // and comes
        {u"xbegin", 1, u" ", 1},         // freed from the word before
        {u"begin end", 2, u" ", 1},      // split
        {u"if x then", 2, u"y", 1},      // grown into another word
        {u"a { b } c", 6, u"}", 2},      // a second stop
        {u"a (* b", 6, u" *)", 2},       // a section closed
        {u"a ' b ' c\r\nbegin", 4, u"'", 4},  // a string closed before its stop
        {u"{ a\r\nbegin } end", 3, u"}", 2},   // a comment closed: the next paragraph changes
    };
    for (const TCase& c : cases) {
        const std::string what = ToUtf8(c.Text) + " + " + ToUtf8(c.Typed) + " at " + std::to_string(c.At);
        auto pad = PascalPad(c.Text);
        int parses = 0;
        pad->OnParse = [&](TComponent*, std::int32_t, std::int32_t) { ++parses; };
        pad->SetSelStart(c.At);
        // Each character is an edit of its own, so each parse starts from the records the previous
        // one left. For " *)" the section is still open after the star and closes with the last
        // character.
        for (char16_t ch : c.Typed) pad->SetSelText(std::u16string(1, ch));
        EXPECT_GT(parses, 0) << what;
        // The reference is parsed from the text as it stands after the edits. The comparison runs
        // over each paragraph and not just the edited one, because a } typed in paragraph 0 of "{
        // a\r\nbegin } end" takes the next paragraph out of the comment, and begin there becomes a
        // keyword.
        auto fresh = PascalPad(pad->Text());
        for (std::int32_t p = 0; p < pad->ParagraphCount(); ++p)
            EXPECT_EQ(test::DynamicAttributes(*pad, p), test::DynamicAttributes(*fresh, p))
                << what << ", paragraph " << p;
        EXPECT_EQ(ParGetDynCount(pad->IParList().ParPtr(0)), c.RecordsAfter) << what;
        ExpectConsistent(*pad, what);
    }
}

DynInfoRec FixedBold() {
    DynInfoRec rec;
    rec.DynStyle = kDynActive | 1;
    rec.Level = -1;
    return rec;
}

// One letter per character of paragraph 0: B where the fixed bold attribute is in force.
std::string BoldMask(TKestopad& pad) {
    std::string mask;
    TKestoNavigator nav(&pad);
    const std::int32_t length = ParGetLength(pad.IParList().ParPtr(0));
    for (std::int32_t i = 0; i < length; ++i) {
        nav.SetPos(i);
        // Moves past the records that stand at position i, so that the attribute read is the one
        // for character i and not the one before it. With bold on 1..4 of abcdef the mask is
        // .BBB.., which has its first B at 1 and none at 4.
        nav.RightOfDyn();
        mask += nav.DynAttr().IsActive() ? 'B' : '.';
    }
    return mask;
}

TEST(EditCases, NewTextInAFixedStyle) {
    struct TCase {
        std::int32_t Start, Stop;
        std::u16string Typed, Result;
        std::string Mask;
        // Whether the edit raises OnParse. It does not when the edit stays inside the bold run
        // 1..4, as 3..3 and 2..3 do. It does when the edit covers an end of the run: 0..2 covers
        // the start, 3..5 the end, and 1..4 both.
        bool Parsed;
    };
    // "abcdef" with "bcd" bold.
    const TCase cases[] = {
        {3, 3, u"x", u"abcxdef", ".BBBB..", false},  // typed inside: takes the style on
        {2, 3, u"xy", u"abxydef", ".BBBB..", false},  // replaced inside
        {3, 5, u"y", u"abcyf", ".BB..", true},      // over the style's end: starts without it
        {0, 2, u"y", u"ycdef", ".BB..", true},       // over its start: the rest keeps it
        {1, 4, u"", u"aef", "...", true},           // the whole style goes
    };
    // Alone, and within a batch of changes, where nothing is laid out between them: there the
    // caret after the edit must read the records the edit left, also those the style's ends got.
    for (const bool batched : {false, true}) {
        for (const TCase& c : cases) {
            const std::string what = std::to_string(c.Start) + ".." + std::to_string(c.Stop) + " := " + ToUtf8(c.Typed) +
                                     (batched ? ", batched" : "");
            auto pad = PadWith(u"abcdef");
            TKestoNavigator a(pad.get()), b(pad.get());
            a.SetPos(1);
            b.SetPos(4);
            ApplyDynRange(pad->IParList(), a, b, FixedBold(), true, true);
            // ApplyDynRange was given the paragraph list and not the control, so the control has
            // to be brought up to date before the edit. The mask is then asserted, because the
            // expected results below mean nothing unless exactly bcd is bold.
            pad->UpdateAfterChange();
            ASSERT_EQ(BoldMask(*pad), ".BBB..");
            bool parsed = false;
            pad->OnParse = [&](TComponent*, std::int32_t, std::int32_t) { parsed = true; };
            pad->SetSelStart(c.Start);
            pad->SetSelLength(c.Stop - c.Start);
            if (batched) pad->BeginUpdate();
            pad->SetSelText(c.Typed);
            if (batched) {
                // Compared while the batch is still open, before EndUpdate can refresh anything. A
                // new navigator finds its record number from the list as it is now, so a caret
                // that still counted the records from before the edit would show a different
                // DynNb.
                TKestoNavigator fresh(pad.get());
                fresh.SetPos(pad->CurrentPosNav().Pos());
                EXPECT_EQ(pad->CurrentPosNav().DynNb(), fresh.DynNb()) << what;
                pad->EndUpdate();
            }
            EXPECT_EQ(ToUtf8(pad->Text()), ToUtf8(c.Result)) << what;
            EXPECT_EQ(BoldMask(*pad), c.Mask) << what;
            EXPECT_EQ(parsed, c.Parsed) << what;
            ExpectConsistent(*pad, what);
        }
    }
}

// Paragraph texts joined by CR LF.
std::u16string Joined(const std::vector<std::u16string>& pars) {
    // Needs at least one paragraph, since front() of an empty vector is undefined. No break
    // follows the last paragraph, unlike the text of a column block, which ends each of its lines
    // with CR LF.
    std::u16string text = pars.front();
    for (std::size_t i = 1; i < pars.size(); ++i) text += u"\r\n" + pars[i];
    return text;
}

TEST(EditCases, DeletingAColumnBlock) {
    struct TCase {
        const char* Name;
        std::vector<std::u16string> Pars;
        // Columns count from 0 and the stop column is excluded, while the stop line is included:
        // columns 1 to 4 of abcdef are bcd. A line too short for the block adds just its CR LF to
        // the block text and stays as it is. A tab the block cuts into is taken whole: in "\tabc"
        // the tab fills columns 0 to 7 and a is at 8, so 2 to 9 takes both and leaves bc.
        std::int32_t StartCol, StartLine, StopCol, StopLine;
        std::u16string BlockText;
        std::vector<std::u16string> Result;
    };
    const TCase cases[] = {
        {"columns 2..4 over three paragraphs", {u"abcdef", u"ab", u"abcd"}, 1, 0, 4, 2, u"bcd\r\nb\r\nbcd\r\n",
         {u"aef", u"a", u"a"}},
        {"corners given the other way round", {u"abcdef", u"ab", u"abcd"}, 4, 2, 1, 0, u"bcd\r\nb\r\nbcd\r\n",
         {u"aef", u"a", u"a"}},
        {"beyond every end", {u"abcdef", u"ab", u"x"}, 5, 0, 9, 1, u"f\r\n\r\n", {u"abcde", u"ab", u"x"}},
        {"a tab is one stop wide", {u"\tabc", u"0123456789"}, 2, 0, 9, 1, u"\ta\r\n2345678\r\n", {u"bc", u"019"}},
        {"paragraphs outside clamped", {u"abc", u"abc"}, 1, -5, 2, 99, u"b\r\nb\r\n", {u"ac", u"ac"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto pad = PadWith(Joined(c.Pars), false);
        pad->SelectBlock(c.StartCol, c.StartLine, c.StopCol, c.StopLine);
        EXPECT_TRUE(pad->ColumnBlockSelection());
        EXPECT_EQ(ToUtf8(pad->SelText()), ToUtf8(c.BlockText));
        pad->ClearSelection();
        EXPECT_FALSE(pad->ColumnBlockSelection());
        EXPECT_EQ(ToUtf8(pad->Text()), ToUtf8(Joined(c.Result)));
        ExpectConsistent(*pad, c.Name);
        pad->Undo();
        EXPECT_EQ(ToUtf8(pad->Text()), ToUtf8(Joined(c.Pars))) << "one undo step";
    }
    auto wrapped = PadWith(u"abc\r\ndef");
    wrapped->SelectBlock(1, 0, 2, 1);
    EXPECT_FALSE(wrapped->ColumnBlockSelection()) << "no blocks with word wrap";
    EXPECT_EQ(wrapped->SelLength(), 0);
}

// The caret stands at character Col of paragraph Par, blanks beyond the end included; the block
// goes in at the display column that is.
TEST(EditCases, PastingAColumnBlock) {
    struct TCase {
        const char* Name;
        std::vector<std::u16string> Pars;
        std::int32_t Par, Col;
        std::u16string Block;
        std::vector<std::u16string> Result;
    };
    // The caret's character offset is turned into a display column, and that column is used for
    // each line of the block. Behind the tab in "\tab" it is 8, so xyz gets five blanks before the
    // 2. When the column falls inside a tab, the text goes before the tab, padded: column 2 gives
    // two blanks, the 2, then the tab. A break at the end of the block adds no further line.
    const TCase cases[] = {
        {"padded beyond a short paragraph", {u"abc", u"abcdefgh"}, 0, 6, u"XY\r\nZW", {u"abc   XY", u"abcdefZWgh"}},
        {"a paragraph appended", {u"abcdefgh"}, 0, 2, u"1\r\n2\r\n", {u"ab1cdefgh", u"  2"}},
        {"characters, not pixels", {u"WWWW", u"iiii"}, 0, 2, u"x\r\ny", {u"WWxWW", u"iiyii"}},
        {"after a tab", {u"\tab", u"xyz"}, 0, 1, u"1\r\n2", {u"\t1ab", u"xyz     2"}},
        {"into a tab", {u"xyz", u"\tab"}, 0, 2, u"1\r\n2", {u"xy1z", u"  2\tab"}},
        {"one line", {u"ab", u"cd"}, 1, 1, u"123", {u"ab", u"c123d"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto pad = PadWith(Joined(c.Pars), false);
        // Without this option the caret could not be relied on to stand at column 6 of abc, and
        // the assertion on SelCol below makes sure that it does. SetSelPar has to come before
        // SetSelCol, because it puts the caret at the start of the paragraph.
        pad->SetOptions(pad->Options() + TKestopadOptions{kpoKeepColumnPos});
        pad->SetSelPar(c.Par);
        pad->SetSelCol(c.Col);
        ASSERT_EQ(pad->SelCol(), c.Col);
        pad->InsertBlock(c.Block);
        EXPECT_EQ(ToUtf8(pad->Text()), ToUtf8(Joined(c.Result)));
        ExpectConsistent(*pad, c.Name);
        pad->Undo();
        EXPECT_EQ(ToUtf8(pad->Text()), ToUtf8(Joined(c.Pars))) << "one undo step";
    }
}

// The blanks a caret stands beyond a line's end become text at the next insertion.
TEST(EditCases, TypingBeyondTheLineEnd) {
    auto pad = PadWith(u"abc\r\nd", false);
    pad->SetOptions(pad->Options() + TKestopadOptions{kpoKeepColumnPos});
    // SelStart counts real text only, so it stays at 3 and the three columns up to 6 are held in
    // ExtraCols. Typing x inserts them along with the letter, which puts the caret at 3 + 3 + 1 =
    // 7 and empties ExtraCols.
    pad->SetSelCol(6);
    EXPECT_EQ(pad->SelStart(), 3);
    EXPECT_EQ(ToUtf8(pad->ExtraCols()), "   ");
    pad->SetSelText(u"x");
    EXPECT_EQ(ToUtf8(pad->Text()), "abc   x\r\nd");
    EXPECT_TRUE(pad->ExtraCols().empty());
    EXPECT_EQ(pad->SelStart(), 7);
}

TEST(EditCases, ReadingTheText) {
    auto pad = PadWith(u"0123\r\n6789");  // 10 characters
    struct TPart {
        std::int32_t Start, Stop;
        const char* Expected;  // null: no buffer
    };
    // A range that overlaps the text is cut to it: -3..2 reads 01 and 8..99 reads 89. A reversed
    // range, or one wholly outside such as 12..20, gives a null buffer and is not pulled in to an
    // empty range; the empty range 5..5 gives a buffer holding an empty string. GetTextPart
    // returns empty text in both situations, so only the buffer tells them apart.
    const TPart parts[] = {{5, 5, ""}, {6, 5, nullptr}, {-3, 2, "01"}, {8, 99, "89"}, {0, 10, "0123\r\n6789"},
                           {3, 7, "3\r\n6"}, {12, 20, nullptr}, {-9, -2, nullptr}};
    for (const TPart& p : parts) {
        const std::string what = std::to_string(p.Start) + ".." + std::to_string(p.Stop);
        const auto buffer = pad->GetTextPartBuf(p.Start, p.Stop);
        if (p.Expected == nullptr) {
            EXPECT_EQ(buffer, nullptr) << what;
            EXPECT_EQ(pad->GetTextPart(p.Start, p.Stop), u"") << what;
            continue;
        }
        ASSERT_NE(buffer, nullptr) << what;
        EXPECT_EQ(ToUtf8(buffer.get()), p.Expected) << what;
        EXPECT_EQ(ToUtf8(pad->GetTextPart(p.Start, p.Stop)), p.Expected) << what;
    }

    // The selection 2..7 with the caret at its end.
    pad->SetSelStart(7);
    pad->SetSelLength(-5);
    struct TBuf {
        std::int32_t Size;
        std::int32_t Count;
        const char* Selected;
        const char* Whole;
    };
    // Size includes the closing zero: 3 leaves room for two characters, and 1 for the zero alone.
    // The returned count leaves the zero out. With a size of 0 or less there is no room even for
    // that, and the buffer must stay untouched.
    const TBuf bufs[] = {
        {-1, 0, "", ""}, {0, 0, "", ""}, {1, 0, "", ""}, {3, 2, "23", "01"}, {99, 5, "23\r\n6", "0123\r\n6789"},
    };
    for (const TBuf& b : bufs) {
        for (const bool whole : {false, true}) {
            const std::string what = "size " + std::to_string(b.Size) + (whole ? " whole" : " selected");
            // Filled with z so that any write shows. For size 3 the text takes indexes 0 and 1 and
            // the zero index 2, so index 3 must still be z.
            std::u16string buffer(100, u'z');
            const std::int32_t n =
                whole ? pad->GetTextBuf(buffer.data(), b.Size) : pad->GetSelTextBuf(buffer.data(), b.Size);
            const std::string expected = whole ? b.Whole : b.Selected;
            EXPECT_EQ(n, static_cast<std::int32_t>(expected.size())) << what;
            if (b.Size <= 0) {
                EXPECT_EQ(buffer, std::u16string(100, u'z')) << what << ": nothing written";
                continue;
            }
            EXPECT_EQ(ToUtf8(buffer.c_str()), expected) << what;
            EXPECT_EQ(buffer[expected.size() + 1], u'z') << what << ": nothing past the zero";
        }
    }
}

// Columns far beyond any line are clamped, so that no caret or block asks for gigantic blanks.
TEST(EditCases, HugeColumnsAreClamped) {
    const std::int32_t huge = 2000000000, most = TKestopad::kMaxExtraColumns;
    auto pad = PadWith(u"abc\r\nde", false);
    pad->SetOptions(pad->Options() + TKestopadOptions{kpoKeepColumnPos});

    pad->SetSelCol(huge);
    EXPECT_EQ(pad->SelStart(), 3);
    EXPECT_EQ(pad->SelCol(), most);
    EXPECT_EQ(pad->ExtraCols().size(), static_cast<std::size_t>(most - 3));
    pad->SetSelCol(-huge);
    EXPECT_EQ(pad->SelCol(), 0);
    EXPECT_TRUE(pad->ExtraCols().empty());

    // Both corners are clamped, the columns to 0 and most, the lines to paragraphs 0 and 1. The
    // caret goes to the lower right corner: de ends at position 7, and the remaining most - 2
    // columns are extra blanks. The block then covers both lines completely, so clearing it leaves
    // the bare break.
    pad->SelectBlock(-huge, -huge, huge, huge);
    EXPECT_EQ(pad->ColumnBlockXY(), (TRect{0, 0, most, 1}));
    EXPECT_EQ(pad->SelStart(), 7);
    EXPECT_EQ(pad->ExtraCols().size(), static_cast<std::size_t>(most - 2));
    EXPECT_EQ(ToUtf8(pad->SelText()), "abc\r\nde\r\n");
    pad->ClearSelection();
    EXPECT_EQ(ToUtf8(pad->Text()), "\r\n");

    pad->SetSelCol(huge);
    pad->InsertBlock(u"x");
    // Both paragraphs are empty by now, so the sum is the two characters of the break, most blanks
    // of padding and the x.
    EXPECT_EQ(pad->CharCount(), 2 + most + 1);
    ExpectConsistent(*pad, "after the huge paste");
}

// Each corruption of a consistent store, made and undone by hand, is the one the check names.
TEST(EditCases, TheConsistencyCheck) {
    const std::string in = " in Kesto Editor control 0.1";
    struct TCase {
        // Called with 1 to corrupt the store and with -1 to put it back, so each change has to be
        // its own inverse under the opposite sign. The block state case sets a flag for 1 and
        // clears it for -1, which restores the store only because the flag was clear before.
        std::function<void(TKestopad&, std::int32_t)> Shift;
        std::string Message;
    };
    const auto par = [](TKestopad& p, std::int32_t i) { return p.IParList().ParPtr(i); };
    // Moves the boundary between lines 0 and 1 of paragraph 1 (word-wrapped into several lines).
    const auto shiftLineStart = [&](TKestopad& p, std::int32_t d) { par(p, 1)->ParExtra->Lines[0].Start += d; };
    const TCase cases[] = {
        {[&](TKestopad& p, std::int32_t d) { par(p, 1)->StartLine += d; }, "Error 1"},
        {[&](TKestopad& p, std::int32_t d) { par(p, 2)->StartOffset += d; }, "Error 2" + in},
        {shiftLineStart, "Error 3" + in},
        {[&](TKestopad& p, std::int32_t d) { par(p, 1)->ParExtra->Lines.back().Stop += d; }, "Error 4" + in},
        {[&](TKestopad& p, std::int32_t d) { p.IParList().fTextLen += d; }, "Error 5" + in},
        {[&](TKestopad& p, std::int32_t d) { p.IParList().fVisibleLineCount += d; }, "Error 6" + in},
        {[&](TKestopad& p, std::int32_t d) { p.IParList().fTrueLineCount += d; }, "Error 6.01" + in},
        {[&](TKestopad& p, std::int32_t d) { par(p, 1)->BlockState.Set(kpbLevel1, d > 0); }, "Error 7" + in},
    };
    auto pad = test::MakePad(120);
    test::LoadText(*pad, u"first\r\n" + std::u16string(60, u'w') + u" a b c d e f g\r\nlast");
    // Position 7 is the start of paragraph 1, after the five letters of first and its break. The
    // edit makes the check run on a store that has been changed and not merely loaded.
    pad->SetSelStart(7);
    pad->SetSelText(u"edited ");
    // The cases reach into ParExtra->Lines of paragraph 1, its first and its last entry, so that
    // paragraph must really have been wrapped before they run.
    ASSERT_GE(ParGetLineCount(pad->IParList().ParPtr(1)), 3);
    ASSERT_NO_THROW(pad->CheckIntegrity());
    for (const TCase& c : cases) {
        c.Shift(*pad, 1);
        try {
            pad->CheckIntegrity();
            ADD_FAILURE() << "no error for " << c.Message;
        } catch (const EKestopadError& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
        // Runs after the exception has been caught, so the store is repaired whether or not the
        // check noticed the damage. The assertion after it ends the test if anything is left over,
        // since the next case would otherwise report this case's error.
        c.Shift(*pad, -1);
        ASSERT_NO_THROW(pad->CheckIntegrity()) << "after " << c.Message;
    }
    EXPECT_STORE_OK(pad->IParList());
}

}  // namespace
}  // namespace kesto
