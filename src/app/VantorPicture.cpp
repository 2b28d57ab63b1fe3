#include "app/VantorPicture.h"

#include <cstdlib>

namespace kesto::app {

std::unique_ptr<TBitmap> MakeVantorPicture() {
    constexpr int kSize = 128;
    std::unique_ptr<TBitmap> picture = GraphicsBackend().CreateBitmap(kSize, kSize);
    TCanvas& canvas = picture->Canvas();
    // Lightest at the top and bottom rows, a little deeper in the middle, so rows tile alike.
    for (int y = 0; y < kSize; ++y) {
        const int depth = 12 - std::abs(y - kSize / 2) * 12 / (kSize / 2);
        canvas.Brush().Color = RGB(static_cast<std::uint8_t>(252 - depth), static_cast<std::uint8_t>(250 - depth / 2), 240);
        canvas.FillRect({0, y, kSize, y + 1});
    }
    // Diagonal threads every 32 pixels, each continued on the tile's other side.
    canvas.Pen().SetColor(RGB(222, 230, 244));
    for (int x = 0; x < kSize; x += 32) {
        canvas.MoveTo(x, 0);
        canvas.LineTo(x + kSize, kSize);
        canvas.MoveTo(x - kSize, 0);
        canvas.LineTo(x, kSize);
        canvas.MoveTo(x, kSize);
        canvas.LineTo(x + kSize, 0);
        canvas.MoveTo(x - kSize, kSize);
        canvas.LineTo(x, 0);
    }
    return picture;
}

}  // namespace kesto::app
