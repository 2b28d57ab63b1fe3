#pragma once

#include <string>

#include "textstore/ParagraphsList.h"

namespace kesto::test {

// The first broken bookkeeping rule of the store, or an empty string when all hold: totals,
// offsets and line numbers, record forms, text terminators, line tables, sorted dynamic
// records, and start-attribute sharing counts.
std::string StoreViolation(const TParagraphsList& list);

}  // namespace kesto::test

#define EXPECT_STORE_OK(list) EXPECT_EQ(::kesto::test::StoreViolation(list), "")
#define ASSERT_STORE_OK(list) ASSERT_EQ(::kesto::test::StoreViolation(list), "")
