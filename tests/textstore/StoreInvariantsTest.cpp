/*
 * Tests the store's invariant check from both sides: a well-formed store must pass, and each
 * single corruption must be named in the report. Both tests start from the same four-paragraph
 * store. The table test builds it anew for every case, applies one corruption, looks for the
 * expected words in the report, then runs the undo while the list still exists.
 */
#include <gtest/gtest.h>

#include <functional>

#include "support/StoreBuilder.h"
#include "support/StoreInvariants.h"
#include "textstore/LinesList.h"

namespace kesto {
namespace {

struct Corruption {
    const char* expected;                       // part of the report
    std::function<void(TParagraphsList&)> apply;
    std::function<void(TParagraphsList&)> undo;  // so the store can be freed cleanly
};

DynInfoRec ActiveRec() {
    DynInfoRec rec;
    rec.DynStyle = kDynActive;
    return rec;
}

void NoUndo(TParagraphsList&) {}

// Paragraph 1 has a shared start attribute with paragraph 2, and two dynamic records.
void Healthy(TParagraphsList& list) {
    test::FillStore(list, {u"alpha", u"beta", u"gamma", u"delta"});
    DynInfoRec active = ActiveRec();
    ParSetStartDyn(list.ParPtr(1), &active, true);
    ParSetStartDyn(list.ParPtr(2), ParGetStartDyn(list.ParPtr(1)), false);
    ParSetDynCount(list.ParPtr(1), 2);
    // Offsets must ascend and stay within the paragraph. "beta" has length 4, so the second record
    // sits exactly at the end, which is still valid.
    list.ParPtr(1)->ParExtra->DynCodes[0].DynOffset = 1;
    list.ParPtr(1)->ParExtra->DynCodes[1].DynOffset = 4;
}

TEST(StoreInvariants, HealthyStorePasses) {
    TParagraphsList list;
    Healthy(list);
    EXPECT_STORE_OK(list);
}

TEST(StoreInvariants, EveryCorruptionIsReported) {
    // The two record offset cases break different limits: 0 falls before the preceding record's 1,
    // and 5 passes the end of "beta" at 4. The start record's DynOffset holds its share count, not
    // a text position, so that case must restore it before the list is destroyed. NullDyn outlives
    // the list, so its undo keeps the change out of later cases.
    const Corruption cases[] = {
        {"fTextLen", [](TParagraphsList& l) { l.fTextLen += 1; }, NoUndo},
        {"fTrueLineCount", [](TParagraphsList& l) { l.fTrueLineCount = 3; }, NoUndo},
        {"fVisibleLineCount", [](TParagraphsList& l) { l.fVisibleLineCount = 9; }, NoUndo},
        {"paragraph 2: StartOffset", [](TParagraphsList& l) { l.ParPtr(2)->StartOffset += 2; }, NoUndo},
        {"paragraph 3: StartLine", [](TParagraphsList& l) { l.ParPtr(3)->StartLine = 2; }, NoUndo},
        {"paragraph 1: dynamic record offset",
         [](TParagraphsList& l) { l.ParPtr(1)->ParExtra->DynCodes[1].DynOffset = 0; }, NoUndo},
        {"paragraph 1: dynamic record offset",
         [](TParagraphsList& l) { l.ParPtr(1)->ParExtra->DynCodes[1].DynOffset = 5; }, NoUndo},
        {"start attribute share count",
         [](TParagraphsList& l) { ++ParGetStartDyn(l.ParPtr(1))->DynOffset; },
         [](TParagraphsList& l) { --ParGetStartDyn(l.ParPtr(1))->DynOffset; }},
        {"paragraph 1: start attribute is not active",
         [](TParagraphsList& l) { ParGetStartDyn(l.ParPtr(2))->DynStyle = 0; }, NoUndo},
        {"paragraph 0: text is not zero-terminated", [](TParagraphsList& l) { l.ParPtr(0)->ParText[5] = u'!'; },
         [](TParagraphsList& l) { l.ParPtr(0)->ParText[5] = 0; }},
        {"paragraph 3: compact block level", [](TParagraphsList& l) { l.ParPtr(3)->BlockState = TBlockStates::FromBits(2); },
         NoUndo},
        {"paragraph 0: line start", [](TParagraphsList& l) { TLinesList(l.ParPtr(0)).SetCount(2); }, NoUndo},
        {"paragraph 2: last line stop",
         [](TParagraphsList& l) {
             // Stop 3 ends the only line of "gamma" short of its length, 5.
             LineInfo line = ParGetFirstLine(l.ParPtr(2));
             line.Stop = 3;
             ParSetFirstLine(l.ParPtr(2), line);
         },
         NoUndo},
        {"NullDyn", [](TParagraphsList&) { NullDyn.Context = 1; }, [](TParagraphsList&) { NullDyn.Context = 0; }},
        {"no paragraph", [](TParagraphsList& l) { l.CleanUp(); }, NoUndo},
    };
    for (const Corruption& c : cases) {
        TParagraphsList list;
        Healthy(list);
        c.apply(list);
        // A substring match is enough, since the report may say more. EXPECT rather than ASSERT
        // lets a failed case still reach its undo.
        EXPECT_NE(test::StoreViolation(list).find(c.expected), std::string::npos)
            << "expected \"" << c.expected << "\", got \"" << test::StoreViolation(list) << "\"";
        c.undo(list);
    }
}

}  // namespace
}  // namespace kesto
