#include "textstore/ParagraphsList.h"

#include <algorithm>

namespace kesto {

TParagraphsList::TParagraphsList() : TDynArray2<ParInfo>(kParsPerBlock) {}

TParagraphsList::~TParagraphsList() { CleanUp(); }

void TParagraphsList::ExtendMods(std::int32_t startpar, std::int32_t startline, std::int32_t stoppar) {
    if (fModStopPar < fModStartPar) {
        const ParInfo* last = ParPtr(Count() - 1);
        fModStartPar = Count();
        fModStartLine = last->StartLine + ParGetLineCount(last);
    }
    if (startpar <= fModStartPar) {
        fModStartPar = startpar;
        fModStartLine = std::min(fModStartLine, ParPtr(startpar)->StartLine + startline);
    }
    fModStopPar = std::max(fModStopPar, stoppar);
    if (startpar <= fLastStartStopParsed) fLastStartStopParsed = startpar - 1;
    fNoCompleteFormat = false;
}

void TParagraphsList::MarkUnformatted() {
    ForEachFrom(0, [](ParInfo& par) { par.ParState.Exclude(kppFormatted); });
    fUpdateStartPar = 0;
    fUpdateStopPar = Count() - 1;
}

void TParagraphsList::CleanUp() {
    ForEachFrom(0, [](ParInfo& par) { ReleasePar(&par); });
    fTextLen = 0;
    fVisibleLineCount = 0;
    fTrueLineCount = 0;
    SetCount(0);
    SetCapacity(4);
    fBufferList.clear();
    fUpdateStopPar = -1;
}

void TParagraphsList::UpdateOffsets(std::int32_t FromPar, std::int32_t OffChange) {
    ForEachFrom(FromPar, [OffChange](ParInfo& par) { par.StartOffset += OffChange; });
}

void TParagraphsList::UpdateLines(std::int32_t FromPar, std::int32_t Change) {
    ForEachFrom(FromPar, [Change](ParInfo& par) { par.StartLine += Change; });
}

void TParagraphsList::UpdateOffsetsLines(std::int32_t FromPar, std::int32_t OffChange, std::int32_t LineChange) {
    ForEachFrom(FromPar, [OffChange, LineChange](ParInfo& par) {
        par.StartOffset += OffChange;
        par.StartLine += LineChange;
    });
}

void TParagraphsList::CheckLengthChange(std::int64_t lengthChange) const {
    if (std::int64_t{fTextLen} + lengthChange > kMaxTextLength) RaiseTextTooLong();
}

}  // namespace kesto
