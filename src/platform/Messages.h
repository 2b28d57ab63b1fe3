#pragma once

#include <cstdint>

namespace kesto {

// A window message: its number, two parameters and the result its handler gives. Mouse
// messages carry x and y in the low and high 16-bit halves of LParam.
struct TMessage {
    std::uint32_t Msg = 0;
    std::uintptr_t WParam = 0;
    std::intptr_t LParam = 0;
    std::intptr_t Result = 0;
};

inline constexpr std::uint32_t WM_SIZE = 0x0005;
inline constexpr std::uint32_t WM_SETFOCUS = 0x0007;
inline constexpr std::uint32_t WM_KILLFOCUS = 0x0008;
inline constexpr std::uint32_t WM_PAINT = 0x000F;
inline constexpr std::uint32_t WM_ERASEBKGND = 0x0014;
inline constexpr std::uint32_t WM_SETCURSOR = 0x0020;
inline constexpr std::uint32_t WM_GETDLGCODE = 0x0087;
inline constexpr std::uint32_t WM_KEYDOWN = 0x0100;
inline constexpr std::uint32_t WM_KEYUP = 0x0101;
inline constexpr std::uint32_t WM_CHAR = 0x0102;
inline constexpr std::uint32_t WM_SYSKEYDOWN = 0x0104;
inline constexpr std::uint32_t WM_SYSKEYUP = 0x0105;
inline constexpr std::uint32_t WM_IME_STARTCOMPOSITION = 0x010D;
inline constexpr std::uint32_t WM_IME_ENDCOMPOSITION = 0x010E;
inline constexpr std::uint32_t WM_IME_COMPOSITION = 0x010F;
inline constexpr std::uint32_t WM_TIMER = 0x0113;
inline constexpr std::uint32_t WM_HSCROLL = 0x0114;
inline constexpr std::uint32_t WM_VSCROLL = 0x0115;
inline constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr std::uint32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr std::uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr std::uint32_t WM_RBUTTONDBLCLK = 0x0206;
inline constexpr std::uint32_t WM_MBUTTONDOWN = 0x0207;
inline constexpr std::uint32_t WM_MBUTTONUP = 0x0208;
inline constexpr std::uint32_t WM_MBUTTONDBLCLK = 0x0209;
inline constexpr std::uint32_t WM_MOUSEWHEEL = 0x020A;
inline constexpr std::uint32_t WM_CUT = 0x0300;
inline constexpr std::uint32_t WM_COPY = 0x0301;
inline constexpr std::uint32_t WM_PASTE = 0x0302;
inline constexpr std::uint32_t WM_CLEAR = 0x0303;
inline constexpr std::uint32_t WM_UNDO = 0x0304;
inline constexpr std::uint32_t WM_USER = 0x0400;

// Scroll-bar requests: the low 16 bits of WM_VSCROLL's and WM_HSCROLL's WParam, the thumb
// position in the high 16 bits.
inline constexpr std::uint32_t SB_LINEUP = 0;
inline constexpr std::uint32_t SB_LINELEFT = 0;
inline constexpr std::uint32_t SB_LINEDOWN = 1;
inline constexpr std::uint32_t SB_LINERIGHT = 1;
inline constexpr std::uint32_t SB_PAGEUP = 2;
inline constexpr std::uint32_t SB_PAGELEFT = 2;
inline constexpr std::uint32_t SB_PAGEDOWN = 3;
inline constexpr std::uint32_t SB_PAGERIGHT = 3;
inline constexpr std::uint32_t SB_THUMBPOSITION = 4;
inline constexpr std::uint32_t SB_THUMBTRACK = 5;
inline constexpr std::uint32_t SB_TOP = 6;
inline constexpr std::uint32_t SB_BOTTOM = 7;
inline constexpr std::uint32_t SB_ENDSCROLL = 8;

inline constexpr std::uintptr_t ScrollRequest(std::uint32_t Code, std::int32_t Pos = 0) {
    return Code | (static_cast<std::uintptr_t>(static_cast<std::uint16_t>(Pos)) << 16);
}

// WM_SIZE's LParam: the new client width in the low 16 bits, the height in the high ones.
inline constexpr std::intptr_t SizeParam(std::int32_t Width, std::int32_t Height) {
    return static_cast<std::intptr_t>(static_cast<std::uint16_t>(Width) |
                                      (static_cast<std::uint32_t>(static_cast<std::uint16_t>(Height)) << 16));
}

// Notifications between a control and itself, from a private range.
inline constexpr std::uint32_t CM_FONTCHANGED = 0xB000 + 0x0E;
inline constexpr std::uint32_t CM_CTL3DCHANGED = 0xB000 + 0x10;
inline constexpr std::uint32_t CM_TEXTCHANGED = 0xB000 + 0x12;
// A drag over the window: see DragDrop.h.
inline constexpr std::uint32_t CM_DRAG = 0xB000 + 0x2F;

// WM_GETDLGCODE answers.
inline constexpr std::intptr_t DLGC_WANTARROWS = 0x0001;
inline constexpr std::intptr_t DLGC_WANTTAB = 0x0002;
inline constexpr std::intptr_t DLGC_WANTALLKEYS = 0x0004;
inline constexpr std::intptr_t DLGC_WANTCHARS = 0x0080;

}  // namespace kesto
