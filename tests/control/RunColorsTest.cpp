// The colours of a run, which the screen, the writers and the printer all take: each rule of
// the priority on a case of its own.
#include <gtest/gtest.h>

#include <vector>

#include "control/RunColors.h"
#include "support/PadFixture.h"

namespace kesto {
namespace {

// Each row sets up a paragraph, a highlight, a record and a selection flag, and calls RunColors
// directly, with no painting involved.
TEST(RunColors, ParagraphHighlightRecordSelectionInThatOrder) {
    struct TCase {
        const char* what;
        // Here -1 stands for no colour set.
        TColor parText, parBack;
        bool highlight;
        TColor dynText, dynBack;  // of an active record; both -1: no record
        bool keepParBack, selected;
        // Text and background are settled separately. A teal paragraph under a blue on lime record
        // gives teal on lime. A background of -1 means the run brings none of its own, as with a
        // selection, even over a highlight and a record.
        TRunColors expected;
    };
    const std::vector<TCase> cases = {
        {"the font's colour, no background", -1, -1, false, -1, -1, false, false, {clBlack, -1}},
        {"the paragraph's text colour", clTeal, -1, false, -1, -1, false, false, {clTeal, -1}},
        {"the highlight over the paragraph's", clTeal, -1, true, -1, -1, false, false, {clRed, clYellow}},
        {"a record's colours", -1, -1, false, clBlue, clLime, false, false, {clBlue, clLime}},
        {"a record's over the highlight", -1, -1, true, clBlue, clLime, false, false, {clBlue, clLime}},
        {"a record's text colour not over the paragraph's", clTeal, -1, false, clBlue, clLime, false, false, {clTeal, clLime}},
        {"nor its background over the paragraph's it keeps", -1, clSilver, false, clBlue, clLime, true, false, {clBlue, -1}},
        {"a record's none keeps what is under it", -1, -1, true, clNone, -1, false, false, {clRed, clYellow}},
        {"the selection's text colour over all", clTeal, -1, true, clBlue, clLime, false, true, {clHighlightText, -1}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto pad = test::MakePad(100);
        // Set explicitly so that the first row does not depend on the default font colour.
        pad->Font().SetColor(clBlack);
        // Set for every row, but they count only where the highlight style is passed in; the first
        // row expects neither.
        pad->SetHighlightColor(clRed);
        pad->SetHighlightBackgnd(clYellow);
        if (c.keepParBack) pad->SetOptions(pad->Options() + TKestopadOptions{kpoKeepParBackgnd});
        test::LoadText(*pad, u"text");
        ParInfo* par = pad->IParList().ParPtr(0);
        // Has to come before the writes through ParExtra below.
        ParMakeExtra(par);
        par->ParExtra->Foregnd = c.parText;
        par->ParExtra->Backgnd = c.parBack;
        DynInfoRec dyn;
        // The record with clNone and -1 still passes this test, so it is active and shows that
        // neither value hides the highlight.
        if (c.dynText != -1 || c.dynBack != -1) {
            dyn.DynStyle = kDynActive;
            dyn.Foregnd = c.dynText;
            dyn.Backgnd = c.dynBack;
        }
        const TFontStyles ext = c.highlight ? TFontStyles{fsHighlight} : TFontStyles{};
        // The selection is passed as a flag; nothing is selected in the control.
        const TRunColors colors = RunColors(*pad, par, ext, dyn, c.selected);
        EXPECT_EQ(colors.Text, c.expected.Text);
        EXPECT_EQ(colors.Back, c.expected.Back);
    }
}

}  // namespace
}  // namespace kesto
