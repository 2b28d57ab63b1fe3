// Folding and unfolding static blocks: hidden paragraphs, the folded start's single line and
// the visible numbering, checked by the store's bookkeeping rules after every step.
#include <gtest/gtest.h>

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

std::vector<bool> HiddenStates(const TParagraphsList& list) {
    std::vector<bool> hidden;
    for (std::int32_t p = 0; p < list.Count(); ++p) hidden.push_back(list.ParPtr(p)->ParState.Contains(kppHidden));
    return hidden;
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
    test::MarkBlock(list, 2, 5);
    ASSERT_STORE_OK(list);
    const std::vector<std::int32_t> unfolded = StartLines(list);
    const std::int32_t visible = list.fVisibleLineCount;

    EXPECT_TRUE(list.CollapseExpandBlock(2, 1, true));
    EXPECT_STORE_OK(list);
    EXPECT_EQ(HiddenStates(list), (std::vector<bool>{false, false, false, true, true, true, false, false}));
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
        test::MarkBlock(list, c.outerStart, c.outerStop);
        test::MarkBlock(list, c.innerStart, c.innerStop);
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

}  // namespace
}  // namespace kesto
