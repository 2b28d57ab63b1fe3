#include "platform/Input.h"

namespace kesto {

namespace {

TShiftState gKeyboardState;

}  // namespace

TShiftState KeyboardState() { return gKeyboardState; }

void SetKeyboardState(TShiftState State) { gKeyboardState = State * TShiftState{ssShift, ssAlt, ssCtrl}; }

}  // namespace kesto
