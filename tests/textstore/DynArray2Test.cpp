/*
 * Exercises TDynArray2, an array that allocates in whole blocks, directly and through
 * TParagraphsList. Small fixed cases pin down how Capacity follows SetCapacity and SetCount, what
 * an index outside Count does, and that growth leaves existing elements in place. The last test
 * then drives the array and a std::vector with the same random operations and compares them after
 * each step.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "textstore/DynArray2.h"
#include "textstore/ParagraphsList.h"

namespace kesto {
namespace {

TEST(DynArray2, CapacityKeepsWholeBlocksAndAtLeastOne) {
    TParagraphsList list;
    // Requests round up to multiples of 1820: 1821 needs two blocks, 3640, and 5000 needs three,
    // 5460. The last case asks for 4 right after that and shows capacity falling back to one
    // block.
    EXPECT_EQ(list.ElementsPerBuffer(), 1820);
    const struct {
        std::int32_t request, capacity;
    } cases[] = {{0, 1820}, {-7, 1820}, {1, 1820}, {1820, 1820}, {1821, 3640}, {5000, 5460}, {4, 1820}};
    for (const auto& c : cases) {
        list.SetCapacity(c.request);
        EXPECT_EQ(list.Capacity(), c.capacity) << c.request;
    }
}

TEST(DynArray2, CountGrowsCapacityButNeverShrinksIt) {
    TDynArray2<int> a(4);
    EXPECT_EQ(a.Capacity(), 0);
    // Nine elements at 4 per block take three blocks, hence 12.
    a.SetCount(9);
    EXPECT_EQ(a.Capacity(), 12);
    // A negative count acts as zero, and the blocks stay allocated.
    a.SetCount(-3);
    EXPECT_EQ(a.Count(), 0);
    EXPECT_EQ(a.Capacity(), 12);
    // Capacity never drops below what Count needs.
    a.SetCount(9);
    a.SetCapacity(1);
    EXPECT_EQ(a.Capacity(), 12);
}

TEST(DynArray2, IndexOutsideCountIsRefused) {
    TDynArray2<int> a(4);
    a.Add(1);
    // Count is 1 and capacity 4, so index 1 has memory behind it yet is still refused.
    for (std::int32_t i : {-1, 1, 4}) {
        try {
            a.ItemPtr(i);
            FAIL() << i;
        } catch (const EListError& e) {
            EXPECT_EQ(e.Message(), "List index out of bounds");
        }
    }
}

TEST(DynArray2, ElementsNeverMoveWhileTheArrayGrows) {
    TDynArray2<int> a(4);
    a.Add(10);
    const int* first = a.ItemPtr(0);
    for (int i = 1; i < 100; ++i) a.Add(10 + i);
    EXPECT_EQ(a.ItemPtr(0), first);
    EXPECT_EQ(*a.ItemPtr(99), 109);
}

// Random adds, shrinks and capacity changes against a vector.
TEST(DynArray2, RandomOperationsMatchAVector) {
    std::mt19937 rng(7);
    TDynArray2<std::int64_t> a(5);
    std::vector<std::int64_t> model;
    for (int step = 0; step < 3000; ++step) {
        switch (rng() % 4) {
            case 0:
            case 1: {
                const auto v = static_cast<std::int64_t>(rng());
                ASSERT_EQ(a.Add(v), static_cast<std::int32_t>(model.size()));
                model.push_back(v);
                break;
            }
            case 2: {
                // The new count lies between 0 and the current size, so growth comes from Add
                // alone.
                const auto n = static_cast<std::int32_t>(rng() % (model.size() + 1));
                a.SetCount(n);
                model.resize(static_cast<std::size_t>(n));
                break;
            }
            default: a.SetCapacity(static_cast<std::int32_t>(rng() % 40)); break;
        }
        ASSERT_EQ(a.Count(), static_cast<std::int32_t>(model.size()));
        ASSERT_GE(a.Capacity(), std::max(a.Count(), 1));
        ASSERT_EQ(a.Capacity() % 5, 0);
        for (std::size_t i = 0; i < model.size(); ++i) ASSERT_EQ(*a.ItemPtr(static_cast<std::int32_t>(i)), model[i]);
    }
}

}  // namespace
}  // namespace kesto
