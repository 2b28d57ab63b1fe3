#pragma once

#include <cstdint>
#include <vector>

#include "textstore/DynInfo.h"

namespace kesto {

class TKestoNavigator;
class TParagraphsList;

// Lays Rec over the text between the two navigators (Apply), or takes every dynamic attribute
// away from it (not Apply). The text after the range keeps the attribute it had; the
// paragraphs inside share one copy of the new attribute as their start attribute. Both
// navigators move: StartNav past the new record, StopNav to the range end. ExtendMods false
// leaves the store's touched range alone.
void ApplyDynRange(TParagraphsList& List, TKestoNavigator& StartNav, TKestoNavigator& StopNav, const DynInfoRec& Rec,
                   bool Apply, bool ExtendMods);

// Every navigator whose paragraph is known, at or after FromPos and in a paragraph up to ToPar
// forgets its dynamic and line indexes; called after records changed in that stretch.
void ForgetNavIndexes(std::vector<TKestoNavigator*>& Navigators, std::int32_t FromPos, std::int32_t ToPar);

}  // namespace kesto
