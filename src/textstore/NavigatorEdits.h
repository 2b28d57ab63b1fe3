#pragma once

#include <cstdint>

#include "textstore/Navigator.h"

namespace kesto {

// Brings every navigator of host up to date after InsertBuf replaced [Nav1, oldStop) by the
// text now between Nav1 and Nav2; oldStopPar is the paragraph the old stop was in. Navigators
// before the range stay, those after it move with the text, those inside go to the start or
// (AdjustRight) the end of the new text; FreeOnDelete navigators whose text was deleted are
// destroyed after all others are moved, each telling its OnFree. Nav1 and Nav2 are left alone.
void MoveNavigatorsAfterEdit(INavigatorHost& host, TKestoNavigator& Nav1, TKestoNavigator& Nav2, std::int32_t oldStop,
                             std::int32_t oldStopPar);

}  // namespace kesto
