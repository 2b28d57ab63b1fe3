#pragma once

// What the two parsing passes share.

#include <algorithm>
#include <cstdint>

#include "formatting/KeyOptions.h"
#include "formatting/ParseHost.h"
#include "formatting/Parsing.h"
#include "platform/Exceptions.h"
#include "textstore/CharClass.h"
#include "textstore/Navigator.h"
#include "textstore/ParRecords.h"

namespace kesto {

inline constexpr std::uint8_t kKeyed = kDynActive | kDynContentDependent;

// Keeps passes on one control from nesting: the working navigators are shared.
class TPassGuard {
public:
    explicit TPassGuard(IParseHost& host) : fWork(host.ParseWork()) {
        if (fWork.Busy) RaiseInternalError();
        fWork.Busy = true;
    }
    ~TPassGuard() { fWork.Busy = false; }
    TPassGuard(const TPassGuard&) = delete;
    TPassGuard& operator=(const TPassGuard&) = delete;

private:
    TParseWork& fWork;
};

// The navigator's index made fresh, then moved past the records at its position.
inline void StepPast(TKestoNavigator& nav) {
    nav.ForgetIndexes();
    nav.RightOfDyn();
}

inline bool IsDelimiter(const TByteSet& dels, char16_t c) { return dels.Contains(CharToAnsi(c)); }

// The number of records at or before offset.
inline std::int32_t CountUpTo(const ParInfo* par, std::int32_t offset) {
    if (!ParIsExtended(par)) return 0;
    const TDynInfoArray& codes = par->ParExtra->DynCodes;
    return static_cast<std::int32_t>(
        std::upper_bound(codes.begin(), codes.end(), offset, [](std::int32_t o, const DynInfoRec& r) { return o < r.DynOffset; }) -
        codes.begin());
}

// The record in force at offset: the last one starting at or before it, else the start attribute.
inline DynInfoRec& InForceAt(ParInfo* par, std::int32_t offset) {
    const std::int32_t n = CountUpTo(par, offset);
    return n > 0 ? par->ParExtra->DynCodes[static_cast<std::size_t>(n - 1)] : *ParGetStartDyn(par);
}

// A record of a key opening level `level` over the key stack of inForce.
inline DynInfoRec KeyedRecord(const DynInfoRec& inForce, int level, std::int16_t keyIndex, const TKeywordInfo& info) {
    DynInfoRec rec;
    for (int l = 0; l < level && l < kKeyLevels; ++l) rec.KeyIndex[static_cast<std::size_t>(l)] = inForce.KeyIndex[static_cast<std::size_t>(l)];
    rec.KeyIndex[static_cast<std::size_t>(level)] = keyIndex;
    rec.Level = static_cast<std::int8_t>(level);
    rec.DynStyle = static_cast<std::uint8_t>(kKeyed | (info.Style & 0x3F));
    rec.Context = info.ContextNumber;
    rec.Cursor = info.Cursor;
    rec.Backgnd = info.Backgnd;
    rec.Foregnd = info.Foregnd;
    return rec;
}

// Removes the records from `from` to `to` (offsets, both included) from index firstIndex on,
// except fixed ones; a folded section that one of them opens is unfolded first.
void RemoveParsedRecords(TParagraphsList& list, std::int32_t parNb, std::int32_t from, std::int32_t to,
                         std::int32_t firstIndex = 0);

// The nearest record before index `index` of paragraph parNb (or a start attribute) whose
// section level is at most level, walking back across paragraphs; NullDyn when none.
const DynInfoRec& OutsideRecord(TParagraphsList& list, std::int32_t parNb, std::int32_t index, int level);

// The record that put in force what is in force at index `index` of paragraph parNb: the one
// before it, possibly in an earlier paragraph; null when none.
DynInfoRec* RecordBefore(TParagraphsList& list, std::int32_t parNb, std::int32_t index);

// The whole-word checks at each end of every key, with the delimiters of whoever parses them.
void ComputeCheckFlags(TStartStopKeyList& keys, const TByteSet& dels);

}  // namespace kesto
