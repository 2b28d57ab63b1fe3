/*
 * Sends window messages to a control through Perform and checks what its event handlers receive.
 * Each handler appends one line of text to a shared list, so a single comparison at the end covers
 * the keys, buttons, shift states, places and order of the calls. Key messages take their
 * modifiers from the keyboard state set beforehand, mouse messages from the flags sent along with
 * them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Controls.h"

namespace kesto {
namespace {

// What a control's handlers are given for the input messages it is sent.
TEST(InputMessages, BecomeHandlerCallsWithTheirKeysButtonsAndPlaces) {
    TWinControl control;
    std::vector<std::string> seen;
    const auto shift = [](TShiftState s) {
        std::string t;
        // The letters come out in this fixed order, so Shift with the left button reads "Sl".
        for (auto [item, name] : {std::pair{ssShift, 'S'}, {ssAlt, 'A'}, {ssCtrl, 'C'}, {ssLeft, 'l'}, {ssRight, 'r'},
                                  {ssMiddle, 'm'}, {ssDouble, 'd'}})
            if (s.Contains(item)) t += name;
        return t;
    };
    control.OnKeyDown = [&](TComponent*, std::uint16_t& key, TShiftState s) {
        seen.push_back("down " + std::to_string(key) + " " + shift(s));
        key = 0;
    };
    control.OnKeyUp = [&](TComponent*, std::uint16_t& key, TShiftState s) { seen.push_back("up " + std::to_string(key) + " " + shift(s)); };
    control.OnKeyPress = [&](TComponent*, char16_t& key) { seen.push_back("char " + std::to_string(int{key})); };
    control.OnMouseDown = [&](TComponent*, TMouseButton b, TShiftState s, std::int32_t x, std::int32_t y) {
        seen.push_back("press " + std::to_string(b) + " " + shift(s) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    control.OnMouseUp = [&](TComponent*, TMouseButton b, TShiftState s, std::int32_t x, std::int32_t y) {
        seen.push_back("release " + std::to_string(b) + " " + shift(s) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    control.OnMouseMove = [&](TComponent*, TShiftState s, std::int32_t x, std::int32_t y) {
        seen.push_back("move " + shift(s) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    control.OnMouseWheel = [&](TComponent*, TShiftState s, std::int32_t delta, TPoint p, bool& handled) {
        seen.push_back("wheel " + shift(s) + " " + std::to_string(delta) + " " + std::to_string(p.X) + "," + std::to_string(p.Y));
        handled = true;
    };

    SetKeyboardState({ssShift, ssAlt, ssLeft});  // only the modifier keys are kept
    control.Perform(WM_KEYDOWN, VK_LEFT);
    control.Perform(WM_SYSKEYUP, VK_MENU);
    SetKeyboardState({});
    control.Perform(WM_CHAR, 0x00E9);
    // The keyboard state is empty by now, so the S in "Sl" can only come from MK_SHIFT.
    control.Perform(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, PointParam(7, -3));
    // A double click arrives at OnMouseDown as well, told apart by ssDouble.
    control.Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, PointParam(7, 5));
    control.Perform(WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, PointParam(-20, 300));
    control.Perform(WM_RBUTTONUP, 0, PointParam(1, 2));
    // The result 1 goes with the handler setting handled.
    EXPECT_EQ(control.Perform(WM_MOUSEWHEEL, WheelParam(-240, MK_MBUTTON), PointParam(3, 4)), 1);
    // VK_LEFT is 37, VK_MENU 18 and 0x00E9 is 233. The release has an empty shift state, hence its
    // two spaces in a row.
    EXPECT_EQ(seen, (std::vector<std::string>{"down 37 SA", "up 18 SA", "char 233", "press 0 Sl 7,-3", "press 0 ld 7,5",
                                              "move Cl -20,300", "release 1  1,2", "wheel m -240 3,4"}));
}

}  // namespace
}  // namespace kesto
