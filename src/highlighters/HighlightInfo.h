#pragma once

#include <cstdint>
#include <functional>

#include "platform/Colors.h"
#include "platform/Controls.h"
#include "platform/FontStyles.h"

namespace kesto {

// The look of one group of a highlighter's items: font style, alternate font, colours and the
// mouse cursor. Changing the look tells OnChange; the cursor is a plain field.
class THighlightInfo {
public:
    bool AltFont() const { return fAltFont; }
    void SetAltFont(bool Value);
    TFontStyles Style() const { return fStyle; }
    void SetStyle(TFontStyles Value);
    TColor Background() const { return fBackground; }
    void SetBackground(TColor Value);
    TColor Foreground() const { return fForeground; }
    void SetForeground(TColor Value);
    // Style and both colours at once.
    void SetLook(TFontStyles Style, TColor Background, TColor Foreground);
    TCursor Cursor = crDefault;

    // Copies the look (not the cursor) and tells OnChange.
    void Assign(const THighlightInfo& Source);
    // The same look without telling anyone: putting back a look the user declined to change.
    void Restore(const THighlightInfo& Source);
    // The style byte a key of this group carries: the style, with bit 5 for the alternate font.
    std::uint8_t KeyStyle() const;

    std::function<void(THighlightInfo* Sender)> OnChange;

private:
    void Changed();

    bool fAltFont = false;
    TFontStyles fStyle;
    TColor fBackground = -1;
    TColor fForeground = -1;
};

}  // namespace kesto
