// Update modes and background formatting: steps paced through posted step messages, delivered
// one by one under a clock that moves a millisecond per read; what they build is compared with
// what laying out at once builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/headless/HeadlessView.h"
#include "support/PadFixture.h"
#include "support/ReferenceScanner.h"
#include "support/SteppingClock.h"
#include "support/StoreInvariants.h"

namespace kesto {
namespace {

THeadlessView& ViewOf(TKestopad& pad) { return *static_cast<THeadlessView*>(pad.View()); }

// Pascal-like text with comments over several paragraphs, long lines that wrap, and keywords.
std::u16string Document(int units) {
    std::u16string text;
    for (int i = 0; i < units; ++i) {
        text += u"{ unit " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u"\r\n  spans paragraphs }\r\n";
        text += u"procedure P; var s: string; begin s := 'begin'; if s then x else y end;\r\n";
        text += u"(* a comment that is long enough to wrap over more than one line of the window *) begin end\r\n";
        text += u"// to the end of the line begin\r\n";
    }
    text += u"end.";
    return text;
}

// What the layout and parsing built: the labels of every character and every paragraph's lines.
struct TBuilt {
    std::vector<int> labels;
    std::vector<std::int32_t> startLines, lineCounts;
    std::int32_t lineCount = 0;
    friend bool operator==(const TBuilt&, const TBuilt&) = default;
};

TBuilt Built(TKestopad& pad) {
    TBuilt b;
    b.labels = test::EngineLabels(pad);
    TParagraphsList& list = pad.IParList();
    for (std::int32_t p = 0; p < list.Count(); ++p) {
        b.startLines.push_back(list.ParPtr(p)->StartLine);
        b.lineCounts.push_back(ParGetLineCount(list.ParPtr(p)));
    }
    b.lineCount = pad.LineCount();
    return b;
}

// A control laid out at once with the same text, for comparison.
TBuilt BuiltAtOnce(const std::u16string& text) {
    auto pad = test::MakePad(300, 120);
    test::UsePascalHighlighting(*pad);
    test::LoadText(*pad, text);
    return Built(*pad);
}

std::unique_ptr<TKestopad> BackgroundPad() {
    auto pad = test::MakePad(300, 120);
    pad->SetUpdateMode(umBackground);
    test::UsePascalHighlighting(*pad);
    return pad;
}

bool AllLaidOut(TKestopad& pad) {
    TParagraphsList& list = pad.IParList();
    for (std::int32_t p = 0; p < list.Count(); ++p)
        if (!list.ParPtr(p)->ParState.Contains(kppFormatted) || !list.ParPtr(p)->ParState.Contains(kppKeywDone)) return false;
    return !list.HasPending() && pad.FormatCompleted() == list.Count();
}

TEST(Background, StepsOfTwentyFiveMillisecondsClimbToTheParagraphCount) {
    test::TSteppingClock clock;
    auto pad = BackgroundPad();
    pad->ProgressInterval = 100;
    struct TCall {
        std::uint32_t tick;
        std::int64_t completed;
    };
    std::vector<TCall> progress;
    pad->OnProgress = [&](TComponent*) { progress.push_back({clock.Last(), pad->FormatCompleted()}); };
    const std::u16string text = Document(150);
    test::LoadText(*pad, text);
    progress.clear();  // loading's own
    THeadlessView& view = ViewOf(*pad);
    ASSERT_EQ(view.PostedCount(), 1u);

    // The first screen is painted before any step, laid out as it is shown.
    view.Update();
    EXPECT_FALSE(view.Paints.empty());
    EXPECT_TRUE(pad->IParList().ParPtr(0)->ParState.Contains(kppFormatted));
    EXPECT_LT(pad->FormatCompleted(), pad->ParagraphCount() / 10);

    std::int64_t completed = pad->FormatCompleted();
    int steps = 0;
    while (view.PostedCount() > 0) {
        ASSERT_EQ(view.PostedCount(), 1u) << "one step at a time";
        const std::uint32_t before = clock.Last();
        view.DeliverNext();
        ++steps;
        const std::uint32_t spent = clock.Last() - before;
        if (pad->IParList().HasPending()) {
            EXPECT_GE(spent, 25u);  // only the last may be shorter
        }
        EXPECT_LE(spent, 40u);  // the deadline, and the few reads after it
        EXPECT_GT(pad->FormatCompleted(), completed) << steps;
        completed = pad->FormatCompleted();
        ASSERT_STORE_OK(pad->IParList());
    }
    EXPECT_GT(steps, 10);
    EXPECT_TRUE(AllLaidOut(*pad));
    EXPECT_EQ(Built(*pad), BuiltAtOnce(text));

    // At most once per interval on the way, and once more at the end.
    ASSERT_GE(progress.size(), 3u);
    for (std::size_t i = 1; i + 1 < progress.size(); ++i) {
        EXPECT_GT(progress[i].tick - progress[i - 1].tick, 100u) << i;
        EXPECT_GT(progress[i].completed, progress[i - 1].completed) << i;
    }
    EXPECT_EQ(progress.back().completed, pad->ParagraphCount());
    EXPECT_LE(progress.size(), static_cast<std::size_t>(steps * 30 / 100 + 2));
}

TEST(Background, SwitchingModes) {
    test::TSteppingClock clock;
    const std::u16string text = Document(60);
    const TBuilt atOnce = BuiltAtOnce(text);

    // To umImmediate while paragraphs are pending: all laid out before the setter returns, and
    // the end of the pending layout reported.
    {
        auto pad = BackgroundPad();
        test::LoadText(*pad, text);
        ViewOf(*pad).DeliverNext();
        ASSERT_TRUE(pad->IParList().HasPending());
        int ends = 0;
        pad->OnProgress = [&](TComponent*) { ends += pad->FormatCompleted() == pad->ParagraphCount(); };
        pad->SetUpdateMode(umImmediate);
        EXPECT_TRUE(AllLaidOut(*pad));
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(Built(*pad), atOnce);
        ViewOf(*pad).PumpMessages();  // a step already asked for finds nothing to do
        EXPECT_EQ(Built(*pad), atOnce);
    }
    // To umOnNeed: the step already posted and every later one do nothing; back to
    // umBackground, the steps go on.
    {
        auto pad = BackgroundPad();
        test::LoadText(*pad, text);
        pad->SetUpdateMode(umOnNeed);
        const std::int64_t completed = pad->FormatCompleted();
        EXPECT_EQ(ViewOf(*pad).PumpMessages(), 1);
        EXPECT_EQ(pad->FormatCompleted(), completed);
        pad->SetUpdateMode(umBackground);
        EXPECT_GT(ViewOf(*pad).PumpMessages(), 1);
        EXPECT_TRUE(AllLaidOut(*pad));
        EXPECT_EQ(Built(*pad), atOnce);
    }
    // Finalize and a window made anew: no step reaches the control, until the new window's
    // own start.
    {
        auto pad = BackgroundPad();
        test::LoadText(*pad, text);
        pad->Finalize();
        EXPECT_EQ(ViewOf(*pad).PumpMessages(), 1);
        EXPECT_EQ(pad->FormatCompleted(), 0);
        pad->DestroyHandle();
        pad->HandleNeeded();
        ViewOf(*pad).PumpMessages();
        EXPECT_TRUE(AllLaidOut(*pad));
    }
}

// The section pass lengthens the pending range while umImmediate lays it out.
TEST(Background, ImmediateFollowsASectionOpenedAboveThePendingRange) {
    auto pad = BackgroundPad();
    pad->SetUpdateMode(umOnNeed);
    std::u16string text;
    for (int i = 0; i < 200; ++i) text += u"line begin\r\n";
    test::LoadText(*pad, text);
    pad->FormatPars(0, pad->ParagraphCount() - 1, false, true);
    pad->SetSelStart(0);
    pad->BeginUpdate();
    pad->SetSelText(u"{");
    pad->EndUpdate();
    ASSERT_TRUE(pad->IParList().HasPending());
    pad->SetUpdateMode(umImmediate);
    EXPECT_TRUE(AllLaidOut(*pad));
    EXPECT_EQ(Built(*pad), BuiltAtOnce(u"{" + text));
}

TEST(Background, AStepWhileLockedDoesNothingAndTheLastEndUpdateAsksAgain) {
    test::TSteppingClock clock;
    auto pad = BackgroundPad();
    test::LoadText(*pad, Document(40));
    THeadlessView& view = ViewOf(*pad);
    pad->BeginUpdate();
    pad->BeginUpdate();
    EXPECT_EQ(view.PumpMessages(), 1);
    EXPECT_EQ(pad->FormatCompleted(), 0);
    pad->EndUpdate();
    EXPECT_EQ(view.PostedCount(), 0u);  // still locked
    pad->EndUpdate();                  // no text changed meanwhile
    ASSERT_EQ(view.PostedCount(), 1u);
    view.PumpMessages();
    EXPECT_TRUE(AllLaidOut(*pad));
}

// A comment opened by typing one character at the top: the paragraphs below it, off screen,
// are parsed again in the background, and closing it brings the old state back.
TEST(Background, TextBelowANewlyOpenedCommentIsParsedAgain) {
    test::TSteppingClock clock;
    auto pad = BackgroundPad();
    const std::u16string text = Document(40);
    test::LoadText(*pad, text);
    ViewOf(*pad).PumpMessages();
    ASSERT_TRUE(AllLaidOut(*pad));

    pad->SetSelStart(0);
    pad->SetSelText(u"(*");
    ViewOf(*pad).PumpMessages();
    EXPECT_TRUE(AllLaidOut(*pad));
    EXPECT_EQ(Built(*pad), BuiltAtOnce(u"(*" + text));

    pad->SetSelStart(0);
    pad->SetSelLength(2);
    pad->SetSelText(u"");
    ViewOf(*pad).PumpMessages();
    EXPECT_TRUE(AllLaidOut(*pad));
    EXPECT_EQ(Built(*pad), BuiltAtOnce(text));
}

// Random edits, some under a lock, between single steps and paints: the store stays consistent
// and, once the steps have run out, holds what laying the final text out at once gives.
TEST(Background, RandomEditsBetweenStepsEndAsLayingOutAtOnce) {
    test::TSteppingClock clock;
    const char16_t* pieces[] = {u"{", u"}", u"(*", u"*)", u"'", u"//", u"\r\n", u"begin ", u"end", u" x y z", u"\r\n{ a }\r\n"};
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::mt19937 random(seed);
        const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
        auto pad = BackgroundPad();
        test::LoadText(*pad, Document(12));
        THeadlessView& view = ViewOf(*pad);
        for (int op = 0; op < 60; ++op) {
            const bool locked = pick(0, 4) == 0;
            if (locked) pad->BeginUpdate();
            const std::int32_t at = pick(0, pad->CharCount());
            pad->SetSelStart(at);
            pad->SetSelLength(pick(0, 3) == 0 ? std::min(pick(1, 40), pad->CharCount() - at) : 0);
            pad->SetSelText(pieces[pick(0, static_cast<int>(std::size(pieces)) - 1)]);
            if (locked && pick(0, 1) == 0) view.DeliverNext();  // a step that finds the lock
            if (locked) pad->EndUpdate();
            for (int steps = pick(0, 2); steps > 0; --steps) view.DeliverNext();
            if (pick(0, 3) == 0) view.Update();
            ASSERT_STORE_OK(pad->IParList()) << "seed " << seed << " op " << op;
        }
        view.PumpMessages();
        ASSERT_TRUE(AllLaidOut(*pad)) << "seed " << seed;
        EXPECT_EQ(Built(*pad), BuiltAtOnce(pad->Text())) << "seed " << seed;
    }
}

// Whatever was done last, a range with nothing in it reads as done: FormatCompleted is the
// paragraph count.
TEST(Background, NothingPendingReadsAsTheParagraphCount) {
    auto pad = test::MakePad(300, 120);
    test::UsePascalHighlighting(*pad);
    EXPECT_EQ(pad->FormatCompleted(), 1);  // a new control's one paragraph
    test::LoadText(*pad, Document(20));
    struct TEdit {
        const char* what;
        std::int32_t start, length;
        std::u16string text;
    };
    const TEdit edits[] = {
        {"a character in the middle", 200, 0, u"x"},
        {"a line break", 300, 0, u"\r\n"},
        {"paragraphs joined", 100, 40, u""},
        {"a comment opened", 10, 0, u"{"},
        {"and closed", 500, 0, u"}"},
    };
    for (const TEdit& e : edits) {
        pad->SetSelStart(e.start);
        pad->SetSelLength(e.length);
        pad->SetSelText(e.text);
        EXPECT_FALSE(pad->IParList().HasPending()) << e.what;
        EXPECT_EQ(pad->FormatCompleted(), pad->ParagraphCount()) << e.what;
    }
}

// Keywords of a paragraph before the pending range, left out by a locked edit, are parsed by
// DoDynParse too.
TEST(Background, DoDynParseParsesFromItsStartParagraph) {
    auto pad = test::MakePad(300, 120);
    test::UsePascalHighlighting(*pad);
    test::LoadText(*pad, u"x\r\ny\r\nz");
    pad->BeginUpdate();
    pad->SetSelStart(0);
    pad->SetSelText(u"begin ");
    pad->DoDynParse(0, 2, false);
    EXPECT_EQ(test::EngineLabels(*pad)[0], 0);  // the keyword begin
    pad->EndUpdate();
}

}  // namespace
}  // namespace kesto
