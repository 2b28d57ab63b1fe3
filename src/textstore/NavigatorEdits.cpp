/*
 * Repositions a control's navigators once a replacement is done, by comparing the old stop with
 * where Nav2 stands now. One pass sorts them into before, after and inside the old range, both
 * boundaries counting as inside. Those inside are assigned from Nav1 or Nav2, or collected and
 * deleted last.
 */
#include "textstore/NavigatorEdits.h"

#include <vector>

#include "textstore/ParagraphsList.h"

namespace kesto {

void MoveNavigatorsAfterEdit(INavigatorHost& host, TKestoNavigator& Nav1, TKestoNavigator& Nav2, std::int32_t oldStop,
                             std::int32_t oldStopPar) {
    TParagraphsList& list = host.IParList();
    const std::int32_t start = Nav1.Pos();
    const std::int32_t startPar = Nav1.ParNumber();
    const std::int32_t endPar = Nav2.ParNumber();
    const std::int32_t lengthChange = Nav2.Pos() - oldStop;
    const std::int32_t parChange = endPar - oldStopPar;
    // The start paragraph's line table was rebuilt when the edit spanned or made paragraphs.
    const bool rebuilt = oldStopPar != startPar || endPar != startPar;

    std::vector<TKestoNavigator*> doomed;
    for (TKestoNavigator* nav : host.Navigators()) {
        if (nav == &Nav1 || nav == &Nav2) continue;
        const std::int32_t p = nav->fPos;
        if (p < start) {
            if (rebuilt && nav->fPar != nullptr && nav->fParNb == startPar) nav->fParLine = -1;
        } else if (p > oldStop) {
            // Replacing [10, 14) by six characters leaves Nav2 at 16, so lengthChange is 2 and a
            // navigator at 20 goes to 22.
            nav->fPos = p + lengthChange;
            if (nav->fPar == nullptr) continue;
            // The rest of the old stop's paragraph now belongs to Nav2's paragraph, so the offset
            // is recomputed from the position shifted above.
            if (nav->fParNb == oldStopPar) {
                nav->fDynNb = -1;
                nav->fParLine = -1;
                nav->fParNb = endPar;
                nav->fPar = Nav2.fPar;
                nav->fOffset = nav->fPos - list.StartOffsetOf(endPar);
            } else if (parChange != 0) {
                nav->fParNb += parChange;
                nav->fPar = list.ParPtr(nav->fParNb);
            }
        } else if (nav->AdjustRight()) {
            if (nav->FreeOnDelete() && p < oldStop)
                doomed.push_back(nav);
            else
                nav->Assign(Nav2);
        } else {
            if (nav->FreeOnDelete() && p > start)
                doomed.push_back(nav);
            else
                nav->Assign(Nav1);
        }
    }
    // A navigator removes itself from the host's list when destroyed, which would disturb the loop
    // above.
    for (TKestoNavigator* nav : doomed) delete nav;
}

}  // namespace kesto
