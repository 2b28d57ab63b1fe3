// Undo and redo through the control: what each edit records, which edits go back together,
// the limits, replays that give back exactly what was there, and the history carried over to
// another control through its stream.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/Streams.h"
#include "platform/Utf16.h"
#include "support/PadFixture.h"
#include "support/StoreInvariants.h"

namespace kesto {
namespace {

// A record as the test sees it; Group numbers the locks in order of appearance, 0 for none.
struct TRec {
    std::int32_t Start, Stop;
    std::u16string Text;
    std::int32_t Group = 0;
    // Compares field by field, Group included, so EXPECT_EQ can hold whole record lists against
    // each other.
    bool operator==(const TRec&) const = default;
};

// Test failures print records through this; the text goes out as UTF-8 because a char stream takes
// no UTF-16 string.
std::ostream& operator<<(std::ostream& os, const TRec& r) {
    return os << "{" << r.Start << ", " << r.Stop << ", \"" << ToUtf8(r.Text) << "\", group " << r.Group << "}";
}

// Raw group ids depend on how many locks came before, so they are renumbered to keep expected
// lists stable: ids 0, 7, 7, 9 come out as 0, 1, 1, 2.
std::vector<TRec> Records(const TKestopad& pad) {
    std::vector<TRec> result;
    std::map<std::int32_t, std::int32_t> groups{{0, 0}};
    for (std::int32_t i = 0; i < pad.UndoCount(); ++i) {
        const TUndoRecord& r = pad.UndoHistory().At(i);
        // The map's size is read before the new entry goes in. With 0 seeded, the first unknown id
        // thus gets 1, the next 2, and a known id keeps its number.
        const auto group = groups.try_emplace(r.Group(), static_cast<std::int32_t>(groups.size())).first->second;
        result.push_back({r.Start(), r.Stop(), std::u16string(r.Text()), group});
    }
    return result;
}

// Loading leaves no record behind: the cases compare the history with their own edits alone.
std::unique_ptr<TKestopad> PadWith(std::u16string_view text) {
    auto pad = test::MakePad(400);
    test::LoadText(*pad, text);
    return pad;
}

// One keystroke after another, each an edit of its own.
void Type(TKestopad& pad, std::u16string_view keys) {
    // A lone \r typed this way becomes a whole break in the text and takes two positions: "a\rb"
    // ends up as 0..4.
    for (char16_t c : keys) pad.SetSelText(std::u16string(1, c));
}

// Replaces start..stop by t; equal positions make it an insertion, an empty t a deletion. The
// start is set first because the length counts from it.
void Replace(TKestopad& pad, std::int32_t start, std::int32_t stop, const std::u16string& t) {
    pad.SetSelStart(start);
    pad.SetSelLength(stop - start);
    pad.SetSelText(t);
}

// Runs the control's own check, which reports by throwing, and the check of the paragraph store.
// Both are non-fatal, so the test goes on, and what tells which stage broke.
void ExpectConsistent(TKestopad& pad, const std::string& what) {
    EXPECT_NO_THROW(pad.CheckIntegrity()) << what;
    EXPECT_STORE_OK(pad.IParList()) << what;
}

// Undo steps back to the loaded text and redo steps forth to the edited one, each as many as
// expected, and the history ends where it began.
void ExpectReplays(TKestopad& pad, const std::u16string& before, const std::u16string& after, std::int32_t steps) {
    const std::vector<TRec> records = Records(pad);
    std::int32_t undone = 0;
    // The bound lets the loop run one step past the expected count, enough to show a surplus step
    // as a mismatch, while a CanUndo that stayed true could not hang the test.
    for (; pad.CanUndo() && undone <= steps; ++undone) pad.Undo();
    EXPECT_EQ(undone, steps) << "undo steps";
    EXPECT_EQ(ToUtf8(pad.Text()), ToUtf8(before));
    EXPECT_EQ(pad.UndoLevel(), 0);
    ExpectConsistent(pad, "undone");
    std::int32_t redone = 0;
    for (; pad.CanRedo() && redone <= steps; ++redone) pad.Redo();
    EXPECT_EQ(redone, steps) << "redo steps";
    EXPECT_EQ(ToUtf8(pad.Text()), ToUtf8(after));
    EXPECT_EQ(pad.UndoLevel(), pad.UndoCount());
    // The full list is compared again because undo and redo have to turn each record around: a
    // round trip must bring back the same ranges, replaced texts and grouping.
    EXPECT_EQ(Records(pad), records);
    ExpectConsistent(pad, "redone");
}

TEST(UndoCases, WhatEditsRecordAndHowTheyReplay) {
    struct TCase {
        const char* Name;
        std::u16string Text;
        std::function<void(TKestopad&)> Edit;
        std::u16string Result;
        // Start and Stop bound the new text as it stands after that edit, and Text is what it
        // replaced. Typing "xy" over 2..7 of "0123456789" gives {2, 4, "23456"}: undo puts "23456"
        // back in place of 2..4.
        std::vector<TRec> Records;
        // Undo calls needed to get back to Text; fewer than the records where several share a
        // group.
        std::int32_t Steps;
    };
    const TCase cases[] = {
        {"typing at an empty caret", u"", [](TKestopad& p) { Type(p, u"abc"); }, u"abc", {{0, 3, u""}}, 1},
        {"typing on after a break", u"", [](TKestopad& p) { Type(p, u"a\rb"); }, u"a\r\nb", {{0, 4, u""}}, 1},
        {"the caret moved away and back",
         u"",
         [](TKestopad& p) {
             // The caret ends up just where typing stopped, yet moving it has closed the run: "c"
             // gets a record and a step of its own.
             Type(p, u"ab");
             p.SetSelStart(0);
             p.SetSelStart(2);
             Type(p, u"c");
         },
         u"abc",
         {{0, 2, u""}, {2, 3, u""}},
         2},
        {"typing elsewhere",
         u"0123",
         [](TKestopad& p) {
             Type(p, u"ab");
             // Position 6 is the end of "ab0123", the text as already edited, not as loaded.
             p.SetSelStart(6);
             Type(p, u"cd");
         },
         u"ab0123cd",
         {{0, 2, u""}, {6, 8, u""}},
         2},
        {"typing over a selection",
         u"0123456789",
         [](TKestopad& p) {
             p.SetSelStart(2);
             p.SetSelLength(5);
             // The first key replaces the selection and the second extends the same record, so one
             // undo brings back all five digits.
             Type(p, u"xy");
         },
         u"01xy789",
         {{2, 4, u"23456"}},
         1},
        {"typing after a deletion",
         u"0123456789",
         [](TKestopad& p) {
             // A deletion leaves an empty range, {2, 2, "23"}. Typing at that very spot does not
             // extend it, hence two steps.
             Replace(p, 2, 4, u"");
             Type(p, u"x");
         },
         u"01x456789",
         {{2, 2, u"23"}, {2, 3, u""}},
         2},
        {"a selection ending on the other side",
         u"0123456789",
         [](TKestopad& p) {
             p.SetSelStart(7);
             // A negative length selects backwards, from 7 to 2; the record has its ends in
             // ascending order all the same.
             p.SetSelLength(-5);
             Type(p, u"x");
         },
         u"01x789",
         {{2, 3, u"23456"}},
         1},
        {"the whole text set", u"ab\r\ncd", [](TKestopad& p) { p.SetText(u"new"); }, u"new", {{0, 3, u"ab\r\ncd"}}, 1},
        {"replacing across breaks", u"ab\r\ncd\r\nef", [](TKestopad& p) { Replace(p, 1, 9, u"X\r\nY"); }, u"aX\r\nYf",
         {{1, 5, u"b\r\ncd\r\ne"}}, 1},
        {"three replacements under one lock",
         u"0123456789",
         [](TKestopad& p) {
             p.BeginUpdate();
             Replace(p, 0, 1, u"a");
             Replace(p, 5, 6, u"b");
             // The caret stands right after the "b", so these keys extend that record from 5..6 to
             // 5..8. The lock ends with two records, not three.
             Type(p, u"cd");
             p.EndUpdate();
         },
         u"a1234bcd6789",
         {{0, 1, u"0", 1}, {5, 8, u"5", 1}},
         1},
        {"two locks",
         u"0123456789",
         [](TKestopad& p) {
             for (std::int32_t at : {2, 6}) {
                 p.BeginUpdate();
                 Replace(p, at, at + 1, u"x");
                 // This range touches the one before, but replacing a selected digit starts a new
                 // record; the shared group is what makes the two a single step.
                 Replace(p, at + 1, at + 2, u"y");
                 p.EndUpdate();
             }
         },
         u"01xy45xy89",
         {{2, 3, u"2", 1}, {3, 4, u"3", 1}, {6, 7, u"6", 2}, {7, 8, u"7", 2}},
         2},
        {"a nested lock joins the outer one",
         u"0123",
         [](TKestopad& p) {
             p.BeginUpdate();
             Replace(p, 0, 1, u"a");
             p.BeginUpdate();
             Replace(p, 2, 3, u"b");
             p.EndUpdate();
             // The inner EndUpdate must not close the group: this edit comes after it and still
             // belongs to group 1.
             Replace(p, 3, 4, u"c");
             p.EndUpdate();
         },
         u"a1bc",
         {{0, 1, u"0", 1}, {2, 3, u"2", 1}, {3, 4, u"3", 1}},
         1},
        {"a column block deleted", u"abcd\r\nefgh",
         [](TKestopad& p) {
             p.SetWordWrap(false);
             p.SelectBlock(1, 0, 3, 1);
             // No lock is taken here, yet the rows' deletions share a group. The second record is
             // at 5 because "bc" is already gone: in "ad\r\nefgh" the "f" stands at 5.
             p.ClearSelection();
         },
         u"ad\r\neh", {{1, 1, u"bc", 1}, {5, 5, u"fg", 1}}, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto pad = PadWith(c.Text);
        c.Edit(*pad);
        EXPECT_EQ(ToUtf8(pad->Text()), ToUtf8(c.Result));
        EXPECT_EQ(Records(*pad), c.Records);
        // After plain edits nothing is left to redo, so the level, the number of records in
        // effect, equals the count.
        EXPECT_EQ(pad->UndoLevel(), pad->UndoCount());
        ExpectReplays(*pad, c.Text, c.Result, c.Steps);
    }
}

// Five separate edits; the limit applies as the history grows and when it is lowered.
TEST(UndoCases, CountLimit) {
    const auto fiveEdits = [](TKestopad& pad) {
        // Each replacement covers a selected digit, so neighbouring edits stay five records
        // instead of merging like typed keys.
        for (int i = 0; i < 5; ++i) Replace(pad, i, i + 1, u"x");
    };
    {
        auto pad = PadWith(u"01234");
        pad->SetUndoMaxLevel(2);
        fiveEdits(*pad);
        EXPECT_EQ(Records(*pad), (std::vector<TRec>{{3, 4, u"3"}, {4, 5, u"4"}}));
        // The three oldest records are lost, so undo gets back no further than "xxx34", the text
        // before the two that were kept.
        ExpectReplays(*pad, u"xxx34", u"xxxxx", 2);
    }
    {
        auto pad = PadWith(u"01234");
        fiveEdits(*pad);
        pad->Undo();
        pad->SetUndoMaxLevel(2);  // the redo record goes first
        // Of four records in effect and one to redo, the redo record and then the two oldest are
        // dropped, leaving the edits at 2 and 3. The text itself does not change.
        EXPECT_EQ(Records(*pad), (std::vector<TRec>{{2, 3, u"2"}, {3, 4, u"3"}}));
        EXPECT_EQ(ToUtf8(pad->Text()), "xxxx4");
        EXPECT_FALSE(pad->CanRedo());
    }
    {
        auto pad = PadWith(u"01234");
        pad->SetUndoMaxLevel(0);
        // A limit of 0 turns off recording, not editing: the text still changes, and the Undo
        // below has nothing to do.
        fiveEdits(*pad);
        EXPECT_EQ(pad->UndoCount(), 0);
        EXPECT_FALSE(pad->CanUndo());
        pad->Undo();
        EXPECT_EQ(ToUtf8(pad->Text()), "xxxxx");
    }
    {
        auto pad = PadWith(u"01234");
        pad->SetUndoMaxLevel(134217727);
        try {
            pad->SetUndoMaxLevel(134217728);
            ADD_FAILURE() << "no error";
        } catch (const EListError& e) {
            EXPECT_EQ(e.Message(), "Undo set too high");
        }
        // The refused value must leave the limit set before it in force.
        EXPECT_EQ(pad->UndoMaxLevel(), 134217727);
    }
}

// With trailing blanks discarded, a break typed after blanks drops them; undo gives them back.
// Loading drops trailing blanks too, so they are typed (Blanks at BlanksAt) before the caret
// goes to Caret, which starts a new undo step.
TEST(UndoCases, BlanksDroppedByABreakComeBack) {
    struct TCase {
        std::u16string Text;
        std::int32_t BlanksAt;
        std::u16string Blanks;
        std::int32_t Caret;
        std::u16string Keys, Before, Result;
    };
    // The break drops the blanks before the caret; those after it move to the new line. With "ab"
    // and four blanks, a caret at 4 has two on either side, so the result is "ab\r\n" plus two
    // blanks. Blanks inside a line, as in "abc   def", survive loading and need no typing.
    const TCase cases[] = {
        {u"abc", 3, u"   ", 6, u"\r", u"abc   ", u"abc\r\n"},
        {u"abc   def", 0, u"", 6, u"\r", u"abc   def", u"abc\r\ndef"},
        {u"ab", 2, u"    ", 4, u"\r", u"ab    ", u"ab\r\n  "},
        {u"ab", 2, u"\t \t", 5, u"\rx", u"ab\t \t", u"ab\r\nx"},
    };
    for (const TCase& c : cases) {
        const std::string what = ToUtf8(c.Before) + " + " + ToUtf8(c.Keys);
        auto pad = test::MakePad(400);
        // The option is added before the text is loaded, so that it governs the loading too.
        pad->SetOptions(pad->Options() + TKestopadOptions{kpoDiscardTrailingSpaces});
        test::LoadText(*pad, c.Text);
        pad->SetSelStart(c.BlanksAt);
        Type(*pad, c.Blanks);
        // Typed blanks must still be there at this point; without them the break would have
        // nothing to drop and the rest would prove nothing.
        ASSERT_EQ(ToUtf8(pad->Text()), ToUtf8(c.Before)) << what;
        // Taken after the blanks and before the break. Finding the same level after one Undo shows
        // that the break, the dropped blanks and further keys make up a single step.
        const std::int32_t level = pad->UndoLevel();
        pad->SetSelStart(c.Caret);
        Type(*pad, c.Keys);
        EXPECT_EQ(ToUtf8(pad->Text()), ToUtf8(c.Result)) << what;
        pad->Undo();
        EXPECT_EQ(ToUtf8(pad->Text()), ToUtf8(c.Before)) << what;
        EXPECT_EQ(pad->UndoLevel(), level) << what;
        pad->Redo();
        EXPECT_EQ(ToUtf8(pad->Text()), ToUtf8(c.Result)) << what;
        ExpectConsistent(*pad, what);
    }
}

// Deleting what stood between two equal codes leaves a pair that switches bold on and off: it
// goes too, in the same undo step, and the edit before stays a step of its own.
TEST(UndoCases, StrayCodesStrippedWithTheEditGoBackWithIt) {
    struct TCase {
        std::u16string Text;
        // Positions in Text as given, before the "q" is typed in front of it.
        std::int32_t Start, Stop;
        bool Locked;
        std::u16string Result;
    };
    // The literals are split because "b" and "c" are hex digits and would be read as part of the
    // \x02 escape. In the nested case, removing the inner \x15 pair brings the two \x02 codes
    // together, and they go as well.
    const TCase cases[] = {
        {u"a\x02" u"b\x02" u"c", 2, 3, false, u"ac"},
        {u"a\x02" u"b\x02" u"c", 2, 3, true, u"ac"},
        {u"a\x02\x15" u"b\x15\x02" u"c", 3, 4, false, u"ac"},  // nested pairs
        {u"a\x02" u"b\x02" u"c\r\nd\x02" u"e\x02", 2, 3, false, u"ac\r\nd\x02" u"e\x02"},  // others stay
    };
    for (const TCase& c : cases) {
        const std::string what = std::to_string(c.Start) + ".." + std::to_string(c.Stop) + (c.Locked ? " locked" : "");
        auto pad = test::MakePad(400);
        pad->SetStaticFormat(true);
        test::LoadText(*pad, c.Text);
        // An earlier step at the start of the text, there to show that undoing the deletion does
        // not take it along. It shifts the positions below by one.
        Type(*pad, u"q");
        if (c.Locked) pad->BeginUpdate();
        Replace(*pad, c.Start + 1, c.Stop + 1, u"");
        if (c.Locked) pad->EndUpdate();
        EXPECT_EQ(ToUtf8(pad->Text()), ToUtf8(u"q" + c.Result)) << what;
        ExpectConsistent(*pad, what);
        EXPECT_STORE_OK(pad->IParList(), {.StyleChain = true}) << what;
        pad->Undo();
        EXPECT_EQ(ToUtf8(pad->Text()), ToUtf8(u"q" + c.Text)) << what;
        // One step left, the "q": the deletion and the stripped codes went back in a single Undo.
        EXPECT_EQ(pad->UndoLevel(), 1) << what;
        pad->Redo();
        EXPECT_EQ(ToUtf8(pad->Text()), ToUtf8(u"q" + c.Result)) << what;
        EXPECT_FALSE(pad->CanRedo()) << what;
        EXPECT_STORE_OK(pad->IParList(), {.StyleChain = true}) << what;
        pad->Undo();
        pad->Undo();
        EXPECT_EQ(ToUtf8(pad->Text()), ToUtf8(c.Text)) << what;
    }
}

// A replay puts back the recorded text as it is: a handler that rewrites new text is not asked.
TEST(UndoCases, ReplaysAreExact) {
    auto pad = PadWith(u"hello world");
    int calls = 0;
    // Lives outside the handler because t is left pointing into it when the handler returns; a
    // local string would leave a dangling pointer.
    std::u16string upper;
    pad->OnBeforeChange = [&](TComponent*, const char16_t*& t) {
        ++calls;
        upper = t != nullptr ? t : u"";
        for (char16_t& c : upper)
            if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
        t = upper.c_str();
    };
    Replace(*pad, 0, 5, u"bye");
    EXPECT_EQ(ToUtf8(pad->Text()), "BYE world");
    EXPECT_EQ(calls, 1);
    pad->Undo();
    // Had the replay gone through the handler, this would read "HELLO world".
    EXPECT_EQ(ToUtf8(pad->Text()), "hello world");
    pad->Redo();
    EXPECT_EQ(ToUtf8(pad->Text()), "BYE world");
    pad->Undo();
    EXPECT_EQ(ToUtf8(pad->Text()), "hello world");
    EXPECT_EQ(calls, 1);
}

// A session of random edits, undos and redos on a control with sections and codes.
struct TSession {
    std::mt19937 rng;
    bool staticFormat;
    std::unique_ptr<TKestopad> pad;

    explicit TSession(std::uint32_t seed) : rng(seed), staticFormat(seed % 2 == 0) {
        pad = MakePad();
        test::LoadText(*pad, RandomText(30));
    }

    // Kept apart from the constructor so that a test can make a second, empty control with the
    // same settings.
    std::unique_ptr<TKestopad> MakePad() const {
        auto p = test::MakePad(200, 300);
        p->SetUpdateMode(umOnNeed);
        p->SetStaticFormat(staticFormat);
        test::UsePascalHighlighting(*p);
        return p;
    }

    // Both bounds are included, so callers pass the last valid value and not the size.
    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    std::u16string RandomText(int pieces) {
        static const std::u16string words[] = {u"begin", u"end", u"x", u"{", u"}", u" ", u"\r\n", u"'", u"ab", u"\x02"};
        // The code stands last in the list: the top index is 9 with codes on and 8 without, which
        // leaves it out.
        const int last = static_cast<int>(std::size(words)) - (staticFormat ? 1 : 2);  // the code with codes on only
        std::u16string text;
        for (int i = 0; i < pieces; ++i) text += words[Pick(0, last)];
        return text;
    }

    void Run(int steps) {
        for (int i = 0; i < steps; ++i) {
            // Ten equal chances: four for typing, three for a replacement, one each for a locked
            // group, an undo and a redo.
            const int kind = Pick(0, 9);
            const std::int32_t a = Pick(0, pad->CharCount());
            if (kind < 4) {
                pad->SetSelStart(a);
                Type(*pad, RandomText(Pick(1, 3)));
            } else if (kind < 7) {
                Replace(*pad, a, std::min(pad->CharCount(), a + Pick(0, 10)), RandomText(Pick(0, 3)));
            } else if (kind < 8) {
                pad->BeginUpdate();
                for (int k = 0; k < 3; ++k) {
                    // The length is read anew for each replacement, as the one before may have
                    // shortened the text.
                    const std::int32_t b = Pick(0, pad->CharCount());
                    Replace(*pad, b, std::min(pad->CharCount(), b + Pick(0, 2)), RandomText(1));
                }
                pad->EndUpdate();
            } else if (kind < 9) {
                pad->Undo();
            } else {
                pad->Redo();
            }
        }
    }
};

// The stream form of the history as a copy, since the memory stream ends with this function.
// Comparing these bytes compares the level and the records at once.
std::vector<std::uint8_t> SavedUndo(const TKestopad& pad) {
    TMemoryStream s;
    pad.SaveUndo(s);
    return {s.Memory(), s.Memory() + s.Size()};
}

// The history streamed to a control holding the same text replays there as it did here.
TEST(UndoCases, AHistoryCarriedToAnotherControl) {
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TSession s(seed);
        const std::u16string loaded = s.pad->Text();
        s.Run(60);
        s.pad->Undo();  // something to redo too
        const std::vector<std::uint8_t> bytes = SavedUndo(*s.pad);
        auto other = s.MakePad();
        // Record positions fit the text at the saved level, so the other control gets the current
        // text, not the one first loaded.
        test::LoadText(*other, s.pad->Text());
        TPointerStream in(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        other->LoadUndo(in);
        // Loading and saving again must lose nothing, or the replays below would compare different
        // histories.
        ASSERT_EQ(SavedUndo(*other), bytes);
        ASSERT_EQ(other->UndoLevel(), s.pad->UndoLevel());

        int steps = 0;
        while (s.pad->CanUndo()) {
            ASSERT_TRUE(other->CanUndo()) << "step " << steps;
            s.pad->Undo();
            other->Undo();
            ASSERT_EQ(ToUtf8(other->Text()), ToUtf8(s.pad->Text())) << "undo step " << steps;
            ASSERT_EQ(other->UndoLevel(), s.pad->UndoLevel()) << "undo step " << steps;
            ++steps;
        }
        EXPECT_FALSE(other->CanUndo());
        // Guards against a session that records next to nothing and lets the comparison pass
        // unnoticed.
        EXPECT_GT(steps, 10);
        EXPECT_EQ(ToUtf8(s.pad->Text()), ToUtf8(loaded));
        while (s.pad->CanRedo()) {
            ASSERT_TRUE(other->CanRedo());
            s.pad->Redo();
            other->Redo();
            ASSERT_EQ(ToUtf8(other->Text()), ToUtf8(s.pad->Text())) << "redo at level " << s.pad->UndoLevel();
        }
        EXPECT_FALSE(other->CanRedo());
        EXPECT_EQ(SavedUndo(*other), SavedUndo(*s.pad));
        ExpectConsistent(*other, "after the replays");

        // The loaded groups are not given out again: a new lock is one step of its own.
        const std::u16string before = other->Text();
        other->BeginUpdate();
        Replace(*other, 0, 0, u"q");
        other->EndUpdate();
        // If the lock had been given the id of the last loaded group, this one Undo would take
        // that group back too.
        other->Undo();
        EXPECT_EQ(ToUtf8(other->Text()), ToUtf8(before));
    }
}

// Cut and damaged streams: either refused with the text untouched and the history emptied, or a
// history that replays without harming the store.
TEST(UndoCases, LoadingDamagedHistories) {
    // Seed 7 has codes off and the target's seed 8 has them on, so even an undamaged history meets
    // a text it was not made for.
    TSession source(7);
    source.Run(15);
    const std::vector<std::uint8_t> valid = SavedUndo(*source.pad);

    std::mt19937 rng(3);
    int refused = 0, loaded = 0;
    for (int round = 0; round < 200; ++round) {
        std::vector<std::uint8_t> bytes = valid;
        if (round < 100) {
            // The remainder is below the full size, so at least one byte is cut off; the result
            // may be empty.
            bytes.resize(rng() % valid.size());
        } else {
            for (std::size_t n = 1 + rng() % 3; n > 0; --n) {
                const std::size_t at = rng() % bytes.size();
                // Half of the changes use values from 0 to 7, which keep numbers small and more
                // likely to pass as positions or counts than random bytes.
                bytes[at] = rng() % 2 != 0 ? static_cast<std::uint8_t>(rng()) : static_cast<std::uint8_t>(rng() % 8);
            }
        }
        const std::string what = "round " + std::to_string(round);
        TSession target(8);
        target.Run(2);
        // The target needs a history of its own; otherwise the count of 0 after a refusal would
        // not show that it was emptied.
        ASSERT_GT(target.pad->UndoCount(), 0);
        TKestopad& pad = *target.pad;
        const std::u16string text = pad.Text();
        TPointerStream in(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        try {
            pad.LoadUndo(in);
        } catch (const EReadError&) {
            ++refused;
            ASSERT_EQ(ToUtf8(pad.Text()), ToUtf8(text)) << what;
            ASSERT_EQ(pad.UndoCount(), 0) << what;
            ASSERT_EQ(pad.UndoLevel(), 0) << what;
            ASSERT_FALSE(pad.CanUndo()) << what;
            continue;
        }
        ++loaded;
        while (pad.CanUndo()) pad.Undo();
        ExpectConsistent(pad, what + " undone");
        while (pad.CanRedo()) pad.Redo();
        ExpectConsistent(pad, what + " redone");
    }
    // More than the 100 cut streams could give, so some streams with changed bytes must be refused
    // too. The next check makes sure that enough get through to test the replays.
    EXPECT_GT(refused, 100);
    EXPECT_GT(loaded, 30);
}

// A group longer than the history keeps is not undone by half: what is left of it stays.
TEST(UndoCases, AGroupCutByTheLimitIsNotUndoneByHalf) {
    auto pad = test::MakePad(300);
    test::LoadText(*pad, u"abcdefgh");
    pad->SetUndoMaxLevel(3);
    pad->BeginUpdate();
    for (std::int32_t i = 0; i < 5; ++i) {
        // Each inserted "x" moves the rest on by one, so steps of two put one before each of the
        // first five letters: "xaxbxcxdxefgh".
        pad->SetSelStart(2 * i);
        pad->SetSelText(u"x");
    }
    pad->EndUpdate();
    const std::u16string after = pad->Text();
    EXPECT_EQ(pad->UndoCount(), 3);
    // Three records remain but their group has lost two, so they cannot be undone, and the Undo
    // below must leave the text alone.
    EXPECT_FALSE(pad->CanUndo());
    pad->Undo();
    EXPECT_EQ(pad->Text(), after);
    // A step that fits is undone whole.
    pad->SetSelStart(0);
    pad->SetSelText(u"y");
    EXPECT_TRUE(pad->CanUndo());
    pad->Undo();
    EXPECT_EQ(pad->Text(), after);
}

TEST(UndoCases, TypingOverAColumnBlockIsOneStep) {
    auto pad = test::MakePad(300);
    pad->SetWordWrap(false);
    test::LoadText(*pad, u"abcdef\r\nghijkl");
    int changes = 0;
    // Attached after loading, so the count covers the typing alone.
    pad->OnChange = [&](TComponent*) { ++changes; };
    pad->SelectBlock(1, 0, 3, 1);
    pad->SetSelText(u"X");
    // The block covers "bc" and "hi". Both are deleted, and the "X" goes in once, in the last row.
    EXPECT_EQ(pad->Text(), u"adef\r\ngXjkl");
    EXPECT_EQ(changes, 1);
    pad->Undo();
    EXPECT_EQ(pad->Text(), u"abcdef\r\nghijkl");
}

}  // namespace
}  // namespace kesto

namespace kesto {
namespace {

// Unlike TRec, this holds the raw group id, which goes into the stream as it is.
struct TStreamRec {
    std::int32_t Start, Stop, Group;
    std::u16string Text;
};

// A history in the stream form, as another program may have written it.
std::vector<std::uint8_t> HistoryBytes(std::int32_t Level, const std::vector<TStreamRec>& Recs) {
    std::vector<std::uint8_t> bytes;
    const auto put32 = [&](std::int32_t v) {
        for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * k)));
    };
    const auto put16 = [&](char16_t v) {
        bytes.push_back(static_cast<std::uint8_t>(v));
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    put32(Level);
    put32(static_cast<std::int32_t>(Recs.size()));
    for (const TStreamRec& r : Recs) {
        // The length counts 16-bit units after this field: six for the three numbers, six zeros
        // and the closing zero make 13, so the text "x" gives 14.
        put32(static_cast<std::int32_t>(r.Text.size()) + 13);
        for (const std::int32_t v : {r.Start, r.Stop, r.Group}) {
            put16(static_cast<char16_t>(v));
            // The high half follows the low one: INT32_MAX goes out as FFFF, then 7FFF.
            put16(static_cast<char16_t>(static_cast<std::uint32_t>(v) >> 16));
        }
        for (int k = 0; k < 6; ++k) put16(0);
        for (const char16_t c : r.Text) put16(c);
        put16(0);
    }
    return bytes;
}

void LoadHistory(TKestopad& pad, const std::vector<std::uint8_t>& bytes) {
    TPointerStream in(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    pad.LoadUndo(in);
}

// Every record starts at or before its stop, and what SaveUndo writes LoadUndo takes.
void ExpectLoadableHistory(TKestopad& pad, const std::string& what) {
    for (std::int32_t i = 0; i < pad.UndoCount(); ++i)
        ASSERT_LE(pad.UndoHistory().At(i).Start(), pad.UndoHistory().At(i).Stop()) << what << ", record " << i;
    // A fresh control with the same text takes the saved bytes, so the history under test is not
    // disturbed.
    auto other = PadWith(pad.Text());
    const std::vector<std::uint8_t> saved = SavedUndo(pad);
    ASSERT_NO_THROW(LoadHistory(*other, saved)) << what;
}

TEST(UndoCases, LoadedRecordsInsideABreakOrAtTheLastGroup) {
    constexpr std::int32_t kLast = INT32_MAX;
    struct TCase {
        const char* What;
        std::vector<TStreamRec> Recs;
        std::u16string Undone;                // after one Undo
        std::vector<std::u16string> Further;  // after each further Undo
    };
    // In "ab\r\ncd" position 3 lies inside the break, and such a position counts as 2, before the
    // CR. Undoing {3, 5} thus removes 2..5 and leaves "abd", while {1, 3} with "Q" replaces just
    // the "b".
    const TCase cases[] = {
        {"a deletion that starts between CR and LF", {{3, 5, 0, u""}}, u"abd", {}},
        {"an insertion between CR and LF", {{3, 3, 0, u"x"}}, u"abx\r\ncd", {}},
        {"a stop between CR and LF", {{1, 3, 0, u"Q"}}, u"aQ\r\ncd", {}},
        {"the last group id: new locks are steps of their own", {{0, 1, kLast, u"A"}, {1, 2, kLast, u"B"}}, u"ab\r\ncd!",
         {u"ab\r\ncd", u"AB\r\ncd"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        auto pad = PadWith(u"ab\r\ncd");
        // The level equals the record count, so the loaded records start out as done and can be
        // undone.
        LoadHistory(*pad, HistoryBytes(static_cast<std::int32_t>(c.Recs.size()), c.Recs));
        ExpectLoadableHistory(*pad, "loaded");
        std::u16string edited = pad->Text();
        if (c.Recs.front().Group == kLast) {
            // No lock's new id can be one past the largest.
            for (const char16_t* typed : {u"!", u"?"}) {
                pad->BeginUpdate();
                Replace(*pad, pad->CharCount(), pad->CharCount(), typed);
                pad->EndUpdate();
            }
            edited = pad->Text();
            EXPECT_EQ(edited, u"ab\r\ncd!?");
        }
        pad->Undo();
        EXPECT_EQ(ToUtf8(pad->Text()), ToUtf8(c.Undone));
        ExpectLoadableHistory(*pad, "undone");
        for (const std::u16string& further : c.Further) {
            pad->Undo();
            EXPECT_EQ(ToUtf8(pad->Text()), ToUtf8(further));
        }
        // The listed undos must use up the history, so a group that came apart into more steps
        // shows here.
        EXPECT_FALSE(pad->CanUndo());
        while (pad->CanRedo()) pad->Redo();
        EXPECT_EQ(ToUtf8(pad->Text()), ToUtf8(edited));
        ExpectLoadableHistory(*pad, "redone");
        ExpectConsistent(*pad, "redone");
    }
}

// Histories with positions anywhere, breaks included: every replay leaves records that start
// at or before their stops and a stream that loads again.
TEST(UndoCases, RandomLoadedHistoriesReplayIntoLoadableOnes) {
    std::mt19937 rng(11);
    for (int round = 0; round < 60; ++round) {
        const std::string what = "round " + std::to_string(round);
        auto pad = PadWith(u"ab\r\ncd\r\n\r\nef\rg\nh");
        std::vector<TStreamRec> recs;
        for (std::size_t n = 1 + rng() % 5; n > 0; --n) {
            // Starts run from 0 to 17 and stops up to three further, so a range may be empty, cut
            // a break in two or reach past the end of the text.
            const auto start = static_cast<std::int32_t>(rng() % 18);
            recs.push_back({start, start + static_cast<std::int32_t>(rng() % 4), static_cast<std::int32_t>(rng() % 2),
                            rng() % 2 != 0 ? u"" : (rng() % 2 != 0 ? u"\r\n" : u"x")});
        }
        // The level may be anything from 0 to the record count, so some histories begin with
        // records to redo.
        LoadHistory(*pad, HistoryBytes(static_cast<std::int32_t>(rng() % (recs.size() + 1)), recs));
        // With at most five records, twelve steps in random directions can run into either end of
        // the history, so Undo and Redo are called without asking whether there is anything left.
        for (int step = 0; step < 12; ++step) {
            if (rng() % 2 != 0)
                pad->Undo();
            else
                pad->Redo();
            // Checked after each step and not just at the end, because a replay rewrites the
            // records it uses.
            ExpectLoadableHistory(*pad, what + " step " + std::to_string(step));
            ExpectConsistent(*pad, what);
        }
    }
}

}  // namespace
}  // namespace kesto
