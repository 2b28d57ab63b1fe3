#pragma once

#include <string>

#include "textstore/ParagraphsList.h"

namespace kesto::test {

// Rules that hold only where every change keeps them (not after a bare insertion, whose caller
// restores them).
struct TStoreChecks {
    // With static formatting on, each paragraph's start style is the one before it with that
    // paragraph's format codes applied; the text starts with no style.
    bool StyleChain = false;
    // Each start attribute is the active attribute in force at the end of the paragraph before.
    bool DynChain = false;
};

// The first broken bookkeeping rule of the store, or an empty string when all hold: totals,
// offsets and line numbers, record forms, text terminators, line tables, block nesting, sorted
// dynamic records, start-attribute sharing counts, the array blocks' hidden-line totals, and the
// chains asked for.
std::string StoreViolation(const TParagraphsList& list, TStoreChecks checks = {});

}  // namespace kesto::test

#define EXPECT_STORE_OK(list, ...) EXPECT_EQ(::kesto::test::StoreViolation(list __VA_OPT__(, ) __VA_ARGS__), "")
#define ASSERT_STORE_OK(list, ...) ASSERT_EQ(::kesto::test::StoreViolation(list __VA_OPT__(, ) __VA_ARGS__), "")
