/*
 * Checks how a TKestoNavigator turns a position in the text into a paragraph, offset, line, word
 * and dynamic record, and how it moves between them. The tests fill a control's store through
 * Text, place a navigator with one setter and read the other coordinates back. Positions count the
 * CR and LF between paragraphs as two characters, so with "ab" and "cd" the second paragraph
 * starts at 4. Where wrapped lines matter, the line records and totals are written by hand and
 * word wrap is switched on, since the true line number depends on both. The last test edits the
 * store between two navigators and then has the others moved.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "control/Kestopad.h"
#include "support/StoreBuilder.h"
#include "support/StoreInvariants.h"
#include "textstore/NavigatorEdits.h"

namespace kesto {
namespace {

// A control holding the given paragraphs.
struct Text {
    TKestopad pad;
    explicit Text(const std::vector<std::u16string>& pars) { test::FillStore(pad.IParList(), pars); }
    TParagraphsList& List() { return pad.IParList(); }
};

// Appends behind the records the paragraph already has, so offsets must be passed in ascending
// order. Raising the count first also gives a compact paragraph the ParExtra that is written to
// next. Context is 100 plus the offset, which lets a test tell which record is in force: 102 means
// the one at 2.
void AddRecords(ParInfo* par, std::initializer_list<std::int32_t> offsets) {
    for (std::int32_t o : offsets) {
        DynInfoRec rec;
        rec.DynStyle = kDynActive;
        rec.DynOffset = o;
        rec.Context = 100 + o;
        ParSetDynCount(par, ParGetDynCount(par) + 1);
        par->ParExtra->DynCodes.back() = rec;
    }
}

// A component of another kind is refused in the constructor, while a null owner is accepted and
// gives a detached navigator at position 0.
TEST(Navigator, BelongsOnlyToAControl) {
    TComponent notAControl;
    try {
        TKestoNavigator nav(&notAControl);
        FAIL();
    } catch (const EKestopadError& e) {
        EXPECT_EQ(e.Message(), "Internal error: component is not a TKestopad");
    }
    TKestoNavigator loose(nullptr);
    EXPECT_EQ(loose.Pos(), 0);
    EXPECT_EQ(loose.KPemo(), nullptr);
}

// A navigator registers with its control on construction and drops out on destruction, so the
// counts are taken relative to the control's own ones. When the control dies first, KPemo becomes
// null without OnFree being fired; that event comes with the later reset().
TEST(Navigator, OutlivesTheControlDetached) {
    int freed = 0;
    auto kept = std::make_unique<TKestoNavigator>(nullptr);
    {
        TKestopad pad;
        const std::size_t own = pad.Navigators().size();  // the control's working navigators
        kept = std::make_unique<TKestoNavigator>(&pad);
        kept->OnFree = [&](TKestoNavigator*) { ++freed; };
        {
            TKestoNavigator scoped(&pad);
            EXPECT_EQ(pad.Navigators().size(), own + 2);
        }
        EXPECT_EQ(pad.Navigators().size(), own + 1);
    }
    // The control only lets go of a navigator it did not make; its maker frees it.
    EXPECT_EQ(freed, 0);
    EXPECT_EQ(kept->KPemo(), nullptr);
    kept.reset();
    EXPECT_EQ(freed, 1);
}

// The text lies as a 0, b 1, CR 2, LF 3, c 4, d 5, and 6 is its end, where Text() reports 13
// although no character is stored there. Offset 3 of paragraph 0 is a legal place: the gap between
// CR and LF.
TEST(Navigator, CharactersAroundParagraphEnds) {
    Text text({u"ab", u"cd"});
    TKestoNavigator nav(&text.pad);
    const struct {
        std::int32_t pos, par, offset;
        char16_t c;
    } cases[] = {{0, 0, 0, u'a'}, {2, 0, 2, 13}, {3, 0, 3, 10}, {4, 1, 0, u'c'}, {6, 1, 2, 13}};
    for (const auto& c : cases) {
        nav.SetPos(c.pos);
        EXPECT_EQ(nav.ParNumber(), c.par) << c.pos;
        EXPECT_EQ(nav.ParOffset(), c.offset) << c.pos;
        EXPECT_EQ(nav.Text(), c.c) << c.pos;
    }
    nav.SetPos(2);
    nav.SetPos(3);  // between CR and LF: still paragraph 0
    EXPECT_EQ(nav.ParNumber(), 0);
    // Positions outside the text are clamped: -5 becomes 0 and 99 becomes 6.
    nav.SetPos(-5);
    EXPECT_EQ(nav.Pos(), 0);
    nav.SetPos(99);
    EXPECT_EQ(nav.Pos(), 6);
}

// Paragraph 0 holds 200000 characters and the other 19999 take about three each, so a paragraph
// guessed in proportion to the position lands far off. The last probe jumps back from 19999 to
// 12345, so moving backward is covered too.
TEST(Navigator, ParagraphSearchOnASkewedDocument) {
    std::vector<std::u16string> pars(20000, u"x");
    pars[0] = std::u16string(200000, u'a');  // one huge paragraph first
    Text text(pars);
    TKestoNavigator nav(&text.pad);
    for (std::int32_t p : {0, 1, 2, 777, 19999, 12345}) {
        nav.SetPos(text.List().ParPtr(p)->StartOffset + 1);
        EXPECT_EQ(nav.ParNumber(), p);
        EXPECT_EQ(nav.ParOffset(), 1);
    }
}

// Line searches start from a proportion and must still land right when one paragraph holds
// most of the lines.
TEST(Navigator, LineSearchOnASkewedDocument) {
    std::vector<std::u16string> pars(30000, u"x");
    pars[1] = std::u16string(1000, u'a');
    Text text(pars);
    TParagraphsList& list = text.List();
    // Paragraph 1 is cut into 500 lines of two characters, 499 more than before. Paragraphs from 2
    // on therefore start 499 lines later, and the total becomes 29999 + 500 = 30499.
    TLinesList lines(list.ParPtr(1));
    lines.SetCount(500);
    for (std::int32_t i = 0; i < 500; ++i) lines.Put(i, {.Start = 2 * i, .Stop = 2 * i + 2});
    list.UpdateLines(2, 499);
    list.fTrueLineCount = list.fVisibleLineCount = 30499;
    ASSERT_STORE_OK(list);
    text.pad.SetWordWrap(true);

    TKestoNavigator nav(&text.pad);
    const struct {
        std::int32_t line, par, parLine;
    } cases[] = {{0, 0, 0}, {1, 1, 0}, {250, 1, 249}, {500, 1, 499}, {501, 2, 0}, {20000, 19501, 0}, {30498, 29999, 0},
                 {99999, 29999, 0}};
    for (const auto& c : cases) {
        nav.SetTrueLineNumber(c.line);
        EXPECT_EQ(nav.ParNumber(), c.par) << c.line;
        EXPECT_EQ(nav.ParLine(), c.parLine) << c.line;
        nav.SetPos(list.fTextLen);  // visible lines search from where the navigator is
        nav.SetVisibleLineNumber(c.line);
        EXPECT_EQ(nav.ParNumber(), c.par) << c.line;
        EXPECT_EQ(nav.VisibleLineNumber(), std::min(c.line, 30498)) << c.line;
    }
    nav.SetPos(300);  // offset 297 of paragraph 1: its line 148
    EXPECT_EQ(nav.TrueLineNumber(), 149);

    text.pad.SetWordWrap(false);
    nav.SetTrueLineNumber(7);  // the paragraph number without word wrap
    EXPECT_EQ(nav.ParNumber(), 7);
    // Invalidate must not move the navigator: it still reads the start of paragraph 7 afterwards.
    nav.Invalidate();
    EXPECT_EQ(nav.Pos(), list.ParPtr(7)->StartOffset);
    EXPECT_EQ(nav.ParNumber(), 7);
}

TEST(Navigator, WordsAndWordMoves) {
    // The first paragraph has "one" at 0, a space at 3, "two" at 4, commas at 7 and 8 and "three"
    // at 9; its CR is at 14, and "four" starts at 16.
    Text text({u"one two,,three", u"four"});
    TKestoNavigator nav(&text.pad);
    const TByteSet& dels = text.pad.Delimiters();
    // A word is still found from just behind its last letter, as at 3 and 14, but between two
    // delimiters, as at 8, there is none.
    const struct {
        std::int32_t pos;
        std::u16string word;
    } words[] = {{0, u"one"}, {3, u"one"}, {5, u"two"}, {8, u""}, {9, u"three"}, {14, u"three"}};
    for (const auto& w : words) {
        nav.SetPos(w.pos);
        EXPECT_EQ(nav.Word(), w.word) << w.pos;
    }
    // Moves to another word skip runs of delimiters and cross paragraph ends: 4 goes to 9 over
    // both commas, 9 goes to 16 over CR and LF. "start" from 8, between the commas, falls back to
    // "two" at 4, while 16 is already a start and stays.
    const struct {
        const char* move;
        std::int32_t from, to;
    } moves[] = {
        {"next", 0, 4},   {"next", 4, 9},  {"next", 14, 16}, {"next", 9, 16},  {"previous", 2, 0},
        {"previous", 9, 4}, {"previous", 16, 9}, {"end", 4, 7}, {"end", 9, 14}, {"start", 6, 4},
        {"start", 8, 4},  {"start", 16, 16},
    };
    for (const auto& m : moves) {
        nav.SetPos(m.from);
        const std::string move = m.move;
        if (move == "next") nav.ToNextWord(dels);
        if (move == "previous") nav.ToPreviousWord(dels);
        if (move == "end") nav.ToEndOfWord(dels);
        if (move == "start") nav.ToStartOfWord(dels);
        EXPECT_EQ(nav.Pos(), m.to) << m.move << " from " << m.from;
    }
}

// DynNb is the number of records passed in the current paragraph. SetPos counts those strictly
// before the position, so at 5 just the one at 2 is behind, although three more stand exactly
// there. The paragraphs start at 0, 12 and 17, which puts the last record at 17 + 3 = 20.
TEST(Navigator, DynamicRecordWalking) {
    Text text({u"0123456789", u"abc", u"defgh"});
    AddRecords(text.List().ParPtr(0), {2, 5, 5, 5});
    AddRecords(text.List().ParPtr(2), {3});
    TKestoNavigator nav(&text.pad);

    nav.SetPos(5);
    EXPECT_EQ(nav.DynNb(), 1);
    EXPECT_EQ(nav.Context(), 102);
    nav.RightOfDyn();  // past all three records at 5
    EXPECT_EQ(nav.DynNb(), 4);
    // AdvanceDyn stays within the paragraph: paragraph 2 still has a record, yet nothing is left
    // to advance over here.
    EXPECT_FALSE(nav.AdvanceDyn());

    nav.SetDynNb(9);  // above the record count: nothing
    EXPECT_EQ(nav.Pos(), 5);
    // Records are numbered from 1, and the navigator ends up at the record's offset, just past it.
    nav.SetDynNb(1);
    EXPECT_EQ(nav.ParOffset(), 2);
    EXPECT_EQ(nav.DynNb(), 1);

    EXPECT_TRUE(nav.ForwardToDyn(100));
    EXPECT_EQ(nav.ParOffset(), 5);
    EXPECT_EQ(nav.DynNb(), 1);  // standing on the record, which is read next
    EXPECT_TRUE(nav.AdvanceDyn());

    nav.SetPos(14);  // paragraph 1 has no records: on to paragraph 2's at position 20
    // The limit is a text position and is inclusive: 19 falls short of the record and leaves the
    // navigator in place, 20 reaches it.
    EXPECT_FALSE(nav.ForwardToDyn(19));
    EXPECT_EQ(nav.Pos(), 14);
    EXPECT_TRUE(nav.ForwardToDyn(20));
    EXPECT_EQ(nav.Pos(), 20);

    nav.SetPos(20);
    EXPECT_FALSE(nav.BackToDyn(6));  // the last record of paragraph 0 lies at 5
    EXPECT_TRUE(nav.BackToDyn(5));
    EXPECT_EQ(nav.Pos(), 5);
    // Three of the four records count as passed, so the last one at 5 is the next to be read.
    EXPECT_EQ(nav.DynNb(), 3);

    nav.SetPos(14);
    // Unlike ForwardToDyn, NextDyn also passes the record it reaches, hence DynNb 1.
    EXPECT_TRUE(nav.NextDyn());
    EXPECT_EQ(nav.Pos(), 20);
    EXPECT_EQ(nav.DynNb(), 1);
    EXPECT_FALSE(nav.NextDyn());
    // Paragraph 2 has no earlier record, so this call stops at the paragraph's start, 17, and a
    // second one is needed to enter paragraph 0.
    EXPECT_TRUE(nav.PreviousDyn());
    EXPECT_EQ(nav.Pos(), 17);
    EXPECT_EQ(nav.DynNb(), 0);
    EXPECT_TRUE(nav.PreviousDyn());  // back into paragraph 0, past its three records at 5
    EXPECT_EQ(nav.Pos(), 5);
    EXPECT_EQ(nav.DynNb(), 3);
}

TEST(Navigator, AddAndRemoveRecords) {
    Text text({u"0123456789"});
    TKestoNavigator nav(&text.pad);
    nav.SetPos(4);
    DynInfoRec rec;
    rec.DynStyle = kDynActive;
    rec.DynOffset = 99;  // replaced by the position
    // Stores the record at the navigator's own offset and steps past it, hence DynNb 1.
    nav.AddDyn(rec);
    EXPECT_EQ(nav.DynNb(), 1);
    EXPECT_EQ(text.List().ParPtr(0)->ParExtra->DynCodes[0].DynOffset, 4);
    // RemoveDyn needs a record exactly at the position; at 3 there is none, so it throws.
    nav.SetPos(3);
    try {
        nav.RemoveDyn();
        FAIL();
    } catch (const EKestopadError& e) {
        EXPECT_EQ(e.Message(), "Internal Kestopad error");
    }
    // Setting the position afresh puts the navigator in front of the record at 4, where RemoveDyn
    // finds it.
    nav.SetPos(4);
    nav.RemoveDyn();
    EXPECT_EQ(ParGetDynCount(text.List().ParPtr(0)), 0);
    EXPECT_STORE_OK(text.List());
}

TEST(Navigator, LinesColumnsAndStyles) {
    Text text({u"aaa\x02" u"bb cc", u"dd"});
    text.List().fStaticFormat = true;
    ParInfo* par = text.List().ParPtr(0);
    TLinesList lines(par);
    lines.SetCount(2);
    lines.Put(0, {.Start = 0, .Stop = 6});
    lines.Put(1, {.Start = 6, .Stop = 9, .StartAttrib = {fsBold}});
    text.List().UpdateLines(1, 1);
    text.List().fTrueLineCount = text.List().fVisibleLineCount = 3;
    ASSERT_STORE_OK(text.List());
    text.pad.SetWordWrap(true);

    TKestoNavigator nav(&text.pad);
    nav.SetPos(5);
    EXPECT_EQ(nav.ParLine(), 0);
    EXPECT_EQ(nav.Col(), 5);
    EXPECT_EQ(nav.Line(), u"aaa\x02" u"bb");
    EXPECT_EQ(nav.Style(), TFontStyles{fsBold});
    nav.SetPos(6);
    EXPECT_EQ(nav.ParLine(), 1);  // a line's start reads as that line
    nav.SetCol(1);
    EXPECT_EQ(nav.ParOffset(), 7);
    nav.SetCol(99);
    EXPECT_EQ(nav.ParOffset(), 9);
    EXPECT_EQ(nav.TrueLineNumber(), 1);
    nav.SetParLine(1);
    EXPECT_EQ(nav.ParLine(), 1);
    EXPECT_EQ(nav.ParOffset(), 6);
    nav.SetTrueLineNumber(2);
    EXPECT_EQ(nav.ParNumber(), 1);
    nav.SetVisibleLineNumber(1);
    EXPECT_EQ(nav.Pos(), 6);
    nav.SetParOffset(6);  // setting an offset on a boundary counts it to the earlier line
    EXPECT_EQ(nav.ParLine(), 0);

    text.pad.SetWordWrap(false);
    // The visible line number still follows the three stored lines, whereas the true line number
    // switches to the paragraph number.
    nav.SetVisibleLineNumber(2);
    EXPECT_EQ(nav.ParNumber(), 1);
    EXPECT_EQ(nav.VisibleLineNumber(), 2);
    EXPECT_EQ(nav.TrueLineNumber(), 1);  // the paragraph number without word wrap
}

TEST(Navigator, GetTextBufNeverPassesTheText) {
    Text text({u"ab", u"", u"cd"});
    TKestoNavigator nav(&text.pad);
    char16_t buffer[16];
    nav.SetPos(1);
    // The count leaves out the terminating zero: six characters are copied and a seventh cell ends
    // the string.
    EXPECT_EQ(nav.GetTextBuf(buffer, 6), 6);
    EXPECT_EQ(std::u16string(buffer), u"b\r\n\r\nc");
    nav.SetPos(3);  // from between CR and LF
    EXPECT_EQ(nav.GetTextBuf(buffer, 100), 5);
    EXPECT_EQ(std::u16string(buffer), u"\n\r\ncd");
    nav.SetPos(8);
    // At the end of the text nothing is copied, but the buffer is still terminated.
    EXPECT_EQ(nav.GetTextBuf(buffer, 3), 0);
    EXPECT_EQ(buffer[0], 0);
}

// Navigators inside a replaced range go to its start or end or, with FreeOnDelete, away.
TEST(Navigator, EditsMoveOrFreeOtherNavigators) {
    std::set<TKestoNavigator*> freed;  // outlives the control, whose end frees navigators
    Text text({u"0123456789"});
    TKestopad& pad = text.pad;
    // Positions 2 to 6 give way to three characters, so the range now ends at 5 and later
    // positions drop by one: 9 becomes 8. A navigator at 3 goes to 2, or to 5 with AdjustRight,
    // unless FreeOnDelete removes it. At the old end, 6, AdjustRight decides: with it the
    // navigator survives at 5, without it the position counts as inside and FreeOnDelete applies.
    const struct {
        std::int32_t pos;
        bool adjustRight, freeOnDelete;
        std::int32_t after;  // -1: freed
    } cases[] = {
        {1, false, true, 1},  {2, false, true, 2},  {3, false, true, -1}, {3, false, false, 2}, {3, true, false, 5},
        {6, true, true, 5},   {5, true, true, -1},  {6, false, true, -1}, {7, true, true, 6},   {9, false, false, 8},
    };
    std::vector<TKestoNavigator*> navs;
    for (const auto& c : cases) {
        auto* nav = new TKestoNavigator(&pad);
        nav->SetPos(c.pos);
        nav->SetAdjustRight(c.adjustRight);
        nav->SetFreeOnDelete(c.freeOnDelete);
        nav->OnFree = [&freed, &pad](TKestoNavigator* sender) {
            freed.insert(sender);
            // Every other navigator is already in its new place.
            for (TKestoNavigator* other : pad.Navigators()) EXPECT_LE(other->Pos(), 8);
        };
        navs.push_back(nav);
    }
    auto* nav1 = new TKestoNavigator(&pad);
    auto* nav2 = new TKestoNavigator(&pad);
    nav1->SetPos(2);
    nav2->SetPos(6);
    std::int32_t lengthChange, linesChange;
    bool removedDyn;
    pad.IParList().InsertBuf(u"xyz", *nav1, *nav2, false, false, lengthChange, linesChange, removedDyn);
    MoveNavigatorsAfterEdit(pad, *nav1, *nav2, 6, 0);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        if (cases[i].after < 0) {
            EXPECT_TRUE(freed.count(navs[i])) << i;
        } else {
            EXPECT_FALSE(freed.count(navs[i])) << i;
            EXPECT_EQ(navs[i]->Pos(), cases[i].after) << i;
        }
    }
    EXPECT_EQ(test::FlatText(pad.IParList()), u"01xyz6789");
    // Navigators freed by the edit are already gone, so they must be skipped. Deleting the others
    // fires OnFree again, which still uses freed and pad.
    for (TKestoNavigator* nav : navs)
        if (!freed.count(nav)) delete nav;
    delete nav1;
    delete nav2;
}

}  // namespace
}  // namespace kesto
