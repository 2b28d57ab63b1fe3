/*
 * Finds which dynamic record is in force along a paragraph and where a run of one look ends.
 * Binary searches, which need DynCodes sorted by DynOffset, turn an offset into a count of records
 * passed. The record cursor starts from such a count and moves only forward, keeping the next
 * record's offset at hand for its inline tests.
 */
#include "textstore/StyleCursor.h"

#include <algorithm>

namespace kesto {

std::int32_t DynCountBefore(const ParInfo* par, std::int32_t offset) {
    if (!ParIsExtended(par)) return 0;
    const TDynInfoArray& codes = par->ParExtra->DynCodes;
    return static_cast<std::int32_t>(
        std::lower_bound(codes.begin(), codes.end(), offset, [](const DynInfoRec& r, std::int32_t o) { return r.DynOffset < o; }) -
        codes.begin());
}

// With records at 1, 5, 5 and 9, offset 5 gives 3 here but 1 in DynCountBefore.
std::int32_t DynCountUpTo(const ParInfo* par, std::int32_t offset) {
    if (!ParIsExtended(par)) return 0;
    const TDynInfoArray& codes = par->ParExtra->DynCodes;
    return static_cast<std::int32_t>(
        std::upper_bound(codes.begin(), codes.end(), offset, [](std::int32_t o, const DynInfoRec& r) { return o < r.DynOffset; }) -
        codes.begin());
}

DynInfoRec& DynInForce(const ParInfo* par, std::int32_t passed) {
    return passed > 0 ? par->ParExtra->DynCodes[static_cast<std::size_t>(passed - 1)] : *ParGetStartDyn(par);
}

void TRecordCursor::Enter(const ParInfo* par, std::int32_t passed) {
    fCodes = &par->ParExtra->DynCodes;
    const auto count = static_cast<std::int32_t>(fCodes->size());
    fPassed = std::clamp(passed, 0, count);
    fInForce = &DynInForce(par, fPassed);
    fNext = fPassed < count ? (*fCodes)[static_cast<std::size_t>(fPassed)].DynOffset : INT32_MAX;
}

void TRecordCursor::PassFrom(std::int32_t k) {
    const auto count = static_cast<std::int32_t>(fCodes->size());
    // Of several records due by k, the last one passed stays in force.
    while (fPassed < count && (*fCodes)[static_cast<std::size_t>(fPassed)].DynOffset <= k)
        fInForce = &(*fCodes)[static_cast<std::size_t>(fPassed++)];
    fNext = fPassed < count ? (*fCodes)[static_cast<std::size_t>(fPassed)].DynOffset : INT32_MAX;
}

std::int32_t TStyleCursor::RunEnd(std::int32_t k, std::int32_t limit) const {
    limit = std::min(limit, fLength);
    // Starting past k makes a run at least one character long, even when limit is not beyond k.
    std::int32_t end = k + 1;
    while (end < limit && !fRecords.Due(end) && !IsCode(fText[end])) ++end;
    return end;
}

}  // namespace kesto
