#pragma once

#include "control/Kestopad.h"

namespace kesto {

// Whether a colour is one to paint with: records say -1 for none, pens and settings clNone.
constexpr bool IsColor(TColor c) { return c != -1 && c != clNone; }

struct TRunColors {
    TColor Text = clBlack;
    TColor Back = -1;  // none: the line's own background shows (the paragraph's, else the control's)
};

// The colours of a run of text in extended style Ext (AttrToExtFontStyles) under the dynamic
// record Dyn, in priority order: the paragraph's text colour (else the font's); the highlight
// style's colours; the record's colours, its text colour only where the paragraph has none
// and its background not over the paragraph's own with kpoKeepParBackgnd; then the
// selection's text colour over the fill the selection already has. The screen paints with
// it, and the writers and the printer take their colours from it, so that all show the same.
TRunColors RunColors(const TKestopad& Pad, const ParInfo* Par, TFontStyles Ext, const DynInfoRec& Dyn, bool Selected = false);

}  // namespace kesto
