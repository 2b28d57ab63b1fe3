#include <gtest/gtest.h>

#include "platform/Exceptions.h"
#include "textstore/TextBuffer.h"

namespace kesto {
namespace {

TEST(TextBuffer, KeepsItsCapacity) {
    char16_t* text = NewTextBuffer(65);
    EXPECT_EQ(TextBufferCapacity(text), 65);
    text[64] = 0;
    FreeTextBuffer(text);
    EXPECT_EQ(TextBufferCapacity(nullptr), 0);
}

TEST(TextBuffer, SizeHasOneSixtyFourthSlack) {
    EXPECT_EQ(TextBufferSizeFor(0), 1);
    EXPECT_EQ(TextBufferSizeFor(63), 64);
    EXPECT_EQ(TextBufferSizeFor(64), 66);
    // The largest length whose buffer size still fits 32 bits, and the first that does not.
    EXPECT_EQ(TextBufferSizeFor(2114445437), 2147483647);
    for (std::int64_t length : {std::int64_t{2114445438}, std::int64_t{1} << 40, std::int64_t{-1}}) {
        try {
            TextBufferSizeFor(length);
            FAIL() << length;
        } catch (const EKestopadError& e) {
            EXPECT_EQ(e.Message(), "Text too long");
        }
    }
}

}  // namespace
}  // namespace kesto
