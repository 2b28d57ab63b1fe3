// Folding and unfolding the static blocks of the store.
#include <algorithm>

#include "textstore/ParagraphsList.h"

namespace kesto {

namespace {

// Whether a paragraph opens a block that is folded: it then shows only its first line.
bool IsFoldedStart(const ParInfo* par) {
    for (int level = ParOuterStartLevel(par) + 1; level <= ParGetLevel(par); ++level)
        if (ParIsLevelCollapsed(par, level)) return true;
    return false;
}

std::int32_t ShownLines(const ParInfo* par) {
    if (par->ParState.Contains(kppHidden)) return 0;
    return IsFoldedStart(par) ? 1 : ParGetLineCount(par);
}

}  // namespace

bool TParagraphsList::CollapseExpandBlock(std::int32_t StartingParNb, int Level, bool Collapse) {
    ParInfo* start = ParPtr(StartingParNb);
    if (Level <= ParOuterStartLevel(start)) return false;
    Level = std::min(Level, ParGetLevel(start));
    // The block goes on while the paragraph before it leaves the block open.
    std::int32_t last = StartingParNb;
    while (last + 1 < Count() && ParOuterEndLevel(ParPtr(last)) >= Level) ++last;
    ExtendMods(StartingParNb, 0, last);

    // The shown lines are counted before and after rather than tracked mark by mark, so that
    // blocks nested at one start paragraph and blocks folded inside stay right.
    std::int64_t shownBefore = 0;
    for (std::int32_t p = StartingParNb; p <= last; ++p) shownBefore += ShownLines(ParPtr(p));
    bool changed = false;
    std::int32_t line = start->StartLine;
    for (std::int32_t p = StartingParNb; p <= last; ++p) {
        ParInfo* par = ParPtr(p);
        ParSetLevelCollapsed(par, Level, Collapse);
        if (p > StartingParNb) {
            // Unfolding leaves hidden what a block still folded around the paragraph hides.
            const bool hidden = Collapse || (par->ParState.Contains(kppHidden) &&
                                             ParIsCollapsedUpTo(par, ParOuterStartLevel(par)));
            if (hidden != par->ParState.Contains(kppHidden)) {
                par->ParState.Set(kppHidden, hidden);
                changed = true;
            }
            par->StartLine = line;
        }
        line += ShownLines(par);
    }
    std::int64_t shownAfter = 0;
    for (std::int32_t p = StartingParNb; p <= last; ++p) shownAfter += ShownLines(ParPtr(p));
    const auto shift = static_cast<std::int32_t>(shownAfter - shownBefore);
    if (shift != 0) {
        UpdateLines(last + 1, shift);
        fVisibleLineCount += shift;
        fModLinesOffset += shift;
    }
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

}  // namespace kesto
