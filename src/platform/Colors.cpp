#include "platform/Colors.h"

#include <array>

namespace kesto {

namespace {

constexpr std::array<TColor, SystemColorCount> kSystemPalette = {
    RGB(200, 200, 200),  // scroll bar
    RGB(0, 128, 128),    // desktop
    RGB(0, 84, 227),     // active caption
    RGB(122, 150, 223),  // inactive caption
    RGB(255, 255, 255),  // menu
    RGB(255, 255, 255),  // window
    RGB(0, 0, 0),        // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(255, 255, 255),  // caption text
    RGB(212, 208, 200),  // active border
    RGB(212, 208, 200),  // inactive border
    RGB(128, 128, 128),  // application workspace
    RGB(49, 106, 197),   // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(236, 233, 216),  // button face
    RGB(172, 168, 153),  // button shadow
    RGB(172, 168, 153),  // gray text
    RGB(0, 0, 0),        // button text
    RGB(216, 228, 248),  // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(113, 111, 100),  // 3D dark shadow
    RGB(241, 239, 226),  // 3D light
    RGB(0, 0, 0),        // info text
    RGB(255, 255, 225),  // info background
};

}  // namespace

TColor SystemColorRGB(int index) {
    if (index < 0 || index >= SystemColorCount) return clBlack;
    return kSystemPalette[static_cast<std::size_t>(index)];
}

TColor ColorToRGB(TColor c) {
    if (IsSystemColor(c)) return SystemColorRGB(c & 0xFF);
    return c & 0xFFFFFF;
}

}  // namespace kesto
