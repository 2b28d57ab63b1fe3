#pragma once

#include <cstdint>
#include <vector>

#include <QKeyEvent>
#include <QPointF>

#include "platform/Controls.h"

namespace kesto {

// The modifier keys among Qt's modifiers.
TShiftState ShiftOf(Qt::KeyboardModifiers Modifiers);
// The modifier keys held once a key event has happened: a modifier key pressed counts as
// held, one released as up, whatever the platform put in the event's modifiers.
TShiftState ShiftAfter(const QKeyEvent& Event);
// The virtual key code of a Qt key; 0 for keys that have none.
std::uint16_t VirtualKey(int QtKey);
// The virtual key code of a key event; a digit key of the top row gives its digit whatever the
// keyboard layout makes it type with the modifiers held. 0 for keys that have none.
std::uint16_t KeyCode(const QKeyEvent& Event);
// What a key event tells the control, in order: the key message (none for a key without a
// code, or for the release half of an auto-repeat), then one WM_CHAR per UTF-16 unit typed.
std::vector<TMessage> KeyMessages(const QKeyEvent& Event);

// The MK_* flags of the buttons and modifier keys held.
std::uintptr_t MouseFlags(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Modifiers);
// A point of the client area as a mouse message's LParam: the pixel it lies in, within the
// 16-bit range.
std::intptr_t ClientPoint(QPointF Point);

}  // namespace kesto
