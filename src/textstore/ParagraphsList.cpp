#include "textstore/ParagraphsList.h"

#include <algorithm>

namespace kesto {

TParagraphsList::TParagraphsList() : TDynArray2<ParInfo>(kParsPerBlock) {}

TParagraphsList::~TParagraphsList() { CleanUp(); }

void TParagraphsList::ExtendMods(std::int32_t startpar, std::int32_t startline, std::int32_t stoppar) {
    if (fModStopPar < fModStartPar) {
        fModStartPar = Count();
        fModStartLine = StartLineOf(Count() - 1) + ParGetLineCount(ParPtr(Count() - 1));
    }
    if (startpar <= fModStartPar) {
        fModStartPar = startpar;
        fModStartLine = std::min(fModStartLine, StartLineOf(startpar) + startline);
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

void TParagraphsList::AddPending(std::int32_t From, std::int32_t To) {
    if (!HasPending()) {
        fUpdateStartPar = From;
        fUpdateStopPar = To;
        return;
    }
    fUpdateStartPar = std::min(fUpdateStartPar, From);
    fUpdateStopPar = std::max(fUpdateStopPar, To);
}

void TParagraphsList::PendingDone(std::int32_t ParNb) {
    if (ParNb != fUpdateStartPar) return;
    ++fUpdateStartPar;
    if (!HasPending()) ClearPending();
}

void TParagraphsList::CleanUp() {
    ForEachFrom(0, [](ParInfo& par) { ReleasePar(&par); });
    fTextLen = 0;
    fVisibleLineCount = 0;
    fTrueLineCount = 0;
    SetCount(0);
    SetCapacity(4);
    fBufferList.clear();
    ClearPending();
}

void TParagraphsList::UpdateOffsets(std::int32_t FromPar, std::int32_t OffChange) { UpdateOffsetsLines(FromPar, OffChange, 0); }

void TParagraphsList::UpdateLines(std::int32_t FromPar, std::int32_t Change) { UpdateOffsetsLines(FromPar, 0, Change); }

void TParagraphsList::UpdateOffsetsLines(std::int32_t FromPar, std::int32_t OffChange, std::int32_t LineChange) {
    if (!fBatching) {
        ShiftRange(FromPar, Count(), OffChange, LineChange);
        return;
    }
    // The pending shift moves to start at FromPar: edits going forward settle the records they
    // pass, edits going backward take the few records between back into the pending part.
    if (FromPar >= fBatchFrom)
        SettleOffsets(FromPar - 1);
    else
        ShiftRange(FromPar, fBatchFrom, -fBatchOffset, -fBatchLines);
    fBatchFrom = FromPar;
    fBatchOffset += OffChange;
    fBatchLines += LineChange;
}

void TParagraphsList::ShiftRange(std::int32_t From, std::int32_t To, std::int32_t OffChange, std::int32_t LineChange) {
    if (OffChange == 0 && LineChange == 0) return;
    ForEachIn(From, To, [OffChange, LineChange](ParInfo& par) {
        par.StartOffset += OffChange;
        par.StartLine += LineChange;
    });
}

void TParagraphsList::BeginOffsetBatch() {
    if (fBatchDepth++ > 0) return;
    fBatching = true;
    fBatchFrom = 0;
    fBatchOffset = 0;
    fBatchLines = 0;
}

void TParagraphsList::EndOffsetBatch() {
    if (fBatchDepth == 0 || --fBatchDepth > 0) return;
    SettleOffsets(Count() - 1);
    fBatching = false;
}

void TParagraphsList::SettleOffsets(std::int32_t p) {
    if (!fBatching) return;
    const std::int32_t to = std::min(p + 1, Count());
    if (to <= fBatchFrom) return;
    ShiftRange(fBatchFrom, to, fBatchOffset, fBatchLines);
    fBatchFrom = to;
}

void TParagraphsList::ParagraphsMoved(std::int32_t AfterPar, std::int32_t Change) {
    if (fBatching && fBatchFrom > AfterPar) fBatchFrom += Change;
}

void TParagraphsList::CheckLengthChange(std::int64_t lengthChange) const {
    if (std::int64_t{fTextLen} + lengthChange > kMaxTextLength) RaiseTextTooLong();
}

}  // namespace kesto
