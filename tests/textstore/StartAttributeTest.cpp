/*
 * Checks how paragraphs share the dynamic record that is in force at their start. ParSetStartDyn
 * either clones the given record or, with false as its last argument, shares it. In such a record
 * DynOffset holds the number of paragraphs using it, and the last release frees it. Paragraphs
 * without an active record point to the common NullDyn.
 */
#include <gtest/gtest.h>

#include <random>

#include "support/StoreBuilder.h"
#include "support/StoreInvariants.h"
#include "textstore/ParagraphsList.h"

namespace kesto {
namespace {

DynInfoRec Active(TColor colour) {
    DynInfoRec rec;
    rec.DynStyle = kDynActive | 1;
    rec.Foregnd = colour;
    return rec;
}

TEST(StartAttribute, CloneMakesAPrivateCopy) {
    TParagraphsList list;
    test::FillStore(list, {u"a", u"b"});
    DynInfoRec source = Active(clRed);
    // source lives on the stack, so it has to be cloned; sharing it would end in freeing memory
    // that is not on the heap.
    ParSetStartDyn(list.ParPtr(0), &source, true);
    DynInfoRec* start = ParGetStartDyn(list.ParPtr(0));
    EXPECT_NE(start, &source);
    EXPECT_EQ(start->DynOffset, 1);
    EXPECT_EQ(start->Foregnd, clRed);
    EXPECT_TRUE(ParIsExtended(list.ParPtr(0)));
    EXPECT_STORE_OK(list);
}

TEST(StartAttribute, SharedCopyLivesUntilTheLastRelease) {
    TParagraphsList list;
    test::FillStore(list, {u"a", u"b", u"c"});
    DynInfoRec source = Active(clBlue);
    ParSetStartDyn(list.ParPtr(0), &source, true);
    DynInfoRec* shared = ParGetStartDyn(list.ParPtr(0));
    ParSetStartDyn(list.ParPtr(1), shared, false);
    EXPECT_EQ(shared->DynOffset, 2);
    EXPECT_STORE_OK(list);

    ParSetStartDyn(list.ParPtr(0), nullptr, false);
    EXPECT_EQ(ParGetStartDyn(list.ParPtr(0)), &NullDyn);
    EXPECT_EQ(shared->DynOffset, 1);  // still alive for paragraph 1
    EXPECT_EQ(shared->Foregnd, clBlue);
    EXPECT_STORE_OK(list);

    // A record without kDynActive counts as no attribute: even with cloning asked for, the
    // paragraph gets NullDyn and drops its old record.
    DynInfoRec inactive;
    ParSetStartDyn(list.ParPtr(1), &inactive, true);  // frees the copy
    EXPECT_EQ(ParGetStartDyn(list.ParPtr(1)), &NullDyn);
    EXPECT_STORE_OK(list);
}

// Setting a paragraph's own start attribute again must not free it on the way.
TEST(StartAttribute, ReassigningTheSameRecordKeepsIt) {
    TParagraphsList list;
    test::FillStore(list, {u"x"});
    DynInfoRec source = Active(clGreen);
    ParSetStartDyn(list.ParPtr(0), &source, true);
    DynInfoRec* start = ParGetStartDyn(list.ParPtr(0));
    // The count is 1 here, so releasing the old record before counting the new use would free the
    // very record being set.
    ParSetStartDyn(list.ParPtr(0), start, false);
    ASSERT_EQ(ParGetStartDyn(list.ParPtr(0)), start);
    EXPECT_EQ(start->DynOffset, 1);
    EXPECT_EQ(start->Foregnd, clGreen);
    // Here too the copy has to be taken before the old record goes, as both are the same memory.
    ParSetStartDyn(list.ParPtr(0), start, true);  // a fresh copy of itself
    EXPECT_EQ(ParGetStartDyn(list.ParPtr(0))->Foregnd, clGreen);
    EXPECT_STORE_OK(list);
}

TEST(StartAttribute, HeapRecordWithCountZeroCountsItsSharers) {
    TParagraphsList list;
    test::FillStore(list, {u"a", u"b", u"c"});
    // Starts with no users, so two sharers bring the count to 2. The paragraphs then own the
    // record, and the test must not delete it.
    auto* copy = new DynInfoRec(Active(clYellow));
    copy->DynOffset = 0;
    for (std::int32_t i = 1; i < 3; ++i) ParSetStartDyn(list.ParPtr(i), copy, false);
    EXPECT_EQ(copy->DynOffset, 2);
    EXPECT_STORE_OK(list);
}

// Random sharing, cloning and clearing of start attributes; the sharing counts must match
// after every step and the store must free every copy at the end (the leak checker tells).
TEST(StartAttribute, RandomSharingKeepsCountsRight) {
    // The fixed seed makes a failure repeat at the same step. With 40 paragraphs, par and other
    // sometimes coincide, which covers sharing a record with its own paragraph.
    std::mt19937 rng(2024);
    TParagraphsList list;
    test::FillStore(list, std::vector<std::u16string>(40, u"par"));
    DynInfoRec source = Active(clRed);
    DynInfoRec inactive;
    for (int step = 0; step < 4000; ++step) {
        ParInfo* par = list.ParPtr(static_cast<std::int32_t>(rng() % 40));
        ParInfo* other = list.ParPtr(static_cast<std::int32_t>(rng() % 40));
        switch (rng() % 4) {
            case 0: ParSetStartDyn(par, &source, true); break;
            case 1:
                // NullDyn is skipped, so this branch shares just the counted heap copies.
                if (DynInfoRec* start = ParGetStartDyn(other); start != &NullDyn) ParSetStartDyn(par, start, false);
                break;
            // Both ways of passing an inactive record must clear the attribute, so cloning is
            // chosen at random.
            case 2: ParSetStartDyn(par, &inactive, rng() % 2 == 0); break;
            default: ParSetStartDyn(par, nullptr, false); break;
        }
        ASSERT_STORE_OK(list) << "step " << step;
    }
}

}  // namespace
}  // namespace kesto
