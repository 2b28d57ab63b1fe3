#include <gtest/gtest.h>

#include "platform/Colors.h"

namespace kesto {
namespace {

TEST(Colors, ValuesMatchTheStoredForms) {
    EXPECT_EQ(clRed, 255);
    EXPECT_EQ(clGreen, 32768);
    EXPECT_EQ(clBlue, 16711680);
    EXPECT_EQ(clNone, 536870911);
    EXPECT_EQ(clWindow, -16777211);  // as settings files carry it
}

TEST(Colors, ColorToRGB) {
    EXPECT_EQ(ColorToRGB(RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(ColorToRGB(clNone), clWhite);  // low 24 bits are all ones
    EXPECT_EQ(ColorToRGB(clWindowText), clBlack);
    EXPECT_EQ(ColorToRGB(clWindow), clWhite);
    EXPECT_TRUE(IsSystemColor(clInfoBk));
    EXPECT_FALSE(IsSystemColor(-1 & 0xFFFFFF));
}

}  // namespace
}  // namespace kesto
