#include <gtest/gtest.h>

#include "platform/TickCount.h"
#include "platform/headless/ManualClock.h"

namespace kesto {
namespace {

TEST(TickCount, ManualClockMovesOnlyWhenTold) {
    {
        TManualClock clock(0xFFFFFFF0u);
        EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
        clock.Advance(0x20);
        EXPECT_EQ(GetTickCount(), 0x10u);  // wraps like a 32-bit counter
        {
            TManualClock inner(5);
            EXPECT_EQ(GetTickCount(), 5u);
        }
        EXPECT_EQ(GetTickCount(), 0x10u);  // the outer clock is back
    }
    const std::uint32_t a = GetTickCount();
    const std::uint32_t b = GetTickCount();
    EXPECT_LE(b - a, 1000u);  // the system clock again, moving forward
}

}  // namespace
}  // namespace kesto
