/*
 * Keeps undo records in one deque that fLevel divides: those below it can be undone, those from it
 * on redone, and recording a new edit drops the latter. Neighbouring records with the same nonzero
 * group form one step. Trimming goes through Delete, which keeps fLevel, fTotalSize (the sum of
 * the capacities, in char16_t units) and fCutGroup (the group of the record last deleted from the
 * front) up to date. Loading replaces the whole history or, when it fails, leaves it empty.
 */
#include "control/UndoHistory.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "platform/ByteOrder.h"
#include "platform/Exceptions.h"

namespace kesto {

namespace {

constexpr std::int32_t kMaxLevelLimit = 134217727;

std::int32_t CapacityFor(std::u16string_view Replaced) {
    // Compared before the cast, so that neither the cast nor the sum can overflow.
    if (Replaced.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() - TUndoRecord::kOverhead))
        RaiseTextTooLong();
    return static_cast<std::int32_t>(Replaced.size()) + TUndoRecord::kOverhead;
}

[[noreturn]] void RaiseDamaged(const std::string& What) { throw EReadError("Undo data damaged: " + What); }

[[noreturn]] void RaiseEndsEarly() { RaiseDamaged("the stream ends early"); }

// Reads no further than the bytes the stream really holds, so that no size read from it is
// trusted before it is checked against them.
class TBoundedReader {
public:
    explicit TBoundedReader(TStream& Stream) : fStream(Stream), fLeft(Stream.Size() - Stream.Position()) {}

    std::int64_t Left() const { return fLeft; }

    void Read(void* Buffer, std::int64_t Count) {
        if (Count > fLeft) RaiseEndsEarly();
        fStream.ReadBuffer(Buffer, Count);
        fLeft -= Count;
    }

    std::int32_t ReadInt32() {
        std::uint8_t bytes[4];
        Read(bytes, 4);
        return static_cast<std::int32_t>(GetLE32(bytes));
    }

private:
    TStream& fStream;
    std::int64_t fLeft;
};

}  // namespace

// TUndoRecord

TUndoRecord::TUndoRecord(std::int32_t Start, std::int32_t Stop, std::int32_t Group, std::u16string_view Replaced)
    : fCapacity(CapacityFor(Replaced)) {
    fUnits = std::make_unique<char16_t[]>(static_cast<std::size_t>(fCapacity));  // reserved units and terminator zero
    SetStart(Start);
    SetStop(Stop);
    SetGroup(Group);
    std::copy(Replaced.begin(), Replaced.end(), fUnits.get() + kTextAt);
}

// TUndoHistory

void TUndoHistory::SetLevel(std::int32_t v) {
    // The level is a boundary between records, not an index, so Count() itself is allowed.
    if (v < 0 || v > Count()) RaiseListIndexError();
    fLevel = v;
}

const TUndoRecord& TUndoHistory::At(std::int32_t i) const {
    if (i < 0 || i >= Count()) RaiseListIndexError();
    return fRecords[static_cast<std::size_t>(i)];
}

void TUndoHistory::ReplaceAt(std::int32_t i, TUndoRecord rec) {
    if (i < 0 || i >= Count()) RaiseListIndexError();
    TUndoRecord& old = fRecords[static_cast<std::size_t>(i)];
    fTotalSize += rec.Capacity() - old.Capacity();
    old = std::move(rec);
}

void TUndoHistory::Delete(std::int32_t i) {
    if (i < 0 || i >= Count()) RaiseListIndexError();
    const auto at = fRecords.begin() + i;
    // Remembered for IsIncomplete: records of this group that are now at the front have lost part
    // of their step.
    if (i == 0) fCutGroup = at->Group();
    fTotalSize -= at->Capacity();
    fRecords.erase(at);
    // Deleting record 1 at level 3 gives level 2; deleting record 3 leaves the level alone.
    if (i < fLevel) --fLevel;
}

void TUndoHistory::Clear() {
    fRecords.clear();
    fLevel = 0;
    fTotalSize = 0;
    fCutGroup = 0;
}

// With groups 4, 4, 4, 5, deleting the first record makes the two remaining 4s incomplete. The
// walk back to index 0 keeps a later, separate run with the same group from counting as cut.
bool TUndoHistory::IsIncomplete(std::int32_t i) const {
    const std::int32_t group = At(i).Group();
    if (group == 0 || group != fCutGroup) return false;
    while (i > 0 && At(i - 1).Group() == group) --i;
    return i == 0;
}

void TUndoHistory::SetMaxLevel(std::int32_t v) {
    if (v > kMaxLevelLimit) throw EListError(SUndoSetTooHigh);
    if (v >= 0) {
        // Redo records go first, undo records only when they alone exceed v. With 10 records at
        // level 6, a limit of 4 drops four from the end, then two from the front; a limit of 8
        // drops just the last two. A negative v sets no limit.
        const std::int32_t keep = std::max(fLevel, v);
        while (Count() > keep) Delete(Count() - 1);
        while (v < fLevel) Delete(0);
    }
    fMaxLevel = v;
}

void TUndoHistory::SetMaxSpace(std::int32_t v) {
    if (v > 0) TrimToSpace(v);
    fMaxSpace = v;
}

// Finds the first record of the step that ends just below fLevel; a record of group 0 is a step
// alone. Groups 1, 2, 2 at level 3 give index 1.
std::int32_t TUndoHistory::NewestStepStart() const {
    std::int32_t i = fLevel - 1;
    if (i <= 0) return 0;
    const std::int32_t group = At(i).Group();
    while (group != 0 && i > 0 && At(i - 1).Group() == group) --i;
    return i;
}

void TUndoHistory::TrimToSpace(std::int64_t Limit) {
    while (fTotalSize > Limit && Count() > fLevel) Delete(Count() - 1);
    // The newest step stays whatever its size: a large deletion must always be undoable.
    while (fTotalSize > Limit && NewestStepStart() > 0) Delete(0);
}

void TUndoHistory::RecordEdit(std::int32_t SelStart, std::u16string_view Selected, std::int32_t CaretPos,
                              std::int32_t Group, std::int32_t Stop) {
    if (fMaxLevel == 0) return;
    while (Count() > fLevel) Delete(Count() - 1);

    // An edit extends the last record when it replaces nothing and goes on where that one stopped,
    // in the same group: a record 5..8 and one character typed at 8 become 5..9. A record with
    // Start equal to Stop is not extended. Redo records are gone by now, so the last record is the
    // one just below fLevel.
    const bool extend = [&] {
        if (!Selected.empty() || fLevel == 0 || Break) return false;
        const TUndoRecord& last = fRecords.back();
        return CaretPos == last.Stop() && last.Stop() != last.Start() && Group == last.Group();
    }();
    // Break holds for one edit only.
    Break = false;
    if (extend) {
        fRecords.back().SetStop(Stop);
        return;
    }

    TUndoRecord rec(SelStart, Stop, Group, Selected);
    if (fMaxLevel > 0)
        while (Count() >= fMaxLevel) Delete(0);
    fTotalSize += rec.Capacity();
    fRecords.push_back(std::move(rec));
    ++fLevel;
    // Trimming follows the push, so that the new record counts as part of the newest step and
    // stays.
    if (fMaxSpace > 0) TrimToSpace(fMaxSpace);
}

std::int32_t TUndoHistory::MaxGroup() const {
    std::int32_t result = 0;
    for (const TUndoRecord& rec : fRecords) result = std::max(result, rec.Group());
    return result;
}

void TUndoHistory::MovePositions(std::int32_t i, const std::function<std::int32_t(std::int32_t)>& Move) {
    if (i < 0 || i >= Count()) RaiseListIndexError();
    TUndoRecord& rec = fRecords[static_cast<std::size_t>(i)];
    rec.SetStart(Move(rec.Start()));
    rec.SetStop(Move(rec.Stop()));
}

// Numbers the runs of equal groups from 1 on and answers the last number: 7, 7, 0, 7, 9 becomes 1,
// 1, 0, 2, 3. Group 0 stays 0 and separates the runs around it.
std::int32_t TUndoHistory::RenumberGroups() {
    // Read before the loop overwrites the old ids.
    const bool firstCut = !fRecords.empty() && fCutGroup != 0 && fRecords.front().Group() == fCutGroup;
    std::int32_t last = 0;
    std::int32_t previous = 0;  // the old id of the run being renumbered
    for (TUndoRecord& rec : fRecords) {
        const std::int32_t group = rec.Group();
        if (group == 0) {
            previous = 0;
            continue;
        }
        if (group != previous) ++last;
        previous = group;
        rec.SetGroup(last);
    }
    // The oldest step stays marked as cut when it was.
    fCutGroup = firstCut ? 1 : 0;
    return last;
}

void TUndoHistory::SaveToStream(TStream& Stream) const {
    // Level and count, then for each record its capacity and all its units, little-endian; the
    // limits and fCutGroup are not stored.
    std::uint8_t head[8];
    PutLE32(head, static_cast<std::uint32_t>(fLevel));
    PutLE32(head + 4, static_cast<std::uint32_t>(Count()));
    Stream.WriteBuffer(head, sizeof head);

    std::vector<std::uint8_t> bytes;
    for (const TUndoRecord& rec : fRecords) {
        const auto capacity = static_cast<std::size_t>(rec.Capacity());
        bytes.resize(4 + 2 * capacity);
        PutLE32(bytes.data(), static_cast<std::uint32_t>(capacity));
        for (std::size_t k = 0; k < capacity; ++k) PutLE16(bytes.data() + 4 + 2 * k, rec.fUnits[k]);
        Stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    }
}

void TUndoHistory::LoadFromStream(TStream& Stream) {
    try {
        ReadHistory(Stream);
    } catch (...) {
        Clear();
        throw;
    }
}

void TUndoHistory::ReadHistory(TStream& Stream) {
    TBoundedReader in(Stream);
    const std::int32_t level = in.ReadInt32();
    const std::int32_t count = in.ReadInt32();
    if (count < 0) RaiseDamaged("negative record count " + std::to_string(count));
    if (level < 0 || level > count)
        RaiseDamaged("level " + std::to_string(level) + " outside 0.." + std::to_string(count));
    // Each record takes at least its capacity field and the units around an empty text.
    constexpr std::int64_t kMinRecordBytes = 4 + 2 * TUndoRecord::kOverhead;
    if (count > in.Left() / kMinRecordBytes) RaiseEndsEarly();

    std::deque<TUndoRecord> records;
    std::int64_t total = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const auto damaged = [i](const std::string& What) { RaiseDamaged("record " + std::to_string(i) + " " + What); };
        const std::int32_t capacity = in.ReadInt32();
        if (capacity < TUndoRecord::kOverhead)
            damaged("has capacity " + std::to_string(capacity) + ", less than " + std::to_string(TUndoRecord::kOverhead));
        // In 64 bits, since twice a capacity such as 1500000000 does not fit in 32. The size is
        // checked before memory is taken for it.
        const std::int64_t size = 2 * std::int64_t{capacity};
        if (size > in.Left()) RaiseEndsEarly();

        auto units = std::make_unique_for_overwrite<char16_t[]>(static_cast<std::size_t>(capacity));
        in.Read(units.get(), size);
        // The bytes arrived in stream order; turn each pair into its unit whatever the host.
        const auto* raw = reinterpret_cast<const std::uint8_t*>(units.get());
        // Done in place: unit k is written over just the two bytes it was read from.
        for (std::int32_t k = 0; k < capacity; ++k) units[k] = GetLE16(raw + 2 * k);

        TUndoRecord rec(std::move(units), capacity);
        if (rec.fUnits[capacity - 1] != 0) damaged("has no terminator");
        if (rec.Start() < 0) damaged("starts at " + std::to_string(rec.Start()));
        if (rec.Stop() < rec.Start())
            damaged("stops at " + std::to_string(rec.Stop()) + ", before its start " + std::to_string(rec.Start()));
        std::fill(rec.fUnits.get() + TUndoRecord::kReservedAt, rec.fUnits.get() + TUndoRecord::kTextAt, u'\0');
        total += capacity;
        records.push_back(std::move(rec));
    }

    // Taken over only after each record has passed its checks. No step counts as cut, as the
    // stream does not say.
    fRecords = std::move(records);
    fLevel = level;
    fTotalSize = total;
    fCutGroup = 0;
}

}  // namespace kesto
