// The static blocks of the store: making, removing, folding and unfolding them.
#include <algorithm>
#include <optional>

#include "textstore/ParagraphsList.h"
#include "textstore/SectionFolds.h"

namespace kesto {

namespace {

// The level bits of a block state replaced by level.
TBlockStates WithLevel(TBlockStates state, int level) {
    return TBlockStates::FromBits((state.Bits() & ~std::uint64_t{kMaxBlockLevel}) | static_cast<std::uint64_t>(level));
}

}  // namespace

bool TParagraphsList::StaysHidden(std::int32_t ParNb) const {
    const ParInfo* par = ParPtr(ParNb);
    return ParIsCollapsedUpTo(par, ParOuterStartLevel(par)) || InFoldedSection(ParNb);
}

void TParagraphsList::ShiftVisibleLines(std::int32_t FromPar, std::int32_t Change) {
    if (Change == 0) return;
    UpdateLines(FromPar, Change);
    fVisibleLineCount += Change;
    fModLinesOffset += Change;
}

std::int32_t TParagraphsList::BlockEnd(std::int32_t StartPar, int Level) const {
    std::int32_t last = StartPar;
    while (last + 1 < Count() && ParOuterEndLevel(ParPtr(last)) >= Level) ++last;
    return last;
}

bool TParagraphsList::CollapseExpandBlock(std::int32_t StartingParNb, int Level, bool Collapse) {
    ParInfo* start = ParPtr(StartingParNb);
    if (Level <= ParOuterStartLevel(start)) return false;
    Level = std::min(Level, ParGetLevel(start));
    const std::int32_t last = BlockEnd(StartingParNb, Level);
    ExtendMods(StartingParNb, 0, last);
    SettleOffsets(last);  // the line numbers written below are exact ones, also inside a batch

    // The shown lines are counted before and after rather than tracked mark by mark, so that
    // blocks nested at one start paragraph and blocks folded inside stay right.
    std::int64_t shownBefore = 0;
    for (std::int32_t p = StartingParNb; p <= last; ++p) shownBefore += ParShownLines(ParPtr(p));
    bool changed = false;
    std::int32_t line = start->StartLine;
    std::optional<TFoldedSectionScan> sections;  // made when first asked, then kept along
    for (std::int32_t p = StartingParNb; p <= last; ++p) {
        ParInfo* par = ParPtr(p);
        const std::int32_t hiddenBefore = ParHiddenLines(par);
        ParSetLevelCollapsed(par, Level, Collapse);
        if (p > StartingParNb) {
            // Unfolding leaves hidden what a block folded around it or a folded section hides.
            bool hidden = Collapse;
            if (!Collapse && par->ParState.Contains(kppHidden)) {
                hidden = ParIsCollapsedUpTo(par, ParOuterStartLevel(par));
                if (!hidden && !sections) sections.emplace(*this, p);
                hidden = hidden || sections->Spanned();
            }
            if (hidden != par->ParState.Contains(kppHidden)) {
                par->ParState.Set(kppHidden, hidden);
                changed = true;
            }
            par->StartLine = line;
        }
        AddHiddenLines(p, ParHiddenLines(par) - hiddenBefore);
        line += ParShownLines(par);
        if (sections) sections->Next();
    }
    std::int64_t shownAfter = 0;
    for (std::int32_t p = StartingParNb; p <= last; ++p) shownAfter += ParShownLines(ParPtr(p));
    ShiftVisibleLines(last + 1, static_cast<std::int32_t>(shownAfter - shownBefore));
    return changed;
}

bool TParagraphsList::CollapseExpandPar(std::int32_t ParNb, int StartLevel, int EndLevel, bool Collapse) {
    const int level = ParGetLevel(ParPtr(ParNb));
    StartLevel = std::max(1, std::min(StartLevel, level));
    EndLevel = std::min(EndLevel, level);
    bool changed = false;
    for (int l = StartLevel; l <= EndLevel; ++l) {
        std::int32_t start = ParNb;
        while (start > 0 && ParOuterStartLevel(ParPtr(start)) >= l) --start;
        if (CollapseExpandBlock(start, l, Collapse)) changed = true;
    }
    return changed;
}

void TParagraphsList::MakeCollapsibleBlock(std::int32_t StartPar, std::int32_t StopPar) {
    StopPar = std::min(StopPar, Count() - 1);
    if (StartPar < 0 || StartPar >= StopPar) return;
    ParInfo* start = ParPtr(StartPar);
    const int L = ParGetLevel(start) + 1;
    if (L > kMaxBlockLevel) return;
    ExtendMods(StartPar, 0, std::min(StopPar + 1, Count() - 1));
    SettleOffsets(StopPar + 1);

    // The start paragraph opens one more block; the others take its state inside the new one.
    const std::int32_t startHiddenBefore = ParHiddenLines(start);
    const int outerStart = ParOuterStartLevel(start);
    ParSetLevelCollapsed(start, L, false);
    const TBlockStates T = WithLevel(start->BlockState, L);
    start->BlockState = T;
    ParSetStartBlocks(start, outerStart);
    ParSetEndBlocks(start, L);
    AddHiddenLines(StartPar, ParHiddenLines(start) - startHiddenBefore);
    const TSet<int, 32> C = ParIsExtended(start) ? start->ParExtra->BlocksCollapsed : TSet<int, 32>{};
    // What a block folded around the start, or at it, hides.
    const bool H = ParIsCollapsedUpTo(start, L - 1);

    std::int32_t line = start->StartLine + ParShownLines(start);
    std::int32_t change = 0;
    int E = 0;
    TFoldedSectionScan sections(*this, StartPar + 1);
    for (std::int32_t p = StartPar + 1; p <= StopPar; ++p, sections.Next()) {
        ParInfo* par = ParPtr(p);
        if (p == StopPar) E = std::min(ParOuterEndLevel(par), L - 1);
        const std::int32_t shownBefore = ParShownLines(par);
        const std::int32_t hiddenBefore = ParHiddenLines(par);
        par->BlockState = T;
        if (L >= 2) ParMakeExtra(par);
        if (ParIsExtended(par)) par->ParExtra->BlocksCollapsed = C;
        ParSetStartBlocks(par, L);
        ParSetEndBlocks(par, L);
        const bool hidden = H || (par->ParState.Contains(kppHidden) && sections.Spanned());
        par->ParState.Set(kppHidden, hidden);
        par->StartLine = line;
        line += ParShownLines(par);
        change += ParShownLines(par) - shownBefore;
        AddHiddenLines(p, ParHiddenLines(par) - hiddenBefore);
    }
    ParSetEndBlocks(ParPtr(StopPar), E);

    // The blocks still open after the range now start at the paragraph after it.
    if (StopPar + 1 < Count()) {
        ParInfo* next = ParPtr(StopPar + 1);
        if (ParOuterStartLevel(next) != E) {
            const std::int32_t shownBefore = ParShownLines(next);
            const std::int32_t hiddenBefore = ParHiddenLines(next);
            ParSetStartBlocks(next, E);
            // A block cut off by the range may leave its rest behind a start no fold hides.
            if (next->ParState.Contains(kppHidden) && !StaysHidden(StopPar + 1)) next->ParState.Exclude(kppHidden);
            next->StartLine = line;
            change += ParShownLines(next) - shownBefore;
            AddHiddenLines(StopPar + 1, ParHiddenLines(next) - hiddenBefore);
            ShiftVisibleLines(StopPar + 2, change);
            return;
        }
    }
    ShiftVisibleLines(StopPar + 1, change);
}

void TParagraphsList::RemoveCollapsibleBlock(std::int32_t ParNumber) {
    const int L = ParGetLevel(ParPtr(ParNumber));
    if (L == 0) return;
    std::int32_t S = ParNumber;
    while (S > 0 && ParOuterStartLevel(ParPtr(S)) >= L) --S;
    const std::int32_t last = BlockEnd(S, L);
    ExtendMods(S, 0, last);
    // The block and those nested in it go; each is unfolded first, so nothing stays hidden
    // behind a mark that no longer belongs to a block.
    for (std::int32_t p = S; p <= last; ++p) {
        const ParInfo* par = ParPtr(p);
        for (int level = std::max(L, ParOuterStartLevel(par) + 1); level <= ParGetLevel(par); ++level)
            if (ParIsLevelCollapsed(par, level)) CollapseExpandBlock(p, level, false);
    }

    ParInfo* start = ParPtr(S);
    const int outerStart = ParOuterStartLevel(start);
    const int outerEnd = std::min(ParOuterEndLevel(ParPtr(last)), L - 1);
    const TBlockStates T = WithLevel(start->BlockState, L - 1);
    const TSet<int, 32> C = ParIsExtended(start) ? start->ParExtra->BlocksCollapsed : TSet<int, 32>{};
    for (std::int32_t p = S; p <= last; ++p) {
        ParInfo* par = ParPtr(p);
        const std::int32_t hiddenBefore = ParHiddenLines(par);
        par->BlockState = T;
        if (ParIsExtended(par)) par->ParExtra->BlocksCollapsed = C;
        ParSetStartBlocks(par, p == S ? outerStart : L - 1);
        ParSetEndBlocks(par, p == last ? outerEnd : L - 1);
        AddHiddenLines(p, ParHiddenLines(par) - hiddenBefore);
    }
}

}  // namespace kesto
