/*
 * Maintains the bookkeeping around the paragraph array: the modified and pending ranges, the start
 * offsets and visible start lines, and the hidden line totals per array block. Edits report their
 * changes through the update methods, which shift the following records at once or, inside a
 * batch, keep one pending shift. MoveRecords makes room or closes gaps and keeps the totals and
 * the batch start in step with the records. Lookups of true lines then add the hidden totals to
 * the visible start lines, so both must be exact.
 */
#include "textstore/ParagraphsList.h"

#include <algorithm>
#include <cstdlib>

namespace kesto {

TParagraphsList::TParagraphsList() : TDynArray2<ParInfo>(kParsPerBlock) {}

TParagraphsList::~TParagraphsList() { CleanUp(); }

void TParagraphsList::ExtendMods(std::int32_t startpar, std::int32_t startline, std::int32_t stoppar) {
    // An empty range is first placed just past the last paragraph and line, so the minimum below
    // takes the new start. This reads the last record, so the list must not be empty.
    if (fModStopPar < fModStartPar) {
        fModStartPar = Count();
        fModStartLine = StartLineOf(Count() - 1) + ParGetLineCount(ParPtr(Count() - 1));
    }
    if (startpar <= fModStartPar) {
        fModStartPar = startpar;
        fModStartLine = std::min(fModStartLine, StartLineOf(startpar) + startline);
    }
    fModStopPar = std::max(fModStopPar, stoppar);
    // Parsing has to resume at the first changed paragraph: with 9 parsed and a change at 5, the
    // mark drops to 4.
    if (startpar <= fLastStartStopParsed) fLastStartStopParsed = startpar - 1;
    fNoCompleteFormat = false;
}

void TParagraphsList::MarkUnformatted() {
    ForEachFrom(0, [](ParInfo& par) { par.ParState.Exclude(kppFormatted); });
    fUpdateStartPar = 0;
    fUpdateStopPar = Count() - 1;
}

// The result is one span, so gaps are included: 3..5 joined with 10..12 becomes 3..12.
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
    // A paragraph finished out of order leaves the range alone and will be visited again.
    if (ParNb != fUpdateStartPar) return;
    ++fUpdateStartPar;
    if (!HasPending()) ClearPending();
}

void TParagraphsList::CleanUp() {
    // Records are released while they still count, and before the load buffers that some of their
    // text points into are dropped.
    ForEachFrom(0, [](ParInfo& par) { ReleasePar(&par); });
    fTextLen = 0;
    fVisibleLineCount = 0;
    fTrueLineCount = 0;
    SetCount(0);
    SetCapacity(4);
    fBufferList.clear();
    fBlockTotals.clear();
    // Has to follow SetCount(0), because the empty range takes its start from the count.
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
    // With +3 pending from 10, an edit of +2 at 15 has settled 10..14 and leaves +5 pending from
    // 15. At 6 instead, records 6..9 were lowered by 3, so the +5 now pending from 6 gives them a
    // net +2.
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
    // An end without a begin is ignored, and an inner end only lowers the depth.
    if (fBatchDepth == 0 || --fBatchDepth > 0) return;
    // Must run while fBatching is still set, since SettleOffsets does nothing otherwise.
    SettleOffsets(Count() - 1);
    fBatching = false;
}

void TParagraphsList::SettleOffsets(std::int32_t p) {
    if (!fBatching) return;
    const std::int32_t to = std::min(p + 1, Count());
    if (to <= fBatchFrom) return;
    ShiftRange(fBatchFrom, to, fBatchOffset, fBatchLines);
    // The pending amounts stay as they are, because the records from here on still lack them.
    fBatchFrom = to;
}

void TParagraphsList::ParagraphsMoved(std::int32_t AfterPar, std::int32_t Change) {
    // Keeps the boundary on the same record: with fBatchFrom at 10, two paragraphs added after 4
    // move it to 12.
    if (fBatching && fBatchFrom > AfterPar) fBatchFrom += Change;
}

TParagraphsList::TBlockTotals TParagraphsList::BlockTotals(std::int32_t Block) const {
    return Block >= 0 && static_cast<std::size_t>(Block) < fBlockTotals.size() ? fBlockTotals[static_cast<std::size_t>(Block)]
                                                                              : TBlockTotals{};
}

void TParagraphsList::AddHiddenLines(std::int32_t ParNb, std::int32_t Change) {
    if (Change == 0) return;
    const auto block = static_cast<std::size_t>(ParNb / kParsPerBlock);
    if (block >= fBlockTotals.size()) fBlockTotals.resize(block + 1);
    fBlockTotals[block].HiddenLines += Change;
}

// The order matters: the array grows before records move into the new places, hidden lines are
// counted while records are still in their old ones, and the array shrinks only after the tail has
// moved down.
void TParagraphsList::MoveRecords(std::int32_t From, std::int32_t Change) {
    const std::int32_t count = Count();
    if (Change > 0) SetCount(count + Change);
    MoveHiddenLines(From, Change);
    MoveElements(From, From + Change, count - From);
    if (Change < 0) SetCount(count + Change);
    ParagraphsMoved(From - 1, Change);
}

void TParagraphsList::MoveHiddenLines(std::int32_t From, std::int32_t Change) {
    // MoveRecords has already grown the count for a positive Change but not yet lowered it for a
    // negative one.
    const std::int32_t end = Count() - std::max(Change, 0);  // the records' count before the move
    const auto blocks = static_cast<std::size_t>((end - 1) / kParsPerBlock + 1);
    const auto first = std::min(fBlockTotals.size(), static_cast<std::size_t>(From / kParsPerBlock));
    const bool anyHidden = std::any_of(fBlockTotals.begin() + static_cast<std::ptrdiff_t>(first), fBlockTotals.end(),
                                       [](const TBlockTotals& t) { return t.HiddenLines != 0; });
    if (Change == 0 || !anyHidden) return;
    // A record changes blocks when its slot lies within Change of its block's edge: only those
    // are looked at, unless the move is by a block or more.
    const bool near = std::abs(Change) < kParsPerBlock;
    for (std::int32_t block = From / kParsPerBlock; static_cast<std::size_t>(block) < blocks; ++block) {
        std::int32_t lo = std::max(From, block * kParsPerBlock);
        std::int32_t hi = std::min(end, (block + 1) * kParsPerBlock);
        // Moving up by 3, only slots 1817..1819 of block 0 cross into block 1.
        if (near && Change > 0) lo = std::max(lo, (block + 1) * kParsPerBlock - Change);
        // Moving down by 3, only slots 1820..1822 of block 1 cross into block 0.
        if (near && Change < 0) hi = std::min(hi, block * kParsPerBlock - Change);
        for (std::int32_t i = lo; i < hi; ++i) {
            const std::int32_t hidden = ParHiddenLines(ParPtr(i));
            if (hidden == 0 || (i + Change) / kParsPerBlock == block) continue;
            AddHiddenLines(i, -hidden);
            AddHiddenLines(i + Change, hidden);
        }
    }
    // Drops totals of blocks that no longer exist after the move.
    fBlockTotals.resize(std::min(fBlockTotals.size(), static_cast<std::size_t>((end + Change - 1) / kParsPerBlock + 1)));
}

// StartLine counts visible lines only, so the hidden lines of all earlier paragraphs are added.
// For paragraph 2000 that is the total of block 0 plus a walk over records 1820..1999.
std::int32_t TParagraphsList::TrueStartLine(std::int32_t ParNb) const {
    const std::int32_t block = ParNb / kParsPerBlock;
    std::int64_t hidden = 0;
    for (std::int32_t b = 0; b < block; ++b) hidden += BlockTotals(b).HiddenLines;
    for (std::int32_t p = block * kParsPerBlock; p < ParNb; ++p) hidden += ParHiddenLines(ParPtr(p));
    return static_cast<std::int32_t>(StartLineOf(ParNb) + hidden);
}

std::int32_t TParagraphsList::ParOfTrueLine(std::int32_t Line, std::int32_t& FirstLine) const {
    // The last block that starts at or before the line, then the paragraph in it.
    const std::int32_t blocks = (Count() - 1) / kParsPerBlock + 1;
    std::int64_t hidden = 0;
    std::int32_t block = 0;
    for (; block + 1 < blocks; ++block) {
        const std::int64_t next = hidden + BlockTotals(block).HiddenLines;
        if (StartLineOf((block + 1) * kParsPerBlock) + next > Line) break;
        hidden = next;
    }
    std::int32_t p = block * kParsPerBlock;
    const std::int32_t last = std::min(Count(), p + kParsPerBlock) - 1;
    for (; p < last; ++p) {
        const std::int64_t next = hidden + ParHiddenLines(ParPtr(p));
        if (StartLineOf(p + 1) + next > Line) break;
        hidden = next;
    }
    FirstLine = static_cast<std::int32_t>(StartLineOf(p) + hidden);
    return p;
}

void TParagraphsList::CheckLengthChange(std::int64_t lengthChange) const {
    // The sum is formed in 64 bits, as it could overflow 32. Reaching kMaxTextLength exactly is
    // still accepted.
    if (std::int64_t{fTextLen} + lengthChange > kMaxTextLength) RaiseTextTooLong();
}

}  // namespace kesto
