#pragma once

#include "platform/Sets.h"

namespace kesto {

// The style byte of the text: the four font styles, the highlight colour and the alternate
// font; drawing adds bit 7 for the special wavy underline.
enum TFontStyle {
    fsBold,
    fsItalic,
    fsUnderline,
    fsStrikeOut,
    fsHighlight,
    fsAltFont,
    fsWavyUnderline = 7,
};

using TFontStyles = TSet<TFontStyle, 8>;

}  // namespace kesto
