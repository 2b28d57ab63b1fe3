/*
 * Tests laying a dynamic attribute over a stretch of text and taking it away again. A paragraph
 * has a start attribute and a list of records at offsets, each in force until the next record. The
 * fixed cases look at the exact records left behind. The random test flattens the store with
 * Attributes and compares it with a plain array holding one colour per position.
 */
#include <gtest/gtest.h>

#include <random>

#include "control/Kestopad.h"
#include "support/StoreBuilder.h"
#include "support/StoreInvariants.h"
#include "textstore/DynRange.h"

namespace kesto {
namespace {

// The active bit is left out on purpose of the comparison below: the stored record is expected to
// hold kDynActive | 1, so ApplyDynRange sets that bit itself.
DynInfoRec Colour(TColor c) {
    DynInfoRec rec;
    rec.DynStyle = 1;
    rec.Foregnd = c;
    return rec;
}

// Takes flat text positions in either order. Once the records have changed, indexes that
// navigators cached from the lower position up to the last paragraph touched may point at the
// wrong record, so they are dropped.
void Apply(TKestopad& pad, std::int32_t a, std::int32_t b, TColor colour, bool apply = true) {
    TKestoNavigator s(&pad), t(&pad);
    s.SetPos(a);
    t.SetPos(b);
    ApplyDynRange(pad.IParList(), s, t, Colour(colour), apply, true);
    ForgetNavIndexes(pad.Navigators(), std::min(a, b), std::max(s.ParNumber(), t.ParNumber()));
}

// What each character shows (paragraph ends included, the text end not): -1 for no attribute,
// else the record's colour.
std::vector<TColor> Attributes(TKestopad& pad) {
    std::vector<TColor> out;
    TParagraphsList& list = pad.IParList();
    for (std::int32_t p = 0; p < list.Count(); ++p) {
        const ParInfo* par = list.ParPtr(p);
        // Before the first record of a paragraph its start attribute is in force, which carries
        // what the paragraphs before left open.
        const DynInfoRec* current = ParGetStartDyn(par);
        std::size_t next = 0;
        const std::int32_t count = ParGetDynCount(par);
        // The loop runs up to and including the length, so the extra entry stands for the CR.
        for (std::int32_t o = 0; o <= ParGetLength(par); ++o) {
            // Where several records share an offset, the loop steps through them all and the last
            // one decides what is shown.
            while (next < static_cast<std::size_t>(count) && par->ParExtra->DynCodes[next].DynOffset <= o)
                current = &par->ParExtra->DynCodes[next++];
            out.push_back(current->IsActive() ? current->Foregnd : -1);
        }
        if (p + 1 < list.Count()) out.push_back(out.back());  // the LF shows what the CR shows
    }
    // The last paragraph has no break after it, so its extra entry is removed. The result then has
    // one entry for each character of the flat text.
    out.pop_back();
    return out;
}

TEST(ApplyDynRange, RangeInOneParagraphLeavesTwoRecords) {
    for (bool reversed : {false, true}) {
        TKestopad pad;
        test::FillStore(pad.IParList(), {u"0123456789abcdef"});
        reversed ? Apply(pad, 10, 5, clRed) : Apply(pad, 5, 10, clRed);
        const ParInfo* par = pad.IParList().ParPtr(0);
        ASSERT_EQ(ParGetDynCount(par), 2);
        EXPECT_EQ(par->ParExtra->DynCodes[0].DynOffset, 5);
        EXPECT_EQ(par->ParExtra->DynCodes[0].DynStyle, kDynActive | 1);
        EXPECT_EQ(par->ParExtra->DynCodes[1].DynOffset, 10);
        // After the range nothing is in force, so the closing record must equal NullDyn in
        // everything but its offset.
        DynInfoRec closing = NullDyn;
        closing.DynOffset = 10;
        EXPECT_EQ(par->ParExtra->DynCodes[1], closing);
        EXPECT_STORE_OK(pad.IParList(), {.DynChain = true});
    }
}

TEST(ApplyDynRange, RangeToTheTextEndHasNoClosingRecord) {
    TKestopad pad;
    test::FillStore(pad.IParList(), {u"0123456789"});
    // Position 10 is the end of the text. No character follows that would need the old attribute
    // back, so one record is enough.
    Apply(pad, 4, 10, clRed);
    EXPECT_EQ(ParGetDynCount(pad.IParList().ParPtr(0)), 1);
}

// Records at the range end put in force what follows: all of them stay, not only the last (a
// section opening and a keyword inside it can start at one offset).
TEST(ApplyDynRange, EveryRecordAtTheRangeEndStays) {
    TKestopad pad;
    test::FillStore(pad.IParList(), {u"0123456789"});
    TKestoNavigator at(&pad);
    at.SetPos(5);
    // Both records land at offset 5, red first and blue second, and the new range 2..5 must put
    // its own record ahead of them without disturbing that order.
    at.AddDyn(Colour(clRed));
    at.AddDyn(Colour(clBlue));
    Apply(pad, 2, 5, clGreen);
    const ParInfo* par = pad.IParList().ParPtr(0);
    ASSERT_EQ(ParGetDynCount(par), 3);
    EXPECT_EQ(par->ParExtra->DynCodes[0].Foregnd, clGreen);
    EXPECT_EQ(par->ParExtra->DynCodes[1].Foregnd, clRed);
    EXPECT_EQ(par->ParExtra->DynCodes[2].Foregnd, clBlue);
    EXPECT_STORE_OK(pad.IParList(), {.DynChain = true});
}

TEST(ApplyDynRange, InnerParagraphsShareOneStartAttribute) {
    TKestopad pad;
    TParagraphsList& list = pad.IParList();
    test::FillStore(list, {u"zero", u"one", u"two two", u"three", u"four four"});
    Apply(pad, 12, 15, clGreen);  // its closing record lies inside the range, to be removed
    // Paragraphs start at 0, 6, 11, 20 and 27. The green range 12..15 covers offsets 1 to 4 of
    // paragraph 2, and the blue one runs from offset 2 there to offset 4 of paragraph 4.
    Apply(pad, list.ParPtr(2)->StartOffset + 2, list.ParPtr(4)->StartOffset + 4, clBlue);
    const DynInfoRec* shared = ParGetStartDyn(list.ParPtr(3));
    EXPECT_EQ(shared->Foregnd, clBlue);
    EXPECT_EQ(ParGetStartDyn(list.ParPtr(4)), shared);
    // In a shared start attribute DynOffset holds the number of paragraphs using it, here
    // paragraphs 3 and 4, and not a text offset.
    EXPECT_EQ(shared->DynOffset, 2);
    EXPECT_EQ(ParGetDynCount(list.ParPtr(3)), 0);
    ASSERT_EQ(ParGetDynCount(list.ParPtr(4)), 1);
    EXPECT_EQ(list.ParPtr(4)->ParExtra->DynCodes[0].DynOffset, 4);
    EXPECT_STORE_OK(list, {.DynChain = true});
}

TEST(ApplyDynRange, TakingAwayInsideAnAttributeRestoresItAfter) {
    TKestopad pad;
    test::FillStore(pad.IParList(), {u"0123456789"});
    Apply(pad, 1, 9, clRed);
    // Red covers 1..9. Clearing 3..6 must put an inactive record at 3 and bring red back at 6,
    // where the old attribute continues.
    Apply(pad, 3, 6, 0, false);
    const std::vector<TColor> expected = {-1, clRed, clRed, -1, -1, -1, clRed, clRed, clRed, -1};
    EXPECT_EQ(Attributes(pad), expected);
    const ParInfo* par = pad.IParList().ParPtr(0);
    EXPECT_EQ(par->ParExtra->DynCodes[1].DynOffset, 3);
    EXPECT_FALSE(par->ParExtra->DynCodes[1].IsActive());
}

// Random ranges over several paragraphs against one attribute per position.
TEST(ApplyDynRange, RandomRangesMatchAPerCharacterModel) {
    for (std::uint32_t seed : {11u, 12u, 13u, 14u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        TKestopad pad;
        std::vector<std::u16string> pars;
        // Lengths run from 0 to 8, so empty paragraphs turn up and ranges often meet paragraph
        // borders.
        for (int i = 0; i < 8; ++i) pars.push_back(std::u16string(rng() % 9, u'x'));
        test::FillStore(pad.IParList(), pars);
        std::vector<TColor> model = Attributes(pad);
        const std::u16string text = test::FlatText(pad.IParList());
        for (int step = 0; step < 600; ++step) {
            std::int32_t a, b;
            // Draws again while either position falls between a CR and its LF, where a navigator
            // cannot stand.
            do {
                a = static_cast<std::int32_t>(rng() % (text.size() + 1));
                b = static_cast<std::int32_t>(rng() % (text.size() + 1));
            } while ((a > 0 && text[a - 1] == 13) || (b > 0 && text[b - 1] == 13));
            const bool apply = rng() % 3 != 0;
            const auto colour = static_cast<TColor>(rng() % 4);
            Apply(pad, a, b, colour, apply);
            // The range is half open: with a = 7 and b = 3, positions 3 to 6 change. With a equal
            // to b nothing is painted, so an empty range must leave what is shown as it was.
            for (std::int32_t p = std::min(a, b); p < std::max(a, b); ++p) model[static_cast<std::size_t>(p)] = apply ? colour : -1;
            ASSERT_STORE_OK(pad.IParList(), {.DynChain = true}) << "step " << step;
            const std::vector<TColor> shown = Attributes(pad);
            ASSERT_EQ(shown.size(), model.size());
            for (std::size_t i = 0; i < model.size(); ++i)
                ASSERT_EQ(shown[i], model[i]) << "position " << i << " after step " << step << " over " << a << ".." << b
                                              << (apply ? " applying " : " clearing ") << colour;
        }
    }
}

}  // namespace
}  // namespace kesto
