#include "accessories/BookmarkIcons.h"

#include <array>
#include <cstdint>
#include <memory>

namespace kesto {

namespace {

// Digits 3 pixels wide and 5 high, a row per entry, the leftmost pixel the highest bit.
constexpr std::array<std::array<std::uint8_t, 5>, 10> kDigits{{
    {7, 5, 5, 5, 7},  // 0
    {2, 6, 2, 2, 7},  // 1
    {7, 1, 7, 4, 7},  // 2
    {7, 1, 7, 1, 7},  // 3
    {5, 5, 7, 1, 1},  // 4
    {7, 4, 7, 1, 7},  // 5
    {7, 4, 7, 5, 7},  // 6
    {7, 1, 2, 2, 2},  // 7
    {7, 5, 7, 5, 7},  // 8
    {7, 5, 7, 1, 7},  // 9
}};

// A ribbon seven pixels wide hanging from the top, with a notch cut into its foot: the columns
// each row covers, from and to.
constexpr std::array<std::array<std::int8_t, 4>, 10> kRibbon{{
    {1, 7, -1, -1}, {1, 7, -1, -1}, {1, 7, -1, -1}, {1, 7, -1, -1}, {1, 7, -1, -1},
    {1, 7, -1, -1}, {1, 7, -1, -1}, {1, 7, -1, -1}, {1, 2, 6, 7},   {1, 1, 7, 7},
}};

void Dot(TCanvas& Canvas, std::int32_t X, std::int32_t Y, TColor Color) {
    Canvas.Brush().Color = Color;
    Canvas.FillRect({X, Y, X + 1, Y + 1});
}

std::unique_ptr<TBitmap> MakeIcons() {
    auto strip = GraphicsBackend().CreateBitmap(10 * kBookmarkIconSize, kBookmarkIconSize);
    TCanvas& canvas = strip->Canvas();
    canvas.Brush().Color = kBookmarkIconTransparent;
    canvas.FillRect({0, 0, strip->Width(), strip->Height()});
    const TColor ribbon = RGB(28, 84, 196), edge = RGB(12, 40, 110);
    const TColor kDigitInk = RGB(250, 250, 250);  // not the transparent white
    for (std::int32_t i = 0; i < 10; ++i) {
        const std::int32_t left = i * kBookmarkIconSize;
        for (std::int32_t y = 0; y < kBookmarkIconSize; ++y) {
            const auto& row = kRibbon[static_cast<std::size_t>(y)];
            for (std::size_t part = 0; part < row.size(); part += 2) {
                if (row[part] < 0) continue;
                for (std::int32_t x = row[part]; x <= row[part + 1]; ++x)
                    Dot(canvas, left + x, y, x == 1 || x == 7 ? edge : ribbon);
            }
        }
        const auto& digit = kDigits[static_cast<std::size_t>(i)];
        for (std::int32_t y = 0; y < 5; ++y)
            for (std::int32_t x = 0; x < 3; ++x)
                if ((digit[static_cast<std::size_t>(y)] >> (2 - x) & 1) != 0) Dot(canvas, left + 3 + x, 2 + y, kDigitInk);
    }
    return strip;
}

}  // namespace

const TBitmap& BookmarkIcons() {
    static const std::unique_ptr<TBitmap> icons = MakeIcons();
    return *icons;
}

}  // namespace kesto
