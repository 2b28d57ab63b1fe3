#pragma once

#include <string>
#include <vector>

#include "control/Kestopad.h"
#include "platform/Input.h"
#include "platform/Messages.h"

namespace kesto::test {

// One key press as the window backend delivers it: the key-down, then the character it makes
// (0 for none), with the modifiers held.
struct TKeyStroke {
    std::uint16_t Key = 0;
    TShiftState Shift;
    char16_t Char = 0;
};

inline TKeyStroke Press(std::uint16_t Key, TShiftState Shift = {}) {
    // The keys that make characters make them here as they do on a real keyboard.
    char16_t c = 0;
    if (Key == VK_BACK) c = Shift.Contains(ssCtrl) ? 127 : 8;
    if (Key == VK_TAB || Key == VK_RETURN) c = static_cast<char16_t>(Key);
    if (Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt) && Key >= 'A' && Key <= 'Z') c = static_cast<char16_t>(Key - 'A' + 1);
    return {Key, Shift, c};
}

// Typed text: each UTF-16 unit its own character event, as the backends send them.
inline std::vector<TKeyStroke> Typed(const std::u16string& Text) {
    std::vector<TKeyStroke> keys;
    for (const char16_t c : Text) {
        std::uint16_t key = 0;
        if (c >= u'a' && c <= u'z') key = static_cast<std::uint16_t>(c - u'a' + 'A');
        if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u' ') key = c;
        if (c == u'\r') key = VK_RETURN;
        if (c == u'\t') key = VK_TAB;
        keys.push_back({key, c >= u'A' && c <= u'Z' ? TShiftState{ssShift} : TShiftState{}, c});
    }
    return keys;
}

inline void Send(TKestopad& Pad, const TKeyStroke& Stroke) {
    SetKeyboardState(Stroke.Shift);
    if (Stroke.Key != 0) Pad.Perform(WM_KEYDOWN, Stroke.Key);
    if (Stroke.Char != 0) Pad.Perform(WM_CHAR, Stroke.Char);
    if (Stroke.Key != 0) Pad.Perform(WM_KEYUP, Stroke.Key);
    SetKeyboardState({});
}

inline void Send(TKestopad& Pad, const std::vector<TKeyStroke>& Strokes) {
    for (const TKeyStroke& s : Strokes) Send(Pad, s);
}

}  // namespace kesto::test
