/*
 * Stores a highlight group's look and reports changes through OnChange, after the new value is in
 * place.
 */
#include "highlighters/HighlightInfo.h"

namespace kesto {

void THighlightInfo::SetAltFont(bool Value) {
    if (Value == fAltFont) return;
    fAltFont = Value;
    Changed();
}

void THighlightInfo::SetStyle(TFontStyles Value) {
    if (Value == fStyle) return;
    fStyle = Value;
    Changed();
}

void THighlightInfo::SetBackground(TColor Value) {
    if (Value == fBackground) return;
    fBackground = Value;
    Changed();
}

void THighlightInfo::SetForeground(TColor Value) {
    if (Value == fForeground) return;
    fForeground = Value;
    Changed();
}

// Up to three OnChange calls, one for each value that differs; the earlier ones see a partly
// updated look.
void THighlightInfo::SetLook(TFontStyles Style, TColor Background, TColor Foreground) {
    SetStyle(Style);
    SetBackground(Background);
    SetForeground(Foreground);
}

// Notifies even when the looks are equal; the target keeps its own OnChange.
void THighlightInfo::Assign(const THighlightInfo& Source) {
    Restore(Source);
    Changed();
}

void THighlightInfo::Restore(const THighlightInfo& Source) {
    fAltFont = Source.fAltFont;
    fStyle = Source.fStyle;
    fBackground = Source.fBackground;
    fForeground = Source.fForeground;
}

std::uint8_t THighlightInfo::KeyStyle() const {
    // Bits 6 and 7 stay clear: style bits 0x01 with the alternate font give 0x21.
    return static_cast<std::uint8_t>((fStyle.Bits() & 0x3F) | (fAltFont ? 0x20 : 0));
}

void THighlightInfo::Changed() {
    // Calling an empty std::function would throw.
    if (OnChange) OnChange(this);
}

}  // namespace kesto
