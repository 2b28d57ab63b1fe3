#include "support/BraceSections.h"

#include <algorithm>

#include "formatting/PassSupport.h"
#include "textstore/ParagraphsList.h"
#include "textstore/SectionFolds.h"

namespace kesto::test {

namespace {

// The first brace from the stretch start up to its end (a key may start there).
std::int32_t FirstBrace(TKestoNavigator& Start, TKestoNavigator& Stop, char16_t& brace) {
    const ParInfo* par = Start.Par();
    const std::int32_t last = std::min(Stop.ParOffset(), ParGetLength(par) - 1);
    for (std::int32_t i = Start.ParOffset(); i <= last; ++i) {
        if (par->ParText[i] == u'{' || par->ParText[i] == u'}') {
            brace = par->ParText[i];
            return i;
        }
    }
    return -1;
}

// As the control's own pass does: a folded section whose record goes is unfolded first.
void RemoveParsed(TKestoNavigator& at, std::int32_t from, std::int32_t to) {
    ParInfo* par = at.Par();
    if (!ParIsExtended(par)) return;
    TDynInfoArray& codes = par->ParExtra->DynCodes;
    for (std::size_t i = 0; i < codes.size(); ++i)
        if (codes[i].DynOffset >= from && codes[i].DynOffset <= to && !IsFixedRecord(codes[i]))
            UnfoldBeforeRemoving(ParseHostOf(at).IParList(), {at.ParNumber(), static_cast<std::int32_t>(i)});
    codes.erase(std::remove_if(codes.begin(), codes.end(),
                               [&](const DynInfoRec& r) { return r.DynOffset >= from && r.DynOffset <= to && !IsFixedRecord(r); }),
                codes.end());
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
    char16_t brace = 0;
    const std::int32_t at = FirstBrace(Start, Stop, brace);
    if (at < 0 || brace != u'{') return false;
    ParInfo* par = Start.Par();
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
    char16_t brace = 0;
    const std::int32_t at = FirstBrace(Start, Stop, brace);
    if (at < 0 || brace != u'}') return false;  // a nested section opens first
    DynInfoRec closing = Outside(Start, level);
    closing.StartKlen = 0;
    ParInfo* par = Start.Par();
    RemoveParsed(Start, at, at + 1);
    Stop.SetPos(par->StartOffset + at + 1);
    Stop.ForgetIndexes();
    Stop.AddDyn(closing);
    return true;
}

}  // namespace kesto::test
