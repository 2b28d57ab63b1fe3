#include "textstore/DynRange.h"

#include <algorithm>
#include <utility>

#include "textstore/Navigator.h"
#include "textstore/ParagraphsList.h"
#include "textstore/SectionFolds.h"

namespace kesto {

void ApplyDynRange(TParagraphsList& List, TKestoNavigator& StartNav, TKestoNavigator& StopNav, const DynInfoRec& Rec,
                   bool Apply, bool ExtendMods) {
    TKestoNavigator* S = &StartNav;
    TKestoNavigator* T = &StopNav;
    if (T->Pos() < S->Pos()) std::swap(S, T);
    const std::int32_t P1 = S->ParNumber();
    const std::int32_t P2 = T->ParNumber();
    if (ExtendMods) List.ExtendMods(P1, S->ParLine(), P2);
    const std::int32_t V = T->Pos();

    const DynInfoRec O = S->DynAttr();
    // Where the record whose attribute goes on after the range stood; a start attribute stands
    // before its paragraph and reaches into none.
    std::int64_t stood = S->DynNb() > 0 ? std::int64_t{List.StartOffsetOf(P1)} + O.DynOffset : -std::int64_t{kLongestKeyLength};
    DynInfoRec N = Rec;
    N.CollpsLevel = static_cast<std::int8_t>(DynCollapseLevel(O));
    N.DynStyle = Apply ? static_cast<std::uint8_t>(Rec.DynStyle | kDynActive) : 0;
    if (N.IsActive() && N.CollpsState.Contains(kpdCollapsible)) ++N.CollpsLevel;
    N.CollpsState.Exclude(kpdCollapsed);

    if (Apply || O.IsActive()) S->AddDyn(N);

    T->Assign(*S);
    DynInfoRec E = O;
    DynInfoRec* shared = nullptr;  // the one start attribute all inner paragraphs share
    for (std::int32_t p = P1; p <= P2; ++p) {
        ParInfo* par = List.ParPtr(p);
        par->ParState.Exclude(kppFormatted);
        if (p > P1) T->SetParNumber(p);
        const std::int32_t limit = p == P2 ? V - 1 : par->StartOffset + ParGetLength(par);
        while (T->ForwardToDyn(limit)) {
            UnfoldBeforeRemoving(List, {T->ParNumber(), T->DynNb()});
            E = T->Par()->ParExtra->DynCodes[static_cast<std::size_t>(T->DynNb())];
            stood = T->Pos();
            T->RemoveDyn();
        }
        if (p > P1) {
            if (N.IsActive()) {
                if (shared == nullptr) {
                    shared = new DynInfoRec(N);
                    shared->DynOffset = 0;
                }
                ParSetStartDyn(par, shared, false);
            } else {
                ParSetStartDyn(par, nullptr, false);
            }
        }
    }
    // What is left of its key's reach after the range, measured from where it stood.
    if (E.StartKlen != kLongestKeyLength) E.StartKlen = KeyLength16(stood + E.StartKlen - V);
    T->SetPos(V);  // past every record before V, and past N when the range is empty
    // Records at V put in force what follows the range, so they stay (all of them: an opening
    // and a key at one offset are both needed); a single plain one goes when nothing is laid,
    // and none is kept at the text end.
    const TDynInfoArray* codes = ParIsExtended(T->Par()) ? &T->Par()->ParExtra->DynCodes : nullptr;
    std::size_t atEnd = 0;
    while (codes != nullptr && static_cast<std::size_t>(T->DynNb()) + atEnd < codes->size() &&
           (*codes)[static_cast<std::size_t>(T->DynNb()) + atEnd].DynOffset == T->ParOffset())
        ++atEnd;
    if (V >= List.fTextLen) {
        for (; atEnd > 0; --atEnd) {
            UnfoldBeforeRemoving(List, {T->ParNumber(), T->DynNb()});
            T->RemoveDyn();
        }
    } else if (atEnd == 0) {
        if (Apply || E.IsActive()) T->AddDyn(E);
    } else if (atEnd == 1 && !Apply && !(*codes)[static_cast<std::size_t>(T->DynNb())].IsActive()) {
        T->RemoveDyn();
    }
}

void ForgetNavIndexes(std::vector<TKestoNavigator*>& Navigators, std::int32_t FromPos, std::int32_t ToPar) {
    for (TKestoNavigator* nav : Navigators) {
        if (nav->fPar != nullptr && nav->fPos >= FromPos && nav->fParNb <= ToPar) {
            nav->fDynNb = -1;
            nav->fParLine = -1;
        }
    }
}

}  // namespace kesto
