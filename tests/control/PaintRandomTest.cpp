// What the window shows after each random edit, painted only where the control asked for it,
// is what a full repaint of the same text shows: nothing stale is left on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/Utf16.h"
#include "platform/headless/HeadlessView.h"
#include "support/KeyStrokes.h"
#include "support/PadFixture.h"

namespace kesto {
namespace {

// Row by row from the top, so an offset divided by the surface's width gives the pixel row;
// RunSession relies on that to name the line of a stale pixel.
std::vector<TColor> Pixels(const TBitmap& surface) {
    std::vector<TColor> pixels;
    for (std::int32_t y = 0; y < surface.Height(); ++y)
        for (std::int32_t x = 0; x < surface.Width(); ++x) pixels.push_back(surface.Pixel(x, y));
    return pixels;
}

void RunSession(std::uint32_t seed, int steps) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    // Both bounds are included, so an index into a container must stop at its size minus one.
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto pad = test::MakePad(240, 160);
    pad->SetWordWrap(seed % 2 == 0);
    pad->ScrollTime = 0;
    test::UsePascalHighlighting(*pad);
    test::LoadText(*pad, u"{ a comment\r\n  over lines }\r\nbegin\r\n  if x then y := 'str'; // end\r\nend;\r\n"
                         u"(* more *) var q;\r\nprocedure P;\r\nbegin end.");
    auto* view = dynamic_cast<THeadlessView*>(pad->View());
    ASSERT_NE(view, nullptr);
    // The first picture is painted before the loop, so the first step already starts from an
    // up-to-date window.
    view->Update();
    const std::u16string typed = u"ab x{}(*)'/ ";
    for (int step = 0; step < steps; ++step) {
        switch (pick(0, 9)) {
            case 0: pad->SetSelStart(pick(0, pad->CharCount())); break;
            case 1: test::Send(*pad, test::Press(VK_RETURN)); break;
            case 2: test::Send(*pad, test::Press(VK_BACK)); break;
            case 3: test::Send(*pad, test::Press(VK_DELETE)); break;
            case 4: test::Send(*pad, test::Press('Z', {ssCtrl})); break;
            case 5: test::Send(*pad, test::Press(VK_RIGHT, {ssShift})); break;
            // Picks 6 to 9 land here, so four steps in ten type a character. Braces, stars, quotes
            // and slashes can open or close a comment or string and so recolour text far from the
            // caret.
            default: test::Send(*pad, test::Typed(std::u16string(1, typed[static_cast<std::size_t>(pick(0, static_cast<int>(typed.size()) - 1))]))); break;
        }
        view->Update();
        // The copy must be taken before Invalidate, as the full repaint goes to the same surface.
        const std::vector<TColor> shown = Pixels(view->Surface());
        pad->Invalidate();
        view->Update();
        const std::vector<TColor> repainted = Pixels(view->Surface());
        const auto differs = std::mismatch(shown.begin(), shown.end(), repainted.begin());
        // On a surface 240 pixels wide, offset 5000 is pixel row 20, which the line height then
        // turns into a line.
        ASSERT_TRUE(differs.first == shown.end())
            << "step " << step << ": stale pixel at line " << (differs.first - shown.begin()) / view->Surface().Width() / pad->LineHeightRT()
            << ", text now:\n" << ToUtf8(pad->Text());
    }
}

TEST(PaintRandom, PaintingWhereAskedLeavesNothingStale) {
    // A failed assertion leaves only its own session, so the remaining seeds still run.
    for (std::uint32_t seed = 1; seed <= 8; ++seed) RunSession(seed, 150);
}

}  // namespace
}  // namespace kesto
