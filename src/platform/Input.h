#pragma once

#include <cstdint>

#include "platform/Sets.h"

namespace kesto {

// The modifier keys and mouse buttons held, as key and mouse handlers are given them.
enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem, 8>;

enum TMouseButton { mbLeft, mbRight, mbMiddle };

// Virtual key codes: WM_KEYDOWN's and WM_KEYUP's WParam. Letters and digits are their capital
// ASCII codes ('A' = 65, '0' = 48).
inline constexpr std::uint16_t VK_BACK = 8;
inline constexpr std::uint16_t VK_TAB = 9;
inline constexpr std::uint16_t VK_RETURN = 13;
inline constexpr std::uint16_t VK_SHIFT = 16;
inline constexpr std::uint16_t VK_CONTROL = 17;
inline constexpr std::uint16_t VK_MENU = 18;  // Alt
inline constexpr std::uint16_t VK_ESCAPE = 27;
inline constexpr std::uint16_t VK_SPACE = 32;
inline constexpr std::uint16_t VK_PRIOR = 33;  // Page Up
inline constexpr std::uint16_t VK_NEXT = 34;   // Page Down
inline constexpr std::uint16_t VK_END = 35;
inline constexpr std::uint16_t VK_HOME = 36;
inline constexpr std::uint16_t VK_LEFT = 37;
inline constexpr std::uint16_t VK_UP = 38;
inline constexpr std::uint16_t VK_RIGHT = 39;
inline constexpr std::uint16_t VK_DOWN = 40;
inline constexpr std::uint16_t VK_INSERT = 45;
inline constexpr std::uint16_t VK_DELETE = 46;
inline constexpr std::uint16_t VK_APPS = 93;  // the menu key

// Mouse messages: WParam holds these flags; LParam the client x and y as signed 16-bit halves.
inline constexpr std::uintptr_t MK_LBUTTON = 0x0001;
inline constexpr std::uintptr_t MK_RBUTTON = 0x0002;
inline constexpr std::uintptr_t MK_SHIFT = 0x0004;
inline constexpr std::uintptr_t MK_CONTROL = 0x0008;
inline constexpr std::uintptr_t MK_MBUTTON = 0x0010;

inline constexpr std::intptr_t PointParam(std::int32_t X, std::int32_t Y) {
    return static_cast<std::intptr_t>(static_cast<std::uint16_t>(X) | (static_cast<std::uint32_t>(static_cast<std::uint16_t>(Y)) << 16));
}
inline constexpr std::int32_t ParamX(std::intptr_t LParam) { return static_cast<std::int16_t>(LParam & 0xFFFF); }
inline constexpr std::int32_t ParamY(std::intptr_t LParam) { return static_cast<std::int16_t>((LParam >> 16) & 0xFFFF); }
// WM_MOUSEWHEEL: the MK flags in WParam's low half, the signed delta (120 a notch, positive
// away from the user) in its high half; LParam the pointer in client coordinates.
inline constexpr std::uintptr_t WheelParam(std::int32_t Delta, std::uintptr_t Flags) {
    return (Flags & 0xFFFF) | (static_cast<std::uintptr_t>(static_cast<std::uint16_t>(Delta)) << 16);
}
inline constexpr std::int32_t WheelDelta(std::uintptr_t WParam) { return static_cast<std::int16_t>((WParam >> 16) & 0xFFFF); }
// WM_KEYDOWN's LParam has this bit when the key was already down: an auto-repeat.
inline constexpr std::intptr_t KF_REPEAT = std::intptr_t{1} << 30;

// The modifier keys held now (Shift, Ctrl, Alt), as the window backend last saw them; tests
// set them by hand.
TShiftState KeyboardState();
void SetKeyboardState(TShiftState State);
// The lines one wheel notch scrolls, as the system is set (3 until a backend says otherwise).
std::int32_t WheelScrollLines();
void SetWheelScrollLines(std::int32_t Lines);

}  // namespace kesto
