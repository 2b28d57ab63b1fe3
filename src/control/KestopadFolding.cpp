// Folding from the control: static blocks and collapsible sections, with the view kept on
// the text that stays shown.
#include <algorithm>

#include "control/Kestopad.h"
#include "textstore/SectionFolds.h"

namespace kesto {

namespace {

// In a hidden paragraph, or past the first line of a folded start.
bool InHiddenText(TKestoNavigator& nav) {
    return nav.Par()->ParState.Contains(kppHidden) || (ParIsFoldedStart(nav.Par()) && nav.ParLine() > 0);
}

// Where a navigator in hidden text goes: the end of the first line of the nearest shown
// paragraph, this one or one before.
std::int32_t ShownPlaceBefore(TParagraphsList& list, std::int32_t par) {
    while (par > 0 && list.ParPtr(par)->ParState.Contains(kppHidden)) --par;
    const ParInfo* shown = list.ParPtr(par);
    const std::int32_t end = ParIsFoldedStart(shown) ? ParGetFirstLine(shown).Stop : ParGetLength(shown);
    return shown->StartOffset + end;
}

// Folds (Fold) or unfolds every block, each where it starts, and every section, each at its
// opening record; without Inners only the outermost ones.
void FoldEverything(TParagraphsList& list, TKestoNavigator& work, bool Fold, bool Inners, bool StaticBlocks,
                    bool DynamicBlocks) {
    if (StaticBlocks) {
        int open = 0;  // blocks open after the paragraph before
        for (std::int32_t p = 0; p < list.Count(); ++p) {
            const int level = ParGetLevel(list.ParPtr(p));
            const int upTo = level > 1 && !Inners ? 1 : level;
            for (int l = open + 1; l <= upTo; ++l) list.CollapseExpandBlock(p, l, Fold);
            open = ParOuterEndLevel(list.ParPtr(p));
        }
    }
    if (!DynamicBlocks) return;
    int depth = DynCollapseLevel(*ParGetStartDyn(list.ParPtr(0)));
    for (std::int32_t p = 0; p < list.Count(); ++p) {
        for (std::int32_t i = 0; i < ParGetDynCount(list.ParPtr(p)); ++i) {
            const int d = DynCollapseLevel(list.ParPtr(p)->ParExtra->DynCodes[static_cast<std::size_t>(i)]);
            if (d > depth && (Inners || d == 1)) {
                work.SetParNumber(p);
                work.SetDynNb(i + 1);
                if (Fold)
                    work.Collapse(false);
                else
                    work.Expand(false);
            }
            depth = d;
        }
    }
}

}  // namespace

bool TKestopad::Folding(const std::function<bool()>& Change) {
    TParagraphsList& list = *fParagraphs;
    bool answer = false;
    if (!EditLocked([&] {
            answer = Change();
            if (InHiddenText(*fcp)) SetSelStart(ShownPlaceBefore(list, fcp->ParNumber()));
            if (InHiddenText(*fDisplayTop)) {
                std::int32_t top = fDisplayTop->ParNumber();
                while (top > 0 && list.ParPtr(top)->ParState.Contains(kppHidden)) --top;
                fDisplayTop->SetParNumber(top);
            }
        }))
        return answer;
    // Less text may be shown now than the view reached.
    if (HasWindow()) SetTopLeft(fTopOrigin, fDisplayLeft, 0);
    return answer;
}

void TKestopad::MakeCollapsibleBlock(std::int32_t StartPar, std::int32_t StopPar) {
    Folding([&] {
        fParagraphs->MakeCollapsibleBlock(StartPar, StopPar);
        return true;
    });
}

void TKestopad::MakeSelCollapsible() { MakeCollapsibleBlock(fSelStart->ParNumber(), fSelStop->ParNumber()); }

void TKestopad::RemoveCollapsibleBlock(std::int32_t ParNumber) {
    Folding([&] {
        fParagraphs->RemoveCollapsibleBlock(ParNumber);
        return true;
    });
}

void TKestopad::RemoveSelCollapsible() { RemoveCollapsibleBlock(fcp->ParNumber()); }

bool TKestopad::CollapseBlock(std::int32_t ParNumber, int Level) {
    return Folding([&] { return fParagraphs->CollapseExpandPar(ParNumber, Level, Level, true); });
}

bool TKestopad::ExpandBlock(std::int32_t ParNumber, int Level) {
    return Folding([&] { return fParagraphs->CollapseExpandPar(ParNumber, Level, Level, false); });
}

bool TKestopad::CollapseSection(TKestoNavigator& At) {
    return Folding([&] { return At.Collapse(false); });
}

bool TKestopad::ExpandSection(TKestoNavigator& At) {
    return Folding([&] { return At.Expand(false); });
}

bool TKestopad::CollapseSel() {
    const int level = ParGetLevel(fcp->Par());
    if (level > 0) return CollapseBlock(fcp->ParNumber(), level);
    return Folding([&] { return fcp->Collapse(true); });
}

bool TKestopad::ExpandSel() {
    const int level = ParGetLevel(fcp->Par());
    if (level > 0) return ExpandBlock(fcp->ParNumber(), level);
    return Folding([&] { return fcp->Expand(true); });
}

void TKestopad::CollapseAll(bool CollapseInners, bool StaticBlocks, bool DynamicBlocks) {
    if (DynamicBlocks) DoDynParse(0, fParagraphs->Count() - 1, false);
    Folding([&] {
        FoldEverything(*fParagraphs, *ftmpnav1, true, CollapseInners, StaticBlocks, DynamicBlocks);
        return true;
    });
}

void TKestopad::ExpandAll(bool ExpandInners, bool StaticBlocks, bool DynamicBlocks) {
    Folding([&] {
        FoldEverything(*fParagraphs, *ftmpnav1, false, ExpandInners, StaticBlocks, DynamicBlocks);
        return true;
    });
}

std::vector<bool> TKestopad::GetBlocksStates(std::int32_t ParNumber) {
    const ParInfo* par = fParagraphs->ParPtr(ParNumber);
    std::vector<bool> states;
    for (int level = 1; level <= ParGetLevel(par); ++level) states.push_back(ParIsLevelCollapsed(par, level));
    return states;
}

void TKestopad::UnfoldSectionsForLayout() {
    Folding([&] { return UnfoldAllSections(*fParagraphs); });
}

}  // namespace kesto
