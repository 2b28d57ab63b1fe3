// The undo history on its own: which edits merge, the two limits, and the stream form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "control/UndoHistory.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"
#include "platform/Utf16.h"

namespace kesto {
namespace {

// Drives an undo history through recording, level changes, limits and streaming, and compares it
// with value lists. Records copies a history into comparable values, and ExpectConsistent checks
// level, capacities and total against each other. The fixed cases spell out merging and trimming,
// while the random test feeds the same operations to a history and to a plain model and compares
// both after each step. The stream tests pin the exact bytes, then round trips, then the messages
// for damaged input. Level splits the records: those below it can be undone, those from it on are
// redo records.
struct TRec {
    std::int32_t Start, Stop, Group;
    std::u16string Text;
    bool operator==(const TRec&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TRec& r) {
    return os << "{" << r.Start << ", " << r.Stop << ", " << r.Group << ", \"" << ToUtf8(r.Text) << "\"}";
}

// Copies records below and above the level alike, so a comparison also sees redo records. The
// texts become owned strings, so the result stays valid when the history changes afterwards.
std::vector<TRec> Records(const TUndoHistory& h) {
    std::vector<TRec> result;
    for (std::int32_t i = 0; i < h.Count(); ++i) {
        const TUndoRecord& r = h.At(i);
        result.push_back({r.Start(), r.Stop(), r.Group(), std::u16string(r.Text())});
    }
    return result;
}

// The level and total agree with the records.
void ExpectConsistent(const TUndoHistory& h) {
    // A failed ASSERT leaves only this helper, not the test that called it. Callers that must stop
    // at once wrap the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_GE(h.Level(), 0);
    ASSERT_LE(h.Level(), h.Count());
    std::int64_t total = 0;
    for (std::int32_t i = 0; i < h.Count(); ++i) {
        const TUndoRecord& r = h.At(i);
        // A capacity is the text length in UTF-16 units plus 13, so an empty record still counts
        // 13 towards the space limit. The streamed index names the failing record.
        ASSERT_EQ(r.Capacity(), static_cast<std::int32_t>(r.Text().size()) + 13) << i;
        total += r.Capacity();
    }
    ASSERT_EQ(h.TotalSize(), total);
}

std::vector<std::uint8_t> Saved(const TUndoHistory& h) {
    TMemoryStream s;
    h.SaveToStream(s);
    // The two pointers select the range constructor of the vector, so the bytes are copied out
    // before the stream goes away.
    return {s.Memory(), s.Memory() + s.Size()};
}

// Does not clear the history first, so a caller can load over existing records and see what
// becomes of them.
void Load(TUndoHistory& h, const std::vector<std::uint8_t>& bytes) {
    TPointerStream s(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    h.LoadFromStream(s);
}

// The first five fields follow the argument order of RecordEdit. BreakBefore is no argument: Apply
// turns it into the Break flag before recording.
struct TEdit {
    std::int32_t SelStart;
    std::u16string Selected;
    std::int32_t Caret, Group, Stop;
    bool BreakBefore = false;
};

void Apply(TUndoHistory& h, const TEdit& e) {
    // Only raises the flag. A Break still pending from earlier, say while the count limit was 0,
    // must survive an edit that asks for none.
    if (e.BreakBefore) h.Break = true;
    h.RecordEdit(e.SelStart, e.Selected, e.Caret, e.Group, e.Stop);
}

// An edit extends the last record when nothing was selected, no break is pending, the group is the
// same, the caret stands at the record's stop, and that record is not empty in extent. In the
// selection case "hello" gives record 3..4; the next caret, 4, equals that stop, so the record
// becomes 3..5 and keeps its text. After the deletion, start and stop are both 2, so typing at 2
// opens a second record.
TEST(UndoHistory, WhichEditsMerge) {
    struct TCase {
        const char* Name;
        std::vector<TEdit> Edits;
        std::vector<TRec> Expected;
    };
    const TCase cases[] = {
        {"typing one record", {{0, u"", 0, 0, 1}, {1, u"", 1, 0, 2}, {2, u"", 2, 0, 3}}, {{0, 3, 0, u""}}},
        {"a break splits it, once",
         {{0, u"", 0, 0, 1}, {1, u"", 1, 0, 2, true}, {2, u"", 2, 0, 3}},
         {{0, 1, 0, u""}, {1, 3, 0, u""}}},
        {"typing over a selection keeps it, typing on extends",
         {{0, u"", 0, 0, 1}, {3, u"hello", 8, 0, 4}, {4, u"", 4, 0, 5}},
         {{0, 1, 0, u""}, {3, 5, 0, u"hello"}}},
        {"groups never merge",
         {{0, u"", 0, 1, 1}, {1, u"", 1, 2, 2}, {2, u"", 2, 2, 3}, {3, u"", 3, 0, 4}},
         {{0, 1, 1, u""}, {1, 3, 2, u""}, {3, 4, 0, u""}}},
        {"the caret moved away", {{0, u"", 0, 0, 1}, {5, u"", 5, 0, 6}}, {{0, 1, 0, u""}, {5, 6, 0, u""}}},
        {"typing after a deletion is new", {{2, u"ab", 4, 0, 2}, {2, u"", 2, 0, 3}}, {{2, 2, 0, u"ab"}, {2, 3, 0, u""}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TUndoHistory h;
        for (const TEdit& e : c.Edits) Apply(h, e);
        EXPECT_EQ(Records(h), c.Expected);
        EXPECT_EQ(h.Level(), h.Count());
        // Recording consumes the break, which is why the third edit of the break case merges
        // again: 1..2 grows to 1..3.
        EXPECT_FALSE(h.Break);
        ExpectConsistent(h);
    }
}

TEST(UndoHistory, ANewEditDropsTheRedoRecords) {
    TUndoHistory h;
    for (const TEdit& e : {TEdit{0, u"", 0, 0, 1}, TEdit{1, u"", 1, 0, 2}, TEdit{9, u"xy", 11, 0, 10}})
        Apply(h, e);
    // The first two edits merged into 0..2, so level 1 keeps that record undoable and turns 9..10
    // into a redo record.
    h.SetLevel(1);
    // Typing on where the first record ended extends it once the redo record is gone.
    h.RecordEdit(2, u"", 2, 0, 3);
    EXPECT_EQ(Records(h), (std::vector<TRec>{{0, 3, 0, u""}}));
    EXPECT_EQ(h.Level(), 1);
    // With level 0 there is no undoable record to extend. The old one, though it stops at 3, is
    // dropped as redo and the edit starts its own record 2..3.
    h.SetLevel(0);
    h.RecordEdit(2, u"", 2, 0, 3);
    EXPECT_EQ(Records(h), (std::vector<TRec>{{2, 3, 0, u""}}));
    ExpectConsistent(h);
    EXPECT_EQ(h.MaxGroup(), 0);
    h.RecordEdit(0, u"", 0, 4, 1);
    EXPECT_EQ(h.MaxGroup(), 4);
}

// Five separate edits at 0, 10, .. 40, each replacing i units.
TUndoHistory FiveRecords() {
    TUndoHistory h;
    // Record i has stop 10 * i + 1 and i units of text, giving capacities 13, 14, 15, 16 and 17.
    // Only the first has no selection, and it has no predecessor, so nothing merges.
    for (std::int32_t i = 0; i < 5; ++i) h.RecordEdit(10 * i, std::u16string(i, u'a' + i), 10 * i + i, 0, 10 * i + 1);
    return h;
}

std::vector<std::int32_t> Starts(const TUndoHistory& h) {
    std::vector<std::int32_t> result;
    for (const TRec& r : Records(h)) result.push_back(r.Start);
    return result;
}

TEST(UndoHistory, CountLimit) {
    TUndoHistory h;
    h.SetMaxLevel(2);
    // Each caret lies 9 units past the previous stop, so the edits stay separate and the limit of
    // 2 leaves the last two.
    for (std::int32_t i = 0; i < 5; ++i) h.RecordEdit(10 * i, u"", 10 * i, 0, 10 * i + 1);
    EXPECT_EQ(Starts(h), (std::vector<std::int32_t>{30, 40}));
    EXPECT_EQ(h.Level(), 2);
    ExpectConsistent(h);

    try {
        // One above the largest accepted value. The refusal must leave the previous limit of 2 in
        // force, and 134217727 must then pass without dropping records.
        h.SetMaxLevel(134217728);
        ADD_FAILURE() << "no exception";
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), "Undo set too high");
    }
    EXPECT_EQ(h.MaxLevel(), 2);
    h.SetMaxLevel(134217727);
    EXPECT_EQ(h.Count(), 2);

    // Lowering the limit takes redo records from the newest, then undo records from the oldest.
    h = FiveRecords();
    h.SetLevel(3);
    // Level 3 with five records means two redo records. A limit of 4 costs only the newest of
    // them. The later limit of 1 first drops the remaining redo record, then the two oldest undo
    // records, leaving the one at 20.
    h.SetMaxLevel(4);
    EXPECT_EQ(Starts(h), (std::vector<std::int32_t>{0, 10, 20, 30}));
    EXPECT_EQ(h.Level(), 3);
    h.SetMaxLevel(1);
    EXPECT_EQ(Starts(h), (std::vector<std::int32_t>{20}));
    EXPECT_EQ(h.Level(), 1);
    ExpectConsistent(h);

    h.SetMaxLevel(0);
    EXPECT_EQ(h.Count(), 0);
    h.Break = true;
    h.RecordEdit(0, u"ab", 2, 0, 1);
    EXPECT_EQ(h.Count(), 0);
    EXPECT_EQ(h.TotalSize(), 0);
    EXPECT_TRUE(h.Break);  // nothing was recorded, so nothing was consumed

    // A negative limit means no count limit. The carets at 2 * i miss the previous stop 2 * i - 1
    // by one, so all 300 edits stay separate.
    h.SetMaxLevel(-1);
    for (std::int32_t i = 0; i < 300; ++i) h.RecordEdit(2 * i, u"", 2 * i, 0, 2 * i + 1);
    EXPECT_EQ(h.Count(), 300);
}

TEST(UndoHistory, SpaceLimit) {
    // Capacities 13 .. 17, total 75, two redo records.
    TUndoHistory h = FiveRecords();
    ASSERT_EQ(h.TotalSize(), 75);
    h.SetLevel(3);
    // 75 exceeds 45, so the redo records go from the end: 75 - 17 = 58, then 58 - 16 = 42, which
    // fits. The level is untouched because no undoable record was removed.
    h.SetMaxSpace(45);
    EXPECT_EQ(Starts(h), (std::vector<std::int32_t>{0, 10, 20}));  // 16 and 17 go, though the oldest is smaller
    EXPECT_EQ(h.Level(), 3);
    // No redo record is left, so the oldest go: 42 - 13 = 29 is still over 28, and 29 - 14 = 15
    // fits. The level falls with them from 3 to 1.
    h.SetMaxSpace(28);
    EXPECT_EQ(Starts(h), (std::vector<std::int32_t>{20}));
    EXPECT_EQ(h.Level(), 1);
    EXPECT_EQ(h.MaxSpace(), 28);
    ExpectConsistent(h);

    // A new record pushes out the oldest; one larger than the limit pushes out all the others
    // and stays, so the newest step can always be undone.
    h.RecordEdit(5, u"abc", 8, 0, 6);
    EXPECT_EQ(Starts(h), (std::vector<std::int32_t>{5}));
    // Capacity 18 + 13 = 31 is over the limit of 28 by itself. The record at 5 goes, yet the new
    // one remains as the newest step.
    h.RecordEdit(0, std::u16string(18, u'x'), 18, 0, 1);
    EXPECT_EQ(Starts(h), (std::vector<std::int32_t>{0}));
    EXPECT_EQ(h.Level(), 1);
    EXPECT_EQ(h.TotalSize(), 31);
    // A step of several records (one group) stays whole; lowering the limit keeps it too.
    h.RecordEdit(40, u"", 40, 7, 41);
    h.RecordEdit(50, std::u16string(10, u'y'), 50, 7, 51);
    h.RecordEdit(60, std::u16string(10, u'z'), 60, 7, 61);
    EXPECT_EQ(Starts(h), (std::vector<std::int32_t>{40, 50, 60}));
    h.SetMaxSpace(1);
    EXPECT_EQ(Starts(h), (std::vector<std::int32_t>{40, 50, 60}));
    EXPECT_FALSE(h.IsIncomplete(2));
    ExpectConsistent(h);

    // Zero switches the space limit off, so the record of 100 + 13 = 113 is added and nothing is
    // removed.
    h.SetMaxSpace(0);
    const std::int64_t before = h.TotalSize();
    h.RecordEdit(0, std::u16string(100, u'x'), 100, 0, 1);
    EXPECT_EQ(h.TotalSize(), before + 113);
}

// The rules written out plainly, on a list of values.
struct TModel {
    // Oldest first. Indexes below Level are undoable, the rest are redo records, so Level must
    // stay within 0 and the size of the list.
    std::vector<TRec> Recs;
    // These must equal the defaults of a new history, since the random test compares both limits
    // from its first step on.
    std::int32_t Level = 0, MaxLevel = 65536, MaxSpace = 4194304;
    bool Break = false;

    std::int64_t Total() const {
        std::int64_t total = 0;
        for (const TRec& r : Recs) total += static_cast<std::int64_t>(r.Text.size()) + 13;
        return total;
    }
    // Takes n records from the front, so n must not exceed the list. Since undoable records come
    // first, the level drops by the same amount, but not below 0.
    void EraseOldest(std::int32_t n) {
        Recs.erase(Recs.begin(), Recs.begin() + n);
        Level = std::max(Level - n, 0);
    }
    void Delete(std::int32_t i) {
        Recs.erase(Recs.begin() + i);
        // Only removing an undoable record moves the boundary. At level 2, deleting index 0 gives
        // level 1, while deleting index 2 leaves it at 2.
        if (i < Level) --Level;
    }
    // Where the newest undoable step (its group) begins.
    std::int32_t NewestStep() const {
        // Walks back while neighbours share a nonzero group. Groups 0, 7, 7, 7 at level 4 give
        // index 1. Group 0 does not join records, so each of those is a step of its own. At level
        // 0 the start of -1 is raised to 0, which tells FitSpace to erase nothing.
        std::int32_t i = Level - 1;
        while (i > 0 && Recs[i].Group != 0 && Recs[i - 1].Group == Recs[i].Group) --i;
        return std::max(i, 0);
    }
    void FitSpace(std::int64_t limit) {
        while (Total() > limit && static_cast<std::int32_t>(Recs.size()) > Level) Recs.pop_back();
        while (Total() > limit && NewestStep() > 0) EraseOldest(1);
    }
    void SetMaxLevel(std::int32_t v) {
        if (v >= 0) {
            // Cuts redo records only: taking the larger of Level and the limit protects the
            // undoable ones, which the next line removes from the old end. With level 3 and limit
            // 1, the list first shrinks to 3, then loses 2 at the front.
            Recs.resize(std::min<std::size_t>(Recs.size(), static_cast<std::size_t>(std::max(Level, v))));
            if (v < Level) EraseOldest(Level - v);
        }
        MaxLevel = v;
    }
    void SetMaxSpace(std::int32_t v) {
        // Zero and negative values store an unlimited setting and leave the records as they are.
        if (v > 0) FitSpace(v);
        MaxSpace = v;
    }
    void Edit(const TEdit& e) {
        // Must come before anything is changed: with a count limit of 0 an edit leaves Break
        // pending.
        if (MaxLevel == 0) return;
        Recs.resize(static_cast<std::size_t>(Level));
        // The flag is taken and cleared even when the edit could not have merged anyway, so a
        // break affects one recorded edit at most.
        const bool breakSet = Break;
        Break = false;
        // The redo records are already gone, so with Level above 0 the last element is the newest
        // undoable record.
        if (e.Selected.empty() && Level > 0 && !breakSet) {
            TRec& last = Recs.back();
            if (e.Caret == last.Stop && last.Stop != last.Start && e.Group == last.Group) {
                // Only the stop moves. The start, text and capacity stay, so neither limit needs
                // checking before the return.
                last.Stop = e.Stop;
                return;
            }
        }
        // Makes room before the push, so the count does not pass the limit. At level 2 with limit
        // 2, 2 - 2 + 1 = 1 record goes.
        if (MaxLevel > 0 && Level >= MaxLevel) EraseOldest(Level - MaxLevel + 1);
        Recs.push_back({e.SelStart, e.Stop, e.Group, e.Selected});
        ++Level;
        // Runs after the push so that the new record counts in the total and belongs to the newest
        // step, which FitSpace keeps.
        if (MaxSpace > 0) FitSpace(MaxSpace);
    }
};

std::u16string RandomText(std::mt19937& rng, std::size_t maxLength) {
    // Includes both line break characters, a zero, a lone high surrogate and 0xFFFF, so texts must
    // be handled as counted units and not as zero-terminated or well-formed strings.
    static const char16_t units[] = {u'a', u'b', u'\r', u'\n', u'\0', u'\u00E9', char16_t{0xD800}, u'\uFFFF'};
    std::u16string text(rng() % (maxLength + 1), u' ');
    for (char16_t& c : text) c = units[rng() % std::size(units)];
    return text;
}

// Mostly typing on, sometimes somewhere else or over a selection, in a few groups.
TEdit RandomEdit(std::mt19937& rng, const TUndoHistory& h) {
    const bool typingOn = h.Level() > 0 && rng() % 3 != 0;
    // Null only at level 0, where typingOn is false, so the uses below are guarded. It points into
    // the history and is used only before the edit is applied.
    const TUndoRecord* last = h.Level() > 0 ? &h.At(h.Level() - 1) : nullptr;
    TEdit e;
    e.Selected = (typingOn || rng() % 2 != 0) ? u"" : RandomText(rng, 6);
    e.SelStart = typingOn ? last->Stop() : static_cast<std::int32_t>(rng() % 40);
    // The caret may stand at either end of the selection. With nothing selected both are the
    // start, which when typing on is the last record's stop.
    e.Caret = e.SelStart + (rng() % 2 ? static_cast<std::int32_t>(e.Selected.size()) : 0);
    e.Group = typingOn && rng() % 4 != 0 ? last->Group() : static_cast<std::int32_t>(rng() % 3);
    // An extent of 0 is allowed, giving records like those of a deletion, which later typing must
    // not extend.
    e.Stop = e.SelStart + static_cast<std::int32_t>(rng() % 3);
    e.BreakBefore = rng() % 8 == 0;
    return e;
}

TEST(UndoHistory, RandomOperationsFollowThePlainRules) {
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        TUndoHistory h;
        TModel m;
        for (int step = 0; step < 400; ++step) {
            const std::uint32_t op = rng() % 100;
            if (op < 55) {
                const TEdit e = RandomEdit(rng, h);
                // The model's Edit reads its own Break flag and not BreakBefore, so the flag is
                // raised here just as Apply does for the history.
                if (e.BreakBefore) m.Break = true;
                Apply(h, e);
                m.Edit(e);
            } else if (op < 67) {
                const auto v = static_cast<std::int32_t>(rng() % (h.Count() + 1));
                h.SetLevel(v);
                m.Level = v;
            } else if (op < 74) {
                // One time in ten a value that must be refused, otherwise -1 to 8, covering no
                // limit, no records and small limits. On refusal the model is left alone, so the
                // checks below also prove the history's limit did not move.
                const std::int32_t v = rng() % 10 == 0 ? 134217728 : static_cast<std::int32_t>(rng() % 10) - 1;
                if (v > 134217727) {
                    EXPECT_THROW(h.SetMaxLevel(v), EListError);
                } else {
                    h.SetMaxLevel(v);
                    m.SetMaxLevel(v);
                }
            } else if (op < 81) {
                // A third of the values are -1, 0 or 1: no limit twice, and one smaller than any
                // record. The others, 13 to 132, hold a few records.
                const std::int32_t v = rng() % 3 == 0 ? static_cast<std::int32_t>(rng() % 3) - 1
                                                      : 13 + static_cast<std::int32_t>(rng() % 120);
                h.SetMaxSpace(v);
                m.SetMaxSpace(v);
            } else if (op < 88) {
                // An empty list gives no index to pick, and a remainder by 0 would be undefined.
                // Nothing has changed, so skipping the checks loses nothing.
                if (h.Count() == 0) continue;
                const auto i = static_cast<std::int32_t>(rng() % h.Count());
                h.Delete(i);
                m.Delete(i);
            } else if (op < 95) {
                if (h.Count() == 0) continue;
                const auto i = static_cast<std::int32_t>(rng() % h.Count());
                const auto start = static_cast<std::int32_t>(rng() % 9);
                // The braces fix the order of evaluation from left to right, so a seed draws the
                // same sequence with every compiler.
                const TRec r{start, start + static_cast<std::int32_t>(rng() % 5), static_cast<std::int32_t>(rng() % 3),
                             RandomText(rng, 8)};
                // The model just assigns: the level stays, and no limit is applied until a later
                // edit or limit change, so the total may exceed the space limit meanwhile.
                h.ReplaceAt(i, TUndoRecord(r.Start, r.Stop, r.Group, r.Text));
                m.Recs[static_cast<std::size_t>(i)] = r;
            } else if (op < 97) {
                // Only records and level are reset. The comparisons below expect both limits and
                // Break to survive.
                h.Clear();
                m.Recs.clear();
                m.Level = 0;
            } else {
                const std::vector<std::uint8_t> bytes = Saved(h);
                TUndoHistory copy;
                Load(copy, bytes);
                ASSERT_EQ(Records(copy), m.Recs);
                ASSERT_EQ(Saved(copy), bytes);
            }
            ASSERT_NO_FATAL_FAILURE(ExpectConsistent(h));
            ASSERT_EQ(Records(h), m.Recs) << "step " << step << ", op " << op;
            ASSERT_EQ(h.Level(), m.Level);
            ASSERT_EQ(h.TotalSize(), m.Total());
            ASSERT_EQ(h.MaxLevel(), m.MaxLevel);
            ASSERT_EQ(h.MaxSpace(), m.MaxSpace);
            ASSERT_EQ(h.Break, m.Break);
        }
    }
}

TEST(UndoHistory, StreamBytes) {
    TUndoHistory h;
    h.RecordEdit(2, u"", 2, 0, 5);
    // Four units of text give capacity 17, or 0x11 in the stream. Level 1 then makes this a redo
    // record, which must be saved all the same.
    h.RecordEdit(0x12345, u"a\r\n\u20AC", 0x12349, 3, 0x12346);
    h.SetLevel(1);
    const std::vector<std::uint8_t> expected = {
        0x01, 0x00, 0x00, 0x00,  // level
        0x02, 0x00, 0x00, 0x00,  // count
        // capacity 13; start 2, stop 5, group 0; reserved; terminator
        0x0D, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //
        // capacity 17; start 0x12345, stop 0x12346, group 3; reserved; "a" CR LF euro; terminator
        0x11, 0x00, 0x00, 0x00, 0x45, 0x23, 0x01, 0x00, 0x46, 0x23, 0x01, 0x00, 0x03, 0x00, 0x00, 0x00,  //
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //
        0x61, 0x00, 0x0D, 0x00, 0x0A, 0x00, 0xAC, 0x20, 0x00, 0x00,
    };
    EXPECT_EQ(Saved(h), expected);

    TUndoHistory loaded;
    Load(loaded, expected);
    EXPECT_EQ(Records(loaded), (std::vector<TRec>{{2, 5, 0, u""}, {0x12345, 0x12346, 3, u"a\r\n\u20AC"}}));
    EXPECT_EQ(loaded.Level(), 1);
    EXPECT_EQ(loaded.TotalSize(), 30);
    EXPECT_EQ(loaded.MaxGroup(), 3);

    // Reserved bytes are ignored and written back as zero.
    std::vector<std::uint8_t> dirty = expected;
    // Offsets count from the 8 header bytes and the 4 bytes of capacity. Start, stop and group
    // fill 0 to 11, so 12 and 23 are the first and last reserved bytes of record 0.
    dirty[8 + 4 + 12] = 0x7F;
    dirty[8 + 4 + 23] = 0x01;
    Load(loaded, dirty);
    EXPECT_EQ(Saved(loaded), expected);
}

TUndoHistory RandomHistory(std::mt19937& rng) {
    TUndoHistory h;
    for (std::size_t n = 1 + rng() % 8; n > 0; --n) {
        const auto start = static_cast<std::int32_t>(rng() % 100000);
        std::u16string text(rng() % 12, u' ');
        for (char16_t& c : text) c = static_cast<char16_t>(rng());
        // Set before each edit so that none can merge and the history gets exactly as many records
        // as the loop has rounds.
        h.Break = true;
        const std::int32_t group = static_cast<std::int32_t>(rng() % 5) - 2;
        h.RecordEdit(start, text, start, group, start + static_cast<std::int32_t>(rng() % 70000));
    }
    h.SetLevel(static_cast<std::int32_t>(rng() % (h.Count() + 1)));
    return h;
}

TEST(UndoHistory, StreamRoundTrip) {
    for (std::uint32_t seed = 1; seed <= 50; ++seed) {
        std::mt19937 rng(seed);
        const TUndoHistory h = RandomHistory(rng);
        const std::vector<std::uint8_t> bytes = Saved(h);
        TUndoHistory loaded;
        // Gives the load something to replace; a reader that appended would show this record in
        // the comparison.
        loaded.RecordEdit(0, u"old", 3, 0, 1);
        // Read from the middle of a longer stream: what follows the history is left alone.
        TMemoryStream s;
        s.WriteBuffer("head", 4);
        h.SaveToStream(s);
        s.WriteBuffer("tail", 4);
        s.SetPosition(4);
        loaded.LoadFromStream(s);
        EXPECT_EQ(s.Position(), 4 + static_cast<std::int64_t>(bytes.size()));
        EXPECT_EQ(Records(loaded), Records(h));
        EXPECT_EQ(loaded.Level(), h.Level());
        EXPECT_EQ(loaded.TotalSize(), h.TotalSize());
        EXPECT_EQ(Saved(loaded), bytes);
    }
}

// A stream of little-endian numbers and units.
struct TBytes {
    std::vector<std::uint8_t> Data;
    TBytes& Int(std::int32_t v) {
        // The cast to unsigned comes first so that a negative number is written in two's
        // complement: -1 becomes four bytes of 0xFF.
        for (int k = 0; k < 4; ++k) Data.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * k)));
        return *this;
    }
    TBytes& Units(std::u16string_view units) {
        for (char16_t c : units) {
            Data.push_back(static_cast<std::uint8_t>(c));
            Data.push_back(static_cast<std::uint8_t>(c >> 8));
        }
        return *this;
    }
    // A record of capacity 13 + text size, with the given last unit.
    TBytes& Record(std::int32_t start, std::int32_t stop, std::u16string_view text, char16_t last = 0) {
        // Seven numbers: capacity, start, stop, group 0 and three reserved zeros. The text and one
        // closing unit follow; passing a nonzero last builds a record without its terminator.
        Int(13 + static_cast<std::int32_t>(text.size())).Int(start).Int(stop).Int(0).Int(0).Int(0).Int(0);
        return Units(text).Units(std::u16string(1, last));
    }
};

struct TSnapshot {
    std::vector<TRec> Recs;
    std::int32_t Level;
    std::int64_t Total;
    bool operator==(const TSnapshot&) const = default;
};

TSnapshot Snap(const TUndoHistory& h) { return {Records(h), h.Level(), h.TotalSize()}; }

// Loading into a history that already holds something: a refused stream leaves it empty.
std::string LoadError(const std::vector<std::uint8_t>& bytes) {
    TUndoHistory h;
    // Two groups keep these as two records, and level 1 leaves one undoable and one redo record,
    // so a refused load must clear both kinds.
    h.RecordEdit(4, u"kept", 8, 1, 5);
    h.RecordEdit(0, u"", 0, 0, 1);
    h.SetLevel(1);
    const TSnapshot before = Snap(h);
    try {
        Load(h, bytes);
    } catch (const EReadError& e) {
        EXPECT_EQ(Snap(h), (TSnapshot{{}, 0, 0})) << e.Message();
        return e.Message();
    }
    // Catches a load that reports success but keeps the old contents. An empty result means the
    // stream was accepted.
    EXPECT_NE(Snap(h), before);
    return {};
}

TEST(UndoHistory, DamagedStreamsSayWhatIsWrong) {
    const std::int32_t huge = 0x7FFFFFFF;
    struct TCase {
        std::vector<std::uint8_t> Bytes;
        const char* Message;
    };
    // Each stream is built so that one complaint applies first. For capacity 12, the 13 zero units
    // are 26 bytes, just what a record needs after its capacity when the text is empty, so length
    // cannot be blamed. The huge count and capacity have few bytes behind them and must be
    // reported as an early end.
    const TCase cases[] = {
        {TBytes{}.Int(0).Data, "the stream ends early"},
        {TBytes{}.Int(0).Int(-1).Data, "negative record count -1"},
        {TBytes{}.Int(2).Int(1).Record(0, 0, u"").Data, "level 2 outside 0..1"},
        {TBytes{}.Int(-1).Int(0).Data, "level -1 outside 0..0"},
        {TBytes{}.Int(0).Int(huge).Record(0, 0, u"").Data, "the stream ends early"},
        {TBytes{}.Int(0).Int(1).Int(12).Units(std::u16string(13, u'\0')).Data, "record 0 has capacity 12, less than 13"},
        {TBytes{}.Int(0).Int(1).Int(huge).Units(std::u16string(13, u'\0')).Data, "the stream ends early"},
        {TBytes{}.Int(1).Int(2).Record(0, 1, u"").Record(0, 0, u"ab", u'c').Data, "record 1 has no terminator"},
        {TBytes{}.Int(0).Int(1).Record(-3, 1, u"x").Data, "record 0 starts at -3"},
        {TBytes{}.Int(0).Int(1).Record(5, 4, u"x").Data, "record 0 stops at 4, before its start 5"},
    };
    for (const TCase& c : cases) EXPECT_EQ(LoadError(c.Bytes), "Undo data damaged: " + std::string(c.Message));
    EXPECT_EQ(LoadError(TBytes{}.Int(0).Int(0).Data), "");
}

// Every cut of a valid stream fails the same way; random damage either loads a consistent
// history or fails leaving the old one.
TEST(UndoHistory, FuzzedStreams) {
    std::mt19937 rng(11);
    const std::vector<std::uint8_t> valid = Saved(RandomHistory(rng));
    for (std::size_t size = 0; size < valid.size(); ++size)
        ASSERT_EQ(LoadError({valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(size)}),
                  "Undo data damaged: the stream ends early")
            << size;

    int loaded = 0, refused = 0;
    for (int round = 0; round < 4000; ++round) {
        std::vector<std::uint8_t> bytes;
        // Every fourth round is built from scratch, the others start from a fresh copy of the
        // valid bytes so that damage does not pile up.
        if (round % 4 == 0) {
            // Small numbers, so that counts, levels and capacities are often plausible.
            for (std::size_t n = rng() % 80; n > 0; --n)
                bytes.push_back(rng() % 3 == 0 ? static_cast<std::uint8_t>(rng() % 20) : 0);
        } else {
            bytes = valid;
            for (std::size_t n = 1 + rng() % 3; n > 0; --n) {
                const std::size_t at = rng() % bytes.size();
                if (rng() % 2 != 0) {
                    bytes[at] = static_cast<std::uint8_t>(rng());
                } else {
                    // A small or negative number over any four bytes.
                    const auto v = static_cast<std::uint32_t>(static_cast<std::int32_t>(rng() % 40) - 5);
                    for (std::size_t k = 0; k < 4 && at + k < bytes.size(); ++k)
                        bytes[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
                }
            }
            if (rng() % 4 == 0) bytes.resize(rng() % (bytes.size() + 1));
        }
        const std::string error = LoadError(bytes);
        if (!error.empty()) {
            // Searching backwards from position 0 matches only at the very start, so this tests
            // for the prefix.
            ASSERT_EQ(error.rfind("Undo data damaged: ", 0), 0u) << error;
            ++refused;
            continue;
        }
        TUndoHistory h;
        Load(h, bytes);
        ASSERT_NO_FATAL_FAILURE(ExpectConsistent(h));
        for (const TRec& r : Records(h)) {
            ASSERT_GE(r.Start, 0);
            ASSERT_GE(r.Stop, r.Start);
        }
        TUndoHistory again;
        // Compared with the loaded history and not with the input bytes, which may differ in
        // reserved bytes or carry extra data at the end.
        Load(again, Saved(h));
        ASSERT_EQ(Snap(again), Snap(h));
        ++loaded;
    }
    // Guards the test itself: if nearly all streams went one way, the checks for the other outcome
    // would hardly run.
    EXPECT_GT(loaded, 100);
    EXPECT_GT(refused, 100);
}

}  // namespace
}  // namespace kesto
