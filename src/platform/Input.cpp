/*
 * Keeps the modifier keys and wheel setting in variables shared by the whole program.
 */
#include "platform/Input.h"

namespace kesto {

namespace {

TShiftState gKeyboardState;
std::int32_t gWheelScrollLines = 3;

}  // namespace

TShiftState KeyboardState() { return gKeyboardState; }

// The intersection drops mouse buttons and ssDouble.
void SetKeyboardState(TShiftState State) { gKeyboardState = State * TShiftState{ssShift, ssAlt, ssCtrl}; }

std::int32_t WheelScrollLines() { return gWheelScrollLines; }

void SetWheelScrollLines(std::int32_t Lines) { gWheelScrollLines = Lines; }

}  // namespace kesto
