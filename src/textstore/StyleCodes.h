#pragma once

#include <string>
#include <string_view>

#include "platform/FontStyles.h"

namespace kesto {

// The characters that toggle a static style while static formatting is on.
inline constexpr char16_t kCodeItalic = 1;
inline constexpr char16_t kCodeBold = 2;
inline constexpr char16_t kCodeHighlight = 3;
inline constexpr char16_t kCodeAltFont = 4;
inline constexpr char16_t kCodeUnderline = 21;

constexpr bool IsFormatCode(char16_t c) {
    return c == kCodeItalic || c == kCodeBold || c == kCodeHighlight || c == kCodeAltFont || c == kCodeUnderline;
}

// Flips the style bit that format code c stands for; any other character changes nothing.
constexpr void ToggleStyleCode(TFontStyles& style, char16_t c) {
    switch (c) {
        case kCodeItalic: style.Toggle(fsItalic); break;
        case kCodeBold: style.Toggle(fsBold); break;
        case kCodeHighlight: style.Toggle(fsHighlight); break;
        case kCodeAltFont: style.Toggle(fsAltFont); break;
        case kCodeUnderline: style.Toggle(fsUnderline); break;
        default: break;
    }
}

// A copy of text without its format code characters.
std::u16string StripFormatCodes(std::u16string_view text);

// Removes the stray pairs of a paragraph's text: two equal codes with only other codes between
// them switch a style on and straight off again. Answers whether anything was removed.
bool RemoveStrayPairs(std::u16string& text);

}  // namespace kesto
