#include "platform/qt/QtInput.h"

#include <algorithm>
#include <cmath>

#include <QGuiApplication>

namespace kesto {

TShiftState ShiftOf(Qt::KeyboardModifiers Modifiers) {
    TShiftState shift;
    if (Modifiers.testFlag(Qt::ShiftModifier)) shift.Include(ssShift);
    if (Modifiers.testFlag(Qt::ControlModifier)) shift.Include(ssCtrl);
    if (Modifiers.testFlag(Qt::AltModifier)) shift.Include(ssAlt);
    return shift;
}

TShiftState ShiftAfter(const QKeyEvent& Event) {
    TShiftState shift = ShiftOf(Event.modifiers());
    TShiftStateItem item;
    switch (Event.key()) {
        case Qt::Key_Shift: item = ssShift; break;
        case Qt::Key_Control: item = ssCtrl; break;
        case Qt::Key_Alt: item = ssAlt; break;
        default: return shift;
    }
    if (Event.type() == QEvent::KeyPress)
        shift.Include(item);
    else
        shift.Exclude(item);
    return shift;
}

std::uint16_t VirtualKey(int QtKey) {
    if (QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z) return static_cast<std::uint16_t>('A' + (QtKey - Qt::Key_A));
    if (QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9) return static_cast<std::uint16_t>('0' + (QtKey - Qt::Key_0));
    switch (QtKey) {
        case Qt::Key_Backspace: return VK_BACK;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return VK_TAB;  // Shift+Tab is Tab with Shift held
        case Qt::Key_Return:
        case Qt::Key_Enter: return VK_RETURN;
        case Qt::Key_Shift: return VK_SHIFT;
        case Qt::Key_Control: return VK_CONTROL;
        case Qt::Key_Alt: return VK_MENU;
        case Qt::Key_Escape: return VK_ESCAPE;
        case Qt::Key_Space: return VK_SPACE;
        case Qt::Key_PageUp: return VK_PRIOR;
        case Qt::Key_PageDown: return VK_NEXT;
        case Qt::Key_End: return VK_END;
        case Qt::Key_Home: return VK_HOME;
        case Qt::Key_Left: return VK_LEFT;
        case Qt::Key_Up: return VK_UP;
        case Qt::Key_Right: return VK_RIGHT;
        case Qt::Key_Down: return VK_DOWN;
        case Qt::Key_Insert: return VK_INSERT;
        case Qt::Key_Delete: return VK_DELETE;
        case Qt::Key_Menu: return VK_APPS;
        default: return 0;
    }
}

namespace {

// The characters a key press types, as the classic platform makes them: control keys give
// their control codes whatever text the platform attached; Ctrl alone with a letter gives
// codes 1..26; any other Ctrl or Alt alone is a shortcut and types nothing.
std::u16string Typed(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier), alt = modifiers.testFlag(Qt::AltModifier);
    const int key = event.key();
    if (ctrl && !alt) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z) return {static_cast<char16_t>(key - Qt::Key_A + 1)};
        return {};
    }
    if (alt && !ctrl) return {};
    switch (key) {
        case Qt::Key_Backspace: return u"\b";
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return u"\t";
        case Qt::Key_Return:
        case Qt::Key_Enter: return u"\r";
        case Qt::Key_Escape: return u"\x1B";
        default: break;
    }
    // Other control characters in the text (Delete's 127, say) are no typing.
    std::u16string typed;
    for (QChar c : event.text())
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F) typed += static_cast<char16_t>(c.unicode());
    return typed;
}

// The key code of a digit key of the top row found by where the key lies, whatever the layout
// makes it type: with Shift a US layout gives "#" for the 3 and a German one "§", and Ctrl+Shift
// with a digit must still be that digit. X numbers those keys 10 to 19 (1 to 9, then 0).
std::uint16_t PhysicalDigit(const QKeyEvent& Event) {
    static const bool x11Codes = QGuiApplication::platformName() == "xcb" || QGuiApplication::platformName() == "wayland";
    const quint32 code = Event.nativeScanCode();
    if (!x11Codes || code < 10 || code > 19) return 0;
    return static_cast<std::uint16_t>(code == 19 ? '0' : '1' + (code - 10));
}

}  // namespace

std::uint16_t KeyCode(const QKeyEvent& Event) {
    const std::uint16_t key = VirtualKey(Event.key());
    return key != 0 ? key : PhysicalDigit(Event);
}

std::vector<TMessage> KeyMessages(const QKeyEvent& Event) {
    std::vector<TMessage> messages;
    const bool press = Event.type() == QEvent::KeyPress;
    // Qt reports a held key as release and press pairs: the key goes up only once, for real.
    if (!press && Event.isAutoRepeat()) return messages;
    // Keys with Alt are system keys, but for Ctrl+Alt, with which some keyboards type.
    const bool alt = (Event.modifiers().testFlag(Qt::AltModifier) || Event.key() == Qt::Key_Alt) &&
                     !Event.modifiers().testFlag(Qt::ControlModifier);
    if (const std::uint16_t key = KeyCode(Event); key != 0) {
        const std::uint32_t msg = press ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
        messages.push_back({msg, key, press && Event.isAutoRepeat() ? KF_REPEAT : 0, 0});
    }
    if (press)
        for (char16_t c : Typed(Event)) messages.push_back({WM_CHAR, c, 0, 0});
    return messages;
}

std::uintptr_t MouseFlags(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Modifiers) {
    std::uintptr_t flags = 0;
    if (Buttons.testFlag(Qt::LeftButton)) flags |= MK_LBUTTON;
    if (Buttons.testFlag(Qt::RightButton)) flags |= MK_RBUTTON;
    if (Buttons.testFlag(Qt::MiddleButton)) flags |= MK_MBUTTON;
    if (Modifiers.testFlag(Qt::ShiftModifier)) flags |= MK_SHIFT;
    if (Modifiers.testFlag(Qt::ControlModifier)) flags |= MK_CONTROL;
    return flags;
}

std::intptr_t ClientPoint(QPointF Point) {
    const auto clamp = [](double v) { return static_cast<std::int32_t>(std::clamp(std::floor(v), -32768.0, 32767.0)); };
    return PointParam(clamp(Point.x()), clamp(Point.y()));
}

}  // namespace kesto
