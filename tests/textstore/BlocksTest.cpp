// Static blocks: making, removing, folding and unfolding them; hidden paragraphs, the folded
// start's single line and the visible numbering, checked by the store's rules after each step.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/PadFixture.h"
#include "support/StoreBuilder.h"
#include "support/StoreInvariants.h"

namespace kesto {
namespace {

// Eight paragraphs; at this width paragraph 2 takes three lines, the others one.
std::unique_ptr<TKestopad> EightParagraphs() {
    auto pad = test::MakePad(40);
    pad->Font().SetSize(10);
    test::LoadText(*pad, u"p0\r\np1\r\nabcd abcd abcd\r\np3\r\np4\r\np5\r\np6\r\np7");
    return pad;
}

// One mark per paragraph: '.' shown, 'h' hidden, 'f' a shown start of a folded block.
std::string Shown(const TParagraphsList& list) {
    std::string marks;
    for (std::int32_t p = 0; p < list.Count(); ++p) {
        const ParInfo* par = list.ParPtr(p);
        marks += par->ParState.Contains(kppHidden) ? 'h' : ParIsFoldedStart(par) ? 'f' : '.';
    }
    return marks;
}

std::string Levels(const TParagraphsList& list) {
    std::string levels;
    for (std::int32_t p = 0; p < list.Count(); ++p) levels += static_cast<char>('0' + ParGetLevel(list.ParPtr(p)));
    return levels;
}

std::vector<std::int32_t> StartLines(const TParagraphsList& list) {
    std::vector<std::int32_t> lines;
    for (std::int32_t p = 0; p < list.Count(); ++p) lines.push_back(list.ParPtr(p)->StartLine);
    return lines;
}

TEST(Blocks, FoldingHidesTheBlockBehindItsFirstLine) {
    auto pad = EightParagraphs();
    TParagraphsList& list = pad->IParList();
    ASSERT_EQ(ParGetLineCount(list.ParPtr(2)), 3);
    list.MakeCollapsibleBlock(2, 5);
    ASSERT_STORE_OK(list);
    const std::vector<std::int32_t> unfolded = StartLines(list);
    const std::int32_t visible = list.fVisibleLineCount;

    EXPECT_TRUE(list.CollapseExpandBlock(2, 1, true));
    EXPECT_STORE_OK(list);
    EXPECT_EQ(Shown(list), "..fhhh..");
    EXPECT_EQ(list.fVisibleLineCount, visible - 2 - 3);  // two more lines of paragraph 2, and 3..5
    EXPECT_EQ(list.ParPtr(6)->StartLine, 3);
    EXPECT_FALSE(list.CollapseExpandBlock(2, 1, true));  // already folded: nothing more to hide

    EXPECT_TRUE(list.CollapseExpandBlock(2, 1, false));
    EXPECT_STORE_OK(list);
    EXPECT_EQ(StartLines(list), unfolded);
    EXPECT_EQ(list.fVisibleLineCount, visible);
    EXPECT_FALSE(list.CollapseExpandBlock(3, 1, true));  // no block starts at paragraph 3
}

TEST(Blocks, NestedBlocksFoldOneByOne) {
    struct Case {
        const char* what;
        std::int32_t outerStart, outerStop, innerStart, innerStop;
    };
    // The second case nests both blocks at one start paragraph, the one with three lines.
    for (const Case& c : {Case{"inner inside", 1, 6, 3, 5}, Case{"both start at one paragraph", 2, 6, 2, 4}}) {
        SCOPED_TRACE(c.what);
        auto pad = EightParagraphs();
        TParagraphsList& list = pad->IParList();
        list.MakeCollapsibleBlock(c.outerStart, c.outerStop);
        list.MakeCollapsibleBlock(c.innerStart, c.innerStop);
        ASSERT_STORE_OK(list);
        const std::vector<std::int32_t> unfolded = StartLines(list);

        // A level above the paragraph's own folds the innermost block.
        EXPECT_TRUE(list.CollapseExpandPar(c.innerStart + 1, 5, 5, true));
        EXPECT_STORE_OK(list);
        EXPECT_TRUE(list.CollapseExpandPar(c.innerStart + 1, 1, 1, true));
        EXPECT_STORE_OK(list);
        for (std::int32_t p = 0; p < list.Count(); ++p)
            EXPECT_EQ(list.ParPtr(p)->ParState.Contains(kppHidden), p > c.outerStart && p <= c.outerStop) << p;

        // Unfolding the outer block shows its paragraphs but not the inside of the folded one.
        EXPECT_TRUE(list.CollapseExpandBlock(c.outerStart, 1, false));
        EXPECT_STORE_OK(list);
        for (std::int32_t p = 0; p < list.Count(); ++p)
            EXPECT_EQ(list.ParPtr(p)->ParState.Contains(kppHidden), p > c.innerStart && p <= c.innerStop) << p;

        // Unfolding every block around a paragraph shows all of it again.
        EXPECT_TRUE(list.CollapseExpandPar(c.innerStart + 1, 1, kMaxBlockLevel, false));
        EXPECT_STORE_OK(list);
        EXPECT_EQ(StartLines(list), unfolded);
        EXPECT_EQ(list.fVisibleLineCount, list.fTrueLineCount);
    }
}

TEST(Blocks, MakingAndRemovingCases) {
    struct Case {
        const char* what;
        std::function<void(TParagraphsList&)> act;
        const char* levels;
        const char* shown;
    };
    const auto fold = [](TParagraphsList& list, std::int32_t start, int level) { list.CollapseExpandBlock(start, level, true); };
    const std::vector<Case> cases = {
        {"fewer than two paragraphs make no block", [](TParagraphsList& list) { list.MakeCollapsibleBlock(3, 3); },
         "00000000", "........"},
        {"no block inside 31 blocks",
         [](TParagraphsList& list) {
             for (int i = 0; i < kMaxBlockLevel + 1; ++i) list.MakeCollapsibleBlock(1, 2);
         },
         "0??00000", "........"},
        {"a block made inside a folded one is hidden with it",
         [&](TParagraphsList& list) {
             list.MakeCollapsibleBlock(1, 6);
             fold(list, 1, 1);
             list.MakeCollapsibleBlock(3, 5);
         },
         "01122210", ".fhhhhh."},
        {"removing a folded block shows its text",
         [&](TParagraphsList& list) {
             list.MakeCollapsibleBlock(2, 5);
             fold(list, 2, 1);
             list.RemoveCollapsibleBlock(4);
         },
         "00000000", "........"},
        {"removing a block takes the folded blocks inside with it",
         [&](TParagraphsList& list) {
             list.MakeCollapsibleBlock(1, 6);
             list.MakeCollapsibleBlock(3, 5);
             fold(list, 3, 2);
             list.RemoveCollapsibleBlock(1);
         },
         "00000000", "........"},
        {"removing the inner block keeps the outer one folded",
         [&](TParagraphsList& list) {
             list.MakeCollapsibleBlock(1, 6);
             list.MakeCollapsibleBlock(1, 4);
             fold(list, 1, 1);
             list.RemoveCollapsibleBlock(2);
         },
         "01111110", ".fhhhhh."},
        {"a block reaching past the text ends at its last paragraph",
         [](TParagraphsList& list) { list.MakeCollapsibleBlock(5, 12); }, "00000111", "........"},
        {"a block made over the start of a folded one leaves its rest behind a shown folded start",
         [&](TParagraphsList& list) {
             list.MakeCollapsibleBlock(3, 6);
             fold(list, 3, 1);
             list.MakeCollapsibleBlock(1, 4);
         },
         "01111110", ".....fh."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto pad = EightParagraphs();
        TParagraphsList& list = pad->IParList();
        c.act(list);
        EXPECT_STORE_OK(list);
        std::string levels = c.levels;
        if (c.levels[1] == '?') levels = "0" + std::string(2, static_cast<char>('0' + kMaxBlockLevel)) + "00000";
        EXPECT_EQ(Levels(list), levels);
        EXPECT_EQ(Shown(list), c.shown);
    }
}

// Lines pasted, a block folded from before them to among them, the paste undone: the undo takes
// paragraphs from inside the folded block and from after its end in one offset batch.
TEST(Blocks, UndoingAPasteThatAFoldedBlockEndsInsideKeepsTheStore) {
    for (const bool wrap : {false, true}) {
        SCOPED_TRACE(wrap ? "word wrap" : "no word wrap");
        auto pad = test::MakePad(300, 200);
        pad->SetWordWrap(wrap);
        std::u16string text;
        for (int i = 0; i < 40; ++i) text += i == 0 ? u"line A" : u"\r\nline A";
        test::LoadText(*pad, text);
        TParagraphsList& list = pad->IParList();
        pad->SetSelStart(list.ParPtr(18)->StartOffset);
        pad->SetSelText(u"p1\r\np2\r\np3\r\np4\r\np5\r\n");
        pad->MakeCollapsibleBlock(10, 20);
        ASSERT_TRUE(pad->CollapseBlock(10, 1));
        pad->Undo();
        EXPECT_EQ(pad->Text(), text);
        EXPECT_NO_THROW(pad->CheckIntegrity());
        EXPECT_STORE_OK(list);
        // The undo joined paragraphs of the block: it is unfolded, and stays sound through
        // folding everything, unfolding it, editing and undoing all.
        EXPECT_EQ(Shown(list), std::string(40, '.'));
        pad->CollapseAll(true, true, true);
        EXPECT_NO_THROW(pad->CheckIntegrity());
        EXPECT_STORE_OK(list);
        pad->ExpandAll(true, true, true);
        EXPECT_EQ(pad->VisibleLineCount(), pad->LineCount());
        pad->SetSelStart(list.ParPtr(15)->StartOffset);
        pad->SetSelText(u"x\r\ny");
        EXPECT_NO_THROW(pad->CheckIntegrity());
        while (pad->CanUndo()) pad->Undo();
        EXPECT_EQ(pad->Text(), text);
        EXPECT_NO_THROW(pad->CheckIntegrity());
        EXPECT_STORE_OK(list);
    }
}

// Records move across the blocks of the paragraph array (1820 records each) when paragraphs come
// or go before them: folded text in several array blocks, then lines pasted and taken away,
// by less than a block and by more, in place and through undo. The store's rules include each
// array block's total of hidden lines; the true line numbers read from the totals must agree
// with the line counts summed from the start.
TEST(Blocks, HiddenLineTotalsFollowTheRecordsAcrossArrayBlocks) {
    struct Case {
        const char* what;
        std::int32_t at;     // paragraph where lines are pasted
        std::int32_t lines;  // how many; negative: that many paragraphs taken away from there
    };
    const std::vector<Case> cases = {
        {"one line at an array block's edge", 1819, 1},
        {"a few lines", 1000, 7},
        {"a block's worth less one", 300, 1819},
        {"more than a block", 300, 2500},
        {"a few paragraphs taken away", 1000, -5},
        {"more than a block taken away", 300, -2500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto pad = test::MakePad(60);
        pad->Font().SetSize(10);
        std::u16string text;
        // Every third paragraph takes two lines at this width.
        for (int i = 0; i < 6000; ++i) text += i % 3 == 0 ? u"abcd abcd abcd\r\n" : u"p\r\n";
        test::LoadText(*pad, text);
        TParagraphsList& list = pad->IParList();
        for (const std::int32_t start : {100, 2000, 3600, 5500}) {
            pad->MakeCollapsibleBlock(start, start + 150);
            ASSERT_TRUE(pad->CollapseBlock(start, 1));
        }
        pad->MakeCollapsibleBlock(4200, 4210);  // folded with a start of two lines
        ASSERT_TRUE(pad->CollapseBlock(4200, 1));
        ASSERT_STORE_OK(list);

        const auto check = [&](const char* when) {
            SCOPED_TRACE(when);
            EXPECT_STORE_OK(list);
            std::int32_t first = 0;
            for (std::int32_t p = 0; p < list.Count(); p += 97) {
                ASSERT_EQ(list.TrueStartLine(p), first) << p;
                std::int32_t found = -1;
                ASSERT_EQ(list.ParOfTrueLine(first, found), p) << p;
                ASSERT_EQ(found, first) << p;
                for (std::int32_t q = p; q < std::min(p + 97, list.Count()); ++q) first += ParGetLineCount(list.ParPtr(q));
            }
        };
        pad->SetSelStart(list.ParPtr(c.at)->StartOffset);
        if (c.lines > 0) {
            std::u16string lines;
            for (std::int32_t i = 0; i < c.lines; ++i) lines += u"new\r\n";
            pad->SetSelText(lines);
        } else {
            pad->SetSelLength(list.ParPtr(c.at - c.lines)->StartOffset - pad->SelStart());
            pad->ClearSelection();
        }
        check("edited");
        pad->Undo();
        EXPECT_EQ(pad->Text(), text);
        check("undone");
    }
}

TEST(Blocks, AFoldedStartShowsOneLineThroughEveryLayout) {
    auto pad = EightParagraphs();
    TParagraphsList& list = pad->IParList();
    pad->MakeCollapsibleBlock(2, 5);
    // A caret on a line that the fold hides goes to the end of the line still shown.
    pad->SetSelStart(list.ParPtr(2)->StartOffset + ParGetLength(list.ParPtr(2)));
    pad->CollapseBlock(2, 1);
    EXPECT_EQ(pad->SelStart(), list.ParPtr(2)->StartOffset + ParGetFirstLine(list.ParPtr(2)).Stop);
    EXPECT_EQ(pad->CurrentPosNav().VisibleLineNumber(), 2);
    pad->ExpandBlock(2, 1);
    for (const std::int32_t width : {25, 40, 60, 40}) {
        SCOPED_TRACE(width);
        EXPECT_TRUE(pad->CollapseBlock(2, 1));
        pad->SetBounds(0, 0, width, 200);  // paragraph 2 wraps anew while folded
        EXPECT_NO_THROW(pad->CheckIntegrity());
        EXPECT_EQ(pad->VisibleLineCount(), 5);
        EXPECT_TRUE(pad->ExpandBlock(2, 1));
        EXPECT_NO_THROW(pad->CheckIntegrity());
        EXPECT_EQ(pad->VisibleLineCount(), pad->LineCount());
        EXPECT_STORE_OK(list);
    }
}

TEST(Blocks, ABreakTypedInAFoldedStartUnfoldsItsBlock) {
    auto pad = EightParagraphs();
    TParagraphsList& list = pad->IParList();
    pad->MakeCollapsibleBlock(2, 5);
    pad->CollapseBlock(2, 1);
    pad->SetSelStart(list.ParPtr(2)->StartOffset + 4);
    pad->SetSelText(u"\r\n");
    EXPECT_NO_THROW(pad->CheckIntegrity());
    EXPECT_EQ(Shown(list), ".........");
    EXPECT_EQ(Levels(list), "001111100");
    EXPECT_EQ(pad->VisibleLineCount(), pad->LineCount());
}

TEST(Blocks, TheControlKeepsTheCaretAndTheViewOnShownText) {
    auto pad = test::MakePad(200, 60);
    std::u16string text;
    for (int i = 0; i < 40; ++i) text += u"line\r\n";
    test::LoadText(*pad, text);
    TParagraphsList& list = pad->IParList();
    // The selection's paragraphs become a block, and the caret's innermost block goes again.
    pad->SetSelStart(list.ParPtr(10)->StartOffset + 2);
    pad->SetSelLength(list.ParPtr(39)->StartOffset - pad->SelStart());
    pad->MakeSelCollapsible();
    pad->SetSelStart(list.ParPtr(20)->StartOffset);
    pad->SetSelLength(list.ParPtr(30)->StartOffset + 1 - pad->SelStart());
    pad->MakeSelCollapsible();
    pad->MakeSelCollapsible();
    EXPECT_EQ(ParGetLevel(list.ParPtr(25)), 3);
    pad->RemoveSelCollapsible();
    EXPECT_NO_THROW(pad->CheckIntegrity());
    EXPECT_EQ(pad->GetBlocksStates(0), std::vector<bool>{});
    pad->SetSelStart(list.ParPtr(25)->StartOffset);
    EXPECT_TRUE(pad->CollapseSel());  // the innermost block at the caret
    EXPECT_EQ(pad->GetBlocksStates(25), (std::vector<bool>{false, true}));
    // The fold marks of lines: the levels open at their start and end, the bar, and "folded".
    const auto marksAt = [&](std::int32_t par) {
        TKestoNavigator nav(pad.get());
        nav.SetParNumber(par);
        int start = -1, end = -1, bar = -1;
        const bool folded = nav.GetCollapseLevels(start, end, bar);
        return std::to_string(start) + " " + std::to_string(end) + " " + std::to_string(bar) + (folded ? " folded" : "");
    };
    EXPECT_EQ(marksAt(10), "0 1 1");
    EXPECT_EQ(marksAt(20), "1 2 2 folded");
    EXPECT_EQ(marksAt(31), "1 1 1");
    EXPECT_EQ(marksAt(39), "1 0 1");
    EXPECT_EQ(marksAt(40), "0 0 0");
    // The caret left the hidden text for the end of the folded start.
    EXPECT_EQ(pad->SelStart(), list.ParPtr(20)->StartOffset + 4);
    EXPECT_TRUE(pad->ExpandSel());
    EXPECT_EQ(pad->VisibleLineCount(), 41);

    // Scrolled to the end, folding most of the text brings the view back into range.
    pad->SetTopLeft(INT32_MAX, 0, 0);
    pad->SetSelStart(list.ParPtr(35)->StartOffset);
    EXPECT_TRUE(pad->CollapseBlock(12, 1));
    EXPECT_NO_THROW(pad->CheckIntegrity());
    EXPECT_EQ(pad->VisibleLineCount(), 12);
    EXPECT_FALSE(pad->DisplayStartNav().Par()->ParState.Contains(kppHidden));
    EXPECT_LE(pad->TopOrigin(), std::max(0, 12 * pad->LineHeight() - 60 + 3));
    EXPECT_EQ(pad->SelStart(), list.ParPtr(10)->StartOffset + 4);
}

}  // namespace
}  // namespace kesto
