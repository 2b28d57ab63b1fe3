#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/Streams.h"

namespace kesto {

// One step of the history: where a replacement began, where its new text ended, its group,
// and the text it replaced. The record is a single buffer of code units laid out as it is
// streamed: Start, Stop and Group as two units each (low half first), six reserved zero
// units, the replaced text (paragraph ends as CR LF) and a zero unit.
class TUndoRecord {
public:
    TUndoRecord(std::int32_t Start, std::int32_t Stop, std::int32_t Group, std::u16string_view Replaced);

    std::int32_t Start() const { return GetInt(kStartAt); }
    void SetStart(std::int32_t v) { PutInt(kStartAt, v); }
    std::int32_t Stop() const { return GetInt(kStopAt); }
    void SetStop(std::int32_t v) { PutInt(kStopAt, v); }
    std::int32_t Group() const { return GetInt(kGroupAt); }
    void SetGroup(std::int32_t v) { PutInt(kGroupAt, v); }

    std::u16string_view Text() const { return {fUnits.get() + kTextAt, static_cast<std::size_t>(fCapacity - kOverhead)}; }
    // In code units: the replaced length plus the header and the terminator.
    std::int32_t Capacity() const { return fCapacity; }

    // Header and terminator units around the text.
    static constexpr std::int32_t kOverhead = 13;

private:
    friend class TUndoHistory;

    static constexpr std::int32_t kStartAt = 0;
    static constexpr std::int32_t kStopAt = 2;
    static constexpr std::int32_t kGroupAt = 4;
    static constexpr std::int32_t kReservedAt = 6;
    static constexpr std::int32_t kTextAt = 12;

    TUndoRecord(std::unique_ptr<char16_t[]> Units, std::int32_t Capacity)
        : fUnits(std::move(Units)), fCapacity(Capacity) {}

    std::int32_t GetInt(std::int32_t At) const {
        return static_cast<std::int32_t>(std::uint32_t{fUnits[At]} | (std::uint32_t{fUnits[At + 1]} << 16));
    }
    void PutInt(std::int32_t At, std::int32_t v) {
        fUnits[At] = static_cast<char16_t>(static_cast<std::uint32_t>(v));
        fUnits[At + 1] = static_cast<char16_t>(static_cast<std::uint32_t>(v) >> 16);
    }

    std::unique_ptr<char16_t[]> fUnits;
    std::int32_t fCapacity;
};

// The linear history of text replacements, oldest first, bounded in records and in code units.
class TUndoHistory {
public:
    std::int32_t Count() const { return static_cast<std::int32_t>(fRecords.size()); }
    // Records [0, Level) can be undone, [Level, Count) redone.
    std::int32_t Level() const { return fLevel; }
    void SetLevel(std::int32_t v);
    // The sum of the records' capacities.
    std::int64_t TotalSize() const { return fTotalSize; }
    const TUndoRecord& At(std::int32_t i) const;
    void ReplaceAt(std::int32_t i, TUndoRecord rec);
    // Lowers the level when an undoable record goes.
    void Delete(std::int32_t i);
    void Clear();

    // 0 keeps no history; negative sets no limit on the count.
    std::int32_t MaxLevel() const { return fMaxLevel; }
    // Above 134217727 raises "Undo set too high" and keeps the limit.
    void SetMaxLevel(std::int32_t v);
    // In code units, as the sum of capacities; 0 or negative sets no limit.
    std::int32_t MaxSpace() const { return fMaxSpace; }
    void SetMaxSpace(std::int32_t v);

    // The next edit starts a new record instead of extending the last.
    bool Break = false;

    // Records an edit that has succeeded. Before it the selection began at SelStart and held
    // Selected, and the caret stood at CaretPos; the new text ends at Stop. Typing on at the
    // end of what the last record inserted, in the same group, extends that record.
    void RecordEdit(std::int32_t SelStart, std::u16string_view Selected, std::int32_t CaretPos, std::int32_t Group,
                    std::int32_t Stop);

    // Record i belongs to a group whose oldest records the limits dropped: undoing the rest
    // would leave half of one step undone, so it cannot be undone any more.
    bool IsIncomplete(std::int32_t i) const;

    // The largest group id held, 0 when none.
    std::int32_t MaxGroup() const;
    // Replaces record i's start and stop p by Move(p); Move must keep their order.
    void MovePositions(std::int32_t i, const std::function<std::int32_t(std::int32_t)>& Move);
    // Gives the groups the ids 1, 2, ... in order, so that ids never run out; neighbouring
    // records stay together or apart as before. Answers the last id given.
    std::int32_t RenumberGroups();

    // Level, count, then each record's capacity and units, all little-endian.
    void SaveToStream(TStream& Stream) const;
    // Reads what SaveToStream wrote, replacing the history once the whole stream has been read.
    // Damaged data raises EReadError saying what is wrong and leaves the history empty: the caller
    // asked for a different history, and a half-read one must never replay.
    void LoadFromStream(TStream& Stream);

private:
    void ReadHistory(TStream& Stream);
    // The first record of the newest undoable step (its group), 0 when there is none.
    std::int32_t NewestStepStart() const;
    // Drops redo records from the newest, then the oldest, until the total fits in Limit;
    // the newest undoable step always stays.
    void TrimToSpace(std::int64_t Limit);

    // At the count limit every new record pushes out the oldest, so both ends are cheap.
    std::deque<TUndoRecord> fRecords;
    std::int32_t fLevel = 0;
    std::int64_t fTotalSize = 0;
    std::int32_t fMaxLevel = 65536;
    std::int32_t fMaxSpace = 4194304;
    std::int32_t fCutGroup = 0;  // the group of the oldest record dropped last
};

}  // namespace kesto
