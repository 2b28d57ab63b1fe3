/*
 * Chooses a run's text and background colours in layers, each later one overriding those before it
 * where it applies.
 */
#include "control/RunColors.h"

namespace kesto {

TRunColors RunColors(const TKestopad& Pad, const ParInfo* Par, TFontStyles Ext, const DynInfoRec& Dyn, bool Selected) {
    TRunColors c;
    const TColor parText = ParGetForegnd(Par);
    c.Text = parText != -1 ? parText : Pad.Font().Color();
    if (Ext.Contains(fsHighlight)) {
        c.Text = Pad.HighlightColor();
        c.Back = Pad.HighlightBackgnd();
    }
    // With both colours 0 the record is passed over; a single 0 passes IsColor and is taken as
    // black.
    if (Dyn.IsActive() && (Dyn.Foregnd != 0 || Dyn.Backgnd != 0)) {
        if (parText == -1 && IsColor(Dyn.Foregnd)) c.Text = Dyn.Foregnd;
        const bool parBackKept = ParGetBackgnd(Par) != -1 && Pad.Options().Contains(kpoKeepParBackgnd);
        if (!parBackKept && IsColor(Dyn.Backgnd)) c.Back = Dyn.Backgnd;
    }
    if (Selected) {
        c.Text = Pad.SelTextColor();
        c.Back = -1;
    }
    return c;
}

}  // namespace kesto
