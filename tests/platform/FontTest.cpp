// Fonts and their resolution: the height in pixels follows the device, a size in points is
// what travels between devices, and the headless canvas measures at the font's resolution.
#include <gtest/gtest.h>

#include "platform/Graphics.h"
#include "platform/headless/HeadlessGraphics.h"

namespace kesto {
namespace {

TEST(Font, TheHeightInPixelsFollowsTheResolutionAndAHeightSetInPixelsBecomesPoints) {
    struct TCase {
        std::int32_t PixelsPerInch, Size, Height;
    } cases[] = {
        {96, 8, -11}, {96, 10, -13}, {96, 12, -16}, {72, 10, -10}, {120, 10, -17}, {300, 10, -42}, {600, 10, -83}, {600, 12, -100},
    };
    // The height is minus the points times the resolution over 72, rounded: 8 points at 96 give
    // 10.67, so -11. The way back rounds too: 11 * 72 / 96 is 8.25, so 8 points. The second font
    // starts from the pixel height and must keep exactly that height as well as find the size.
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Size << " points at " << c.PixelsPerInch);
        TFont font;
        font.SetPixelsPerInch(c.PixelsPerInch);
        font.SetSize(c.Size);
        EXPECT_EQ(font.Height(), c.Height);
        TFont byHeight;
        byHeight.SetPixelsPerInch(c.PixelsPerInch);
        byHeight.SetHeight(c.Height);
        EXPECT_EQ(byHeight.Size(), c.Size);
        EXPECT_EQ(byHeight.Height(), c.Height);
    }
    EXPECT_EQ(TFont().PixelsPerInch(), 96);
}

TEST(Font, AssignKeepsTheResolutionAndTakesTheSizeInPoints) {
    TFont screen;
    screen.SetName(u"Arial");
    screen.SetHeight(-16);  // as the application sets its fonts
    screen.SetStyle(TFontStyles{fsBold});
    screen.SetColor(clRed);
    TFont printer;
    printer.SetPixelsPerInch(600);
    int changes = 0;
    printer.OnChange = [&] { ++changes; };
    // Points are what is carried over: 16 pixels at 96 per inch are 12 points, and 12 * 600 / 72
    // gives 100 dots. Several properties differ, yet OnChange fires once for the whole assignment.
    printer.Assign(screen);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(printer.PixelsPerInch(), 600);
    EXPECT_EQ(printer.Size(), 12);
    EXPECT_EQ(printer.Height(), -100) << "as large on paper as on the screen, not 16 printer dots";
    EXPECT_EQ(printer.Name(), u"Arial");
    EXPECT_EQ(printer.Style(), TFontStyles{fsBold});
    EXPECT_EQ(printer.Color(), clRed);
    printer.Assign(screen);
    EXPECT_EQ(changes, 1) << "nothing to change";
    EXPECT_FALSE(printer.SameShape(screen)) << "they measure differently";
    EXPECT_FALSE(printer == screen);
    // A new resolution is a change in its own right and fires OnChange. The 12 points stay, the
    // height returns to -16, and the fonts compare equal again.
    printer.SetPixelsPerInch(96);
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(printer == screen);
}

TEST(Font, TheHeadlessCanvasMeasuresAtTheFontsResolution) {
    THeadlessCanvas canvas;
    canvas.Font().SetSize(10);
    EXPECT_EQ(canvas.TextWidth(u"m"), 10);
    EXPECT_EQ(canvas.TextWidth(u"AV"), 15);
    EXPECT_EQ(canvas.TextMetrics().Height, 13);
    EXPECT_EQ(canvas.TextMetrics().AveCharWidth, 7);
    // The widths are worked out afresh at the new resolution, not scaled up from the old ones: 15
    // * 600 / 96 would make "AV" about 94 dots wide, not 99.
    canvas.Font().SetPixelsPerInch(600);
    EXPECT_EQ(canvas.TextWidth(u"m"), 62);
    EXPECT_EQ(canvas.TextWidth(u"AV"), 99) << "two 50-dot capitals kerned by one";
    EXPECT_EQ(canvas.TextMetrics().Height, 83);
    EXPECT_EQ(canvas.TextMetrics().AveCharWidth, 43);
}

}  // namespace
}  // namespace kesto
