/*
 * Checks a line view laid over a single paragraph record, in both forms of that record. While the
 * record is compact, writes stay in the view; once it is extended, they land in the record. Each
 * test ends by releasing the record.
 */
#include <gtest/gtest.h>

#include "platform/Exceptions.h"
#include "textstore/LinesList.h"

namespace kesto {
namespace {

TEST(LinesList, CompactParagraphHasOneLineInTheView) {
    ParInfo rec{};
    ParSetLength(&rec, 7);
    ParSetFirstLine(&rec, CompactFirstLine(7, 42));
    TLinesList view(&rec);
    EXPECT_EQ(view.Count(), 1);
    EXPECT_EQ(view.Get(0), CompactFirstLine(7, 42));

    // Only the width differs, 99 against 42, so the checks below can tell the view's line from the
    // record's.
    LineInfo changed = CompactFirstLine(7, 99);
    view.Put(0, changed);
    EXPECT_EQ(view.Get(0), changed);                    // the view's copy
    EXPECT_EQ(ParGetFirstLine(&rec).LineWidth, 42);     // the record is untouched
    EXPECT_FALSE(ParIsExtended(&rec));
    EXPECT_THROW(view.Get(1), EListError);
    EXPECT_THROW(view.Put(-1, changed), EListError);
    view.SetCount(0);  // counts below 1 are 1
    EXPECT_FALSE(ParIsExtended(&rec));
    ReleasePar(&rec);
}

TEST(LinesList, MoreLinesExtendTheParagraph) {
    ParInfo rec{};
    ParSetLength(&rec, 20);
    TLinesList view(&rec);
    view.SetCount(3);
    // ASSERT stops the test here on failure, since rec.ParExtra is dereferenced below.
    ASSERT_TRUE(ParIsExtended(&rec));
    EXPECT_EQ(view.Count(), 3);
    LineInfo second;
    second.Start = 8;
    second.Stop = 20;
    view.Put(1, second);
    EXPECT_EQ(rec.ParExtra->Lines[0], second);
    LineInfo third;
    third.Start = 20;
    third.Stop = 20;
    // Add returns the new line's index, which equals the count before the call.
    EXPECT_EQ(view.Add(third), 3);
    EXPECT_EQ(view.Count(), 4);
    EXPECT_EQ(ParGetLineCount(&rec), 4);
    view.SetCount(1);
    EXPECT_EQ(ParGetLineCount(&rec), 1);
    LineInfo first = CompactFirstLine(20, 5);
    view.Put(0, first);  // line 0 of an extended record is stored in it
    EXPECT_EQ(ParGetFirstLine(&rec), first);
    ReleasePar(&rec);
}

}  // namespace
}  // namespace kesto
