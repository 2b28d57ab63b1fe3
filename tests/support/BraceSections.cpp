#include "support/BraceSections.h"

#include <algorithm>

#include "formatting/PassSupport.h"
#include "textstore/ParagraphsList.h"
#include "textstore/SectionFolds.h"

namespace kesto::test {

namespace {

// The first brace from `from` up to the stretch's end (a key may start there).
std::int32_t FirstBrace(TKestoNavigator& Start, std::int32_t from, TKestoNavigator& Stop, char16_t& brace) {
    const ParInfo* par = Start.Par();
    const std::int32_t last = std::min(Stop.ParOffset(), ParGetLength(par) - 1);
    for (std::int32_t i = from; i <= last; ++i) {
        if (par->ParText[i] == u'{' || par->ParText[i] == u'}') {
            brace = par->ParText[i];
            return i;
        }
    }
    return -1;
}

// Removes the parsed records of a key from `from` to `to`, but keeps a closing record where the
// key starts: a section ending there must stay apart from one opening there, or the two would
// fold as one. As the control's own pass does, a folded section whose record goes is unfolded
// first.
void RemoveParsed(TKestoNavigator& at, std::int32_t from, std::int32_t to) {
    ParInfo* par = at.Par();
    if (!ParIsExtended(par)) return;
    TDynInfoArray& codes = par->ParExtra->DynCodes;
    const auto goes = [&](const DynInfoRec& r) {
        return r.DynOffset >= from && r.DynOffset <= to && !IsFixedRecord(r) && !(r.DynOffset == from && r.StartKlen == 0);
    };
    for (std::size_t i = 0; i < codes.size(); ++i)
        if (goes(codes[i])) UnfoldBeforeRemoving(ParseHostOf(at).IParList(), {at.ParNumber(), static_cast<std::int32_t>(i)});
    codes.erase(std::remove_if(codes.begin(), codes.end(), goes), codes.end());
}

// A copy of the nearest record before Start whose section level is below level.
DynInfoRec Outside(TKestoNavigator& Start, int level) {
    TParagraphsList& list = ParseHostOf(Start).IParList();
    for (std::int32_t p = Start.ParNumber(); p >= 0; --p) {
        const ParInfo* par = list.ParPtr(p);
        for (std::int32_t i = (p == Start.ParNumber() ? Start.DynNb() : ParGetDynCount(par)) - 1; i >= 0; --i) {
            const DynInfoRec& rec = par->ParExtra->DynCodes[static_cast<std::size_t>(i)];
            if (DynSectionLevel(rec) < level) return rec;
        }
        if (DynSectionLevel(*ParGetStartDyn(par)) < level) return *ParGetStartDyn(par);
    }
    return NullDyn;
}

}  // namespace

bool TBraceSections::ScanStart(TKestoNavigator& Start, TKestoNavigator& Stop, std::int32_t SSBase) {
    // The first "{" where a brace may open: braces nest in braces, but open inside no other
    // section, as the control's own keys do not. A stray "}" before it is no key.
    ParInfo* par = Start.Par();
    std::int32_t at = Start.ParOffset();
    char16_t brace = 0;
    for (; (at = FirstBrace(Start, at, Stop, brace)) >= 0; ++at) {
        if (brace != u'{') continue;
        const DynInfoRec& inForce = InForceAt(par, at);
        if (StartKeysAllowed(inForce) || inForce.KeyIndex[static_cast<std::size_t>(DynSectionLevel(inForce))] == SSBase - 32768) break;
    }
    if (at < 0) return false;
    const DynInfoRec& inForce = InForceAt(par, at);
    const int level = DynSectionLevel(inForce) + 1;
    DynInfoRec opening;
    for (int l = 0; l < level; ++l) opening.KeyIndex[static_cast<std::size_t>(l)] = inForce.KeyIndex[static_cast<std::size_t>(l)];
    opening.KeyIndex[static_cast<std::size_t>(level)] = static_cast<std::int16_t>(SSBase - 32768);
    opening.Level = static_cast<std::int8_t>(level);
    opening.DynStyle = kKeyed | 2;  // italic
    opening.Context = 1;
    opening.CollpsLevel = static_cast<std::int8_t>(DynCollapseLevel(inForce) + 1);
    opening.CollpsState = {kpdCollapsible};
    opening.StartKlen = opening.StopKLen = 1;
    opening.DynOffset = at;
    RemoveParsed(Start, at, at + 1);
    ParMakeExtra(par);
    TDynInfoArray& codes = par->ParExtra->DynCodes;
    codes.insert(codes.begin() + CountUpTo(par, at), opening);
    Stop.SetPos(par->StartOffset + at + 1);
    StepPast(Stop);
    return true;
}

bool TBraceSections::ScanStop(TKestoNavigator& Start, TKestoNavigator& Stop, std::int32_t SSBase) {
    const DynInfoRec inForce = Start.DynAttr();
    const int level = DynSectionLevel(inForce);
    if (level < 0 || inForce.KeyIndex[static_cast<std::size_t>(level)] != SSBase - 32768) return false;
    // A stop key may end where the stretch starts (an edit just after it), unless it is the
    // key that put the record in force.
    std::int32_t from = Start.ParOffset();
    const bool startKeyBefore = Start.DynNb() > 0 && (inForce.DynOffset >= from || inForce.DynOffset + inForce.StartKlen >= from);
    if (from > 0 && !startKeyBefore) --from;
    // A "{" before the stop opens a nested section first, where a level is left for one.
    char16_t brace = 0;
    std::int32_t at = from;
    while ((at = FirstBrace(Start, at, Stop, brace)) >= 0 && brace == u'{' && level >= kKeyLevels - 1) ++at;
    if (at < 0 || brace != u'}') return false;
    DynInfoRec closing = Outside(Start, level);
    closing.StartKlen = 0;
    closing.CollpsState.Exclude(kpdCollapsed);  // a copy never brings a fold mark along
    ParInfo* par = Start.Par();
    RemoveParsed(Start, at, at + 1);
    Stop.SetPos(par->StartOffset + at + 1);
    Stop.ForgetIndexes();
    Stop.AddDyn(closing);
    return true;
}

}  // namespace kesto::test
