/*
 * Checks the bookkeeping of TParagraphsList: the start offset and start line of each paragraph,
 * the text and line totals, the touched and pending ranges, and the release of owned memory. The
 * paragraphs sit in blocks of 1820, so several tests use enough of them to cross a block border.
 * Some tests change a paragraph directly and must then bring the later starts and the totals into
 * line before EXPECT_STORE_OK compares everything. Others write the fields by hand to set up a
 * state that real text would reach only with much more work.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/StoreBuilder.h"
#include "support/StoreInvariants.h"
#include "textstore/LinesList.h"
#include "textstore/ParagraphsList.h"
#include "textstore/TextBuffer.h"

namespace kesto {
namespace {

// A stop of -1 lies below the start of 0, which marks the update range as empty; likewise nothing
// has been parsed yet.
TEST(ParagraphsList, NewListBookkeeping) {
    TParagraphsList list;
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.fUpdateStopPar, -1);
    EXPECT_EQ(list.fLastStartStopParsed, -1);
    EXPECT_EQ(list.fUpdateStartPar, 0);
    EXPECT_EQ(list.fModStartPar, 0);
    EXPECT_EQ(list.fModStopPar, 0);
    EXPECT_EQ(list.fTextLen, 0);
    EXPECT_FALSE(list.fStaticFormat);
    EXPECT_FALSE(list.fModified);
    EXPECT_EQ(sizeof(ParInfo), 26u);  // packed: two pointers, two positions, two flag bytes
}

// Without any paragraph given, the store still gets one, with null text and one line, so the line
// totals are 1 rather than 0.
TEST(ParagraphsList, EmptyTextIsOneEmptyParagraph) {
    TParagraphsList list;
    test::FillStore(list, {});
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.ParPtr(0)->ParText, nullptr);
    EXPECT_EQ(ParGetLength(list.ParPtr(0)), 0);
    EXPECT_EQ(list.fTextLen, 0);
    EXPECT_EQ(list.fTrueLineCount, 1);
    EXPECT_EQ(list.fVisibleLineCount, 1);
    EXPECT_STORE_OK(list);
}

// One ExtendMods call and the fields expected after it. startline counts within startpar, while
// modStartLine counts from the start of the text.
struct ExtendCase {
    const char* what;
    std::int32_t startpar, startline, stoppar;
    std::int32_t modStartPar, modStartLine, modStopPar, lastParsed;
};

// Three paragraphs of one line each except paragraph 1 with three; the touched range starts
// empty as the reformatting leaves it, and the sections are parsed up to paragraph 2.
TEST(ParagraphsList, ExtendModsWidensTheTouchedRange) {
    const ExtendCase cases[] = {
        {"from an empty range", 1, 2, 1, 1, 3, 1, 0},
        {"a start line past the end of text stays at the end", 2, 4, 2, 2, 5, 2, 1},
        {"first paragraph", 0, 0, 2, 0, 0, 2, -1},
    };
    for (const ExtendCase& c : cases) {
        TParagraphsList list;
        test::FillStore(list, {u"zero", u"one", u"two"});
        TLinesList lines(list.ParPtr(1));
        lines.SetCount(3);
        list.ParPtr(2)->StartLine = 4;
        list.fTrueLineCount = list.fVisibleLineCount = 5;
        // A start at Count() and a stop at -1 form an empty range that the first call replaces
        // outright.
        list.fModStartPar = list.Count();
        list.fModStopPar = -1;
        list.fModStartLine = list.fTrueLineCount;
        list.fLastStartStopParsed = 2;
        list.fNoCompleteFormat = true;

        list.ExtendMods(c.startpar, c.startline, c.stoppar);
        EXPECT_EQ(list.fModStartPar, c.modStartPar) << c.what;
        EXPECT_EQ(list.fModStartLine, c.modStartLine) << c.what;
        EXPECT_EQ(list.fModStopPar, c.modStopPar) << c.what;
        EXPECT_EQ(list.fLastStartStopParsed, c.lastParsed) << c.what;
        EXPECT_FALSE(list.fNoCompleteFormat) << c.what;
    }
}

TEST(ParagraphsList, ExtendModsOnlyWidens) {
    TParagraphsList list;
    test::FillStore(list, {u"a", u"b", u"c", u"d"});
    // The first call pulls the start from 4 to 1, but its stop, 2, lies below 4 and is ignored.
    // The second call falls inside the range and changes nothing.
    list.fModStartPar = list.fModStopPar = 4;
    list.fModStartLine = 4;
    list.ExtendMods(1, 0, 2);
    list.ExtendMods(2, 0, 3);
    EXPECT_EQ(list.fModStartPar, 1);
    EXPECT_EQ(list.fModStartLine, 1);
    EXPECT_EQ(list.fModStopPar, 4);
}

// Offsets and lines move over block boundaries exactly from the given paragraph on.
TEST(ParagraphsList, UpdateOffsetsLinesWalksEveryBlock) {
    TParagraphsList list;
    test::FillStore(list, std::vector<std::u16string>(4000, u"xy"));
    // 4000 paragraphs need three blocks, with borders at 1820 and 3640, and the shifts below begin
    // exactly there.
    ASSERT_EQ(list.Capacity(), 3 * 1820);

    // Paragraph 1819 (the last of block 0) grows by five characters and two lines.
    ParInfo* par = list.ParPtr(1819);
    char16_t* longer = NewTextBuffer(8);
    std::u16string text = u"xy12345";
    std::copy(text.begin(), text.end() + 1, longer);
    FreeTextBuffer(par->ParText);
    par->ParText = longer;
    ParSetLength(par, 7);
    TLinesList lines(par);
    lines.SetCount(3);
    const LineInfo first = {.Start = 0, .Stop = 3}, second = {.Start = 3, .Stop = 7}, third = {.Start = 7, .Stop = 7};
    lines.Put(0, first);
    lines.Put(1, second);
    lines.Put(2, third);
    // The totals are raised here because the call below is given just the shift for the paragraphs
    // behind the changed one.
    list.fTextLen += 5;
    list.fTrueLineCount += 2;
    list.fVisibleLineCount += 2;
    list.UpdateOffsetsLines(1820, 5, 2);
    EXPECT_STORE_OK(list);

    list.UpdateOffsets(4000, 1000);  // past the end: nothing
    list.UpdateLines(4000, 1000);
    EXPECT_STORE_OK(list);
    // A paragraph takes four characters with its CR and LF. 3639, the last of block 1, keeps its
    // shift of 5, while 3640 gets 5 + 3 = 8. No store check follows, as these shifts have no
    // matching change in the text.
    list.UpdateOffsets(3640, 3);
    EXPECT_EQ(list.ParPtr(3639)->StartOffset, 3639 * 4 + 5);
    EXPECT_EQ(list.ParPtr(3640)->StartOffset, 3640 * 4 + 8);
    EXPECT_EQ(list.ParPtr(3999)->StartOffset, 3999 * 4 + 8);
    list.UpdateLines(0, -1);
    EXPECT_EQ(list.ParPtr(0)->StartLine, -1);
    EXPECT_EQ(list.ParPtr(3999)->StartLine, 4000);
}

TEST(ParagraphsList, MarkUnformattedFlagsEveryParagraph) {
    TParagraphsList list;
    // 2000 paragraphs reach into a second block, so clearing the flag must go on past the first
    // 1820.
    test::FillStore(list, std::vector<std::u16string>(2000, u"p"));
    for (std::int32_t i = 0; i < list.Count(); ++i) list.ParPtr(i)->ParState.Include(kppFormatted);
    list.MarkUnformatted();
    for (std::int32_t i = 0; i < list.Count(); ++i) ASSERT_FALSE(list.ParPtr(i)->ParState.Contains(kppFormatted));
    EXPECT_EQ(list.fUpdateStartPar, 0);
    EXPECT_EQ(list.fUpdateStopPar, 1999);
}

// Everything a store can own is freed (the leak checker watches) and one block remains.
TEST(ParagraphsList, CleanUpFreesEverything) {
    TParagraphsList list;
    test::FillStore(list, std::vector<std::u16string>(5000, u"owned text"));
    list.fBufferList.push_back({std::make_unique<char16_t[]>(16)});
    char16_t* shared = list.fBufferList[0].Buf.get();
    shared[0] = u'z';
    shared[1] = 0;
    ParInfo loaded{};
    // loaded has no kppOwnTextBuffer, so releasing the paragraph must leave this text to
    // fBufferList, which owns the memory.
    loaded.ParText = shared;
    ParSetLength(&loaded, 1);
    list.Add(loaded);
    DynInfoRec active;
    active.DynStyle = kDynActive;
    // Paragraph 3 gets a copy of active and paragraph 4 shares it, so cleaning up must free that
    // copy once, not twice.
    ParSetStartDyn(list.ParPtr(3), &active, true);
    ParSetStartDyn(list.ParPtr(4), ParGetStartDyn(list.ParPtr(3)), false);
    ParSetDynCount(list.ParPtr(5), 2);
    list.fUpdateStopPar = 40;

    list.CleanUp();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 1820);
    EXPECT_TRUE(list.fBufferList.empty());
    EXPECT_EQ(list.fTextLen, 0);
    EXPECT_EQ(list.fTrueLineCount, 0);
    EXPECT_EQ(list.fVisibleLineCount, 0);
    EXPECT_EQ(list.fUpdateStopPar, -1);
}

TEST(ParagraphsList, TextStaysBelowTwoToThe31) {
    TParagraphsList list;
    test::FillStore(list, {u"abc"});
    list.fTextLen = kMaxTextLength - 10;  // as if the rest of a huge text were there
    // Growing by 10 lands exactly on kMaxTextLength and passes, 11 goes past it and throws.
    EXPECT_NO_THROW(list.CheckLengthChange(10));
    EXPECT_NO_THROW(list.CheckLengthChange(-5000));
    try {
        list.CheckLengthChange(11);
        FAIL();
    } catch (const EKestopadError& e) {
        EXPECT_EQ(e.Message(), "Text too long");
    }
    list.fTextLen = 3;
}

}  // namespace
}  // namespace kesto
