/*
 * Exercises the accessors of ParInfo, which describes a paragraph in a compact form or, once a
 * value doesn't fit, through an attached ParExtra. The tests set a value, ask ParIsExtended which
 * form resulted and read the value back, which must come out the same in both forms. Block levels,
 * collapse marks and ownership of the text buffer are covered as well. The records stand alone,
 * outside a paragraphs list, so the tests have to release them themselves.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "textstore/ParRecords.h"
#include "textstore/TextBuffer.h"

namespace kesto {
namespace {

// A compact record that owns nothing; released at the end of each test.
struct Par {
    ParInfo rec{};
    Par() { rec.ParState = {kppOwnTextBuffer}; }
    ~Par() { ReleasePar(&rec); }
    ParInfo* operator->() { return &rec; }
    ParInfo* get() { return &rec; }
};

TEST(ParRecords, LengthBoundaryBetweenTheForms) {
    // 65534 is the longest length a compact record takes; 65535 already extends it. The getter
    // hides the difference.
    const struct {
        std::int32_t length;
        bool extended;
    } cases[] = {{0, false}, {65534, false}, {65535, true}, {70000, true}, {2000000000, true}};
    for (const auto& c : cases) {
        Par par;
        ParSetLength(par.get(), c.length);
        EXPECT_EQ(ParIsExtended(par.get()), c.extended) << c.length;
        EXPECT_EQ(ParGetLength(par.get()), c.length);
    }
}

// Extending a record must not change what it says. The start and end flags become counts of 1, and
// level 1 minus one started block leaves an outer level of 0. Values the compact form lacks get a
// neutral one: -1 for the colours and the address of NullDyn, not a null pointer, for the start
// attribute.
TEST(ParRecords, MakeExtraCarriesTheCompactFields) {
    Par par;
    ParSetLength(par.get(), 12);
    ParSetFirstLine(par.get(), CompactFirstLine(12, 300));
    par->BlockState = {kpbLevel1, kpbStartBlock, kpbEndBlock};
    ParMakeExtra(par.get());
    ASSERT_TRUE(ParIsExtended(par.get()));
    const ParExtraInfo& extra = *par->ParExtra;
    EXPECT_EQ(extra.ParLength, 12);
    EXPECT_EQ(extra.FirstLine, CompactFirstLine(12, 300));
    EXPECT_EQ(extra.Foregnd, -1);
    EXPECT_EQ(extra.Backgnd, -1);
    EXPECT_EQ(extra.StartDynAttrib, &NullDyn);
    EXPECT_EQ(extra.StartBlockCount, 1);
    EXPECT_EQ(extra.StopBlockCount, 1);
    EXPECT_TRUE(extra.Lines.empty());
    EXPECT_TRUE(extra.DynCodes.empty());
    EXPECT_EQ(ParOuterStartLevel(par.get()), 0);
}

// Writing line 0 keeps a compact record only when the compact view reports the same line.
TEST(ParRecords, SetFirstLineKeepsCompactOnlyForTheCompactView) {
    const std::int32_t length = 10;
    // Each change is applied to a compact line of 10 characters and width 80. A width of 65535
    // still fits if both widths agree, 65536 and -1 don't. A JustifyStart of 99 lies past the 10
    // characters and may be dropped, while 3 has to be stored.
    const struct {
        const char* what;
        std::function<void(LineInfo&)> change;
        bool extended;
    } cases[] = {
        {"the compact view itself", [](LineInfo&) {}, false},
        {"widest compact width", [](LineInfo& l) { l.LineWidth = l.TotalWidth = 65535; }, false},
        {"justification start beyond the end", [](LineInfo& l) { l.JustifyStart = 99; }, false},
        {"width above 65535", [](LineInfo& l) { l.LineWidth = l.TotalWidth = 65536; }, true},
        {"negative width", [](LineInfo& l) { l.LineWidth = l.TotalWidth = -1; }, true},
        {"start style", [](LineInfo& l) { l.StartAttrib = {fsBold}; }, true},
        {"stop before the end", [](LineInfo& l) { l.Stop = 4; }, true},
        {"justified blanks", [](LineInfo& l) { l.JustifyStart = 3; }, true},
        {"total width differs", [](LineInfo& l) { l.TotalWidth = 120; }, true},
        {"stretched spaces", [](LineInfo& l) { l.Spaces = 2; }, true},
        {"columns differ from characters", [](LineInfo& l) { l.TotalColumns = 16; }, true},
        {"hidden line", [](LineInfo& l) { l.Hidden = true; }, true},
    };
    for (const auto& c : cases) {
        Par par;
        ParSetLength(par.get(), length);
        LineInfo line = CompactFirstLine(length, 80);
        c.change(line);
        ParSetFirstLine(par.get(), line);
        EXPECT_EQ(ParIsExtended(par.get()), c.extended) << c.what;
        LineInfo back = ParGetFirstLine(par.get());
        if (!c.extended) back.JustifyStart = line.JustifyStart;  // past the end means none either way
        EXPECT_EQ(back, line) << c.what;
    }
}

// Setting an empty value must not create a ParExtra, since the getters already report these
// defaults without one. A real style or record count extends the record by itself.
TEST(ParRecords, EmptyValuesLeaveCompactRecordsCompact) {
    Par par;
    ParSetStartAttrib(par.get(), {});
    ParSetDynCount(par.get(), 0);
    ParSetStartDyn(par.get(), nullptr, true);
    ParSetStartDyn(par.get(), &NullDyn, false);
    EXPECT_FALSE(ParIsExtended(par.get()));
    EXPECT_EQ(ParGetStartDyn(par.get()), &NullDyn);
    EXPECT_EQ(ParGetDynCount(par.get()), 0);
    EXPECT_EQ(ParGetForegnd(par.get()), -1);
    EXPECT_EQ(ParGetBackgnd(par.get()), -1);

    ParSetStartAttrib(par.get(), {fsItalic});
    EXPECT_TRUE(ParIsExtended(par.get()));
    EXPECT_EQ(ParGetStartAttrib(par.get()), TFontStyles{fsItalic});

    Par withRecords;
    ParSetDynCount(withRecords.get(), 3);
    EXPECT_EQ(ParGetDynCount(withRecords.get()), 3);
}

// Level 1 has its own flag, kpbCollapsed, which fits a compact record. Higher levels go into
// BlocksCollapsed shifted by two, so level 3 is element 1 and collapsing it extends the record.
TEST(ParRecords, CollapseMarksPerLevel) {
    Par par;
    par->BlockState = TBlockStates::FromBits(3);  // level 3
    EXPECT_FALSE(ParIsLevelCollapsed(par.get(), 0));
    ParSetLevelCollapsed(par.get(), 0, true);  // no such level
    EXPECT_FALSE(ParIsExtended(par.get()));
    ParSetLevelCollapsed(par.get(), 1, true);
    EXPECT_FALSE(ParIsExtended(par.get()));
    EXPECT_TRUE(par->BlockState.Contains(kpbCollapsed));
    ParSetLevelCollapsed(par.get(), 3, true);
    EXPECT_TRUE(ParIsExtended(par.get()));
    EXPECT_EQ(par->ParExtra->BlocksCollapsed, (TSet<int, 32>{1}));
    EXPECT_TRUE(ParIsLevelCollapsed(par.get(), 3));
    EXPECT_FALSE(ParIsLevelCollapsed(par.get(), 2));

    // With level 1 opened again, level 3 is the one mark left: a search up to 2 finds nothing,
    // while one up to 3 finds it, as does a bound as high as 40.
    ParSetLevelCollapsed(par.get(), 1, false);
    EXPECT_FALSE(ParIsCollapsedUpTo(par.get(), 2));
    EXPECT_TRUE(ParIsCollapsedUpTo(par.get(), 3));
    EXPECT_TRUE(ParIsCollapsedUpTo(par.get(), 40));
    ParSetLevelCollapsed(par.get(), 31, true);
    EXPECT_TRUE(ParIsLevelCollapsed(par.get(), 31));
}

// The setters take the level outside the blocks, not a count: at level 5, an outer level of 2
// means that 5 - 2 = 3 blocks start here. Passing the paragraph's own level gives 0 and clears the
// flag.
TEST(ParRecords, OuterLevelsFollowTheBlockCounts) {
    Par par;
    par->BlockState = TBlockStates::FromBits(5);  // level 5
    EXPECT_EQ(ParOuterStartLevel(par.get()), 5);
    ParMakeExtra(par.get());
    ParSetStartBlocks(par.get(), 2);
    EXPECT_TRUE(par->BlockState.Contains(kpbStartBlock));
    EXPECT_EQ(par->ParExtra->StartBlockCount, 3);
    EXPECT_EQ(ParOuterStartLevel(par.get()), 2);
    ParSetStartBlocks(par.get(), 5);  // nothing starts here
    EXPECT_FALSE(par->BlockState.Contains(kpbStartBlock));
    EXPECT_EQ(par->ParExtra->StartBlockCount, 0);

    ParSetEndBlocks(par.get(), 4);
    EXPECT_EQ(ParOuterEndLevel(par.get()), 4);

    // A single block ending at level 1 can be told by the flag alone, so no ParExtra is needed.
    Par compact;
    compact->BlockState = TBlockStates::FromBits(1);
    ParSetEndBlocks(compact.get(), 0);
    EXPECT_FALSE(ParIsExtended(compact.get()));
    EXPECT_EQ(ParOuterEndLevel(compact.get()), 0);
}

TEST(ParRecords, OwnTextBufferCopiesSharedText) {
    char16_t shared[] = u"abcdef";
    // A bare ParInfo is used because Par marks its text as owned from the start, and
    // MakeOwnTextBuffer would then leave it as it is.
    ParInfo rec{};
    rec.ParText = shared;
    ParSetLength(&rec, 3);
    MakeOwnTextBuffer(&rec);
    ASSERT_NE(rec.ParText, shared);
    EXPECT_EQ(std::u16string(rec.ParText), u"abc");
    // Room for three characters and the terminating zero; the rest of the shared text is not taken
    // over.
    EXPECT_EQ(TextBufferCapacity(rec.ParText), 4);
    EXPECT_TRUE(rec.ParState.Contains(kppOwnTextBuffer));
    EXPECT_EQ(std::u16string(shared), u"abcdef");
    char16_t* own = rec.ParText;
    MakeOwnTextBuffer(&rec);  // already its own
    EXPECT_EQ(rec.ParText, own);
    ReleasePar(&rec);

    ParInfo empty{};
    empty.ParText = shared;
    // With length 0 there is nothing to copy, so the borrowed pointer is replaced by null rather
    // than by an empty buffer.
    MakeOwnTextBuffer(&empty);
    EXPECT_EQ(empty.ParText, nullptr);
    ReleasePar(&empty);
}

}  // namespace
}  // namespace kesto
