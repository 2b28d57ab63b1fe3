// The walk over a paragraph's styles, against a model that knows the look of every character.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "support/StoreBuilder.h"
#include "textstore/ParagraphsList.h"
#include "textstore/StyleCursor.h"

namespace kesto {
namespace {

// A paragraph with random text (letters, blanks and format codes) and random records, some at
// equal offsets, one at the paragraph's end; and the look of each character worked out alone.
struct TRandomParagraph {
    TParagraphsList list;
    ParInfo* par = nullptr;
    std::u16string text;
    bool staticFormat = true;
    TFontStyles startStyle;

    explicit TRandomParagraph(std::mt19937& rng) {
        static const std::u16string pool = u"ab \t\x01\x02\x03\x04\x15";
        for (std::size_t n = rng() % 60; n > 0; --n) text += pool[rng() % pool.size()];
        test::FillStore(list, {text});
        par = list.ParPtr(0);
        staticFormat = rng() % 4 != 0;
        startStyle = TFontStyles::FromBits(rng() % 64);
        const auto length = static_cast<std::int32_t>(text.size());
        const std::size_t records = rng() % 12;
        if (records == 0 && rng() % 2 == 0) return;  // a compact paragraph
        ParMakeExtra(par);
        std::vector<std::int32_t> offsets;
        for (std::size_t i = 0; i < records; ++i) offsets.push_back(static_cast<std::int32_t>(rng() % (length + 1)));
        std::sort(offsets.begin(), offsets.end());
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            DynInfoRec rec;
            rec.DynOffset = offsets[i];
            rec.DynStyle = static_cast<std::uint8_t>(kDynActive | (rng() % 64));
            rec.Context = static_cast<std::int32_t>(i) + 1;
            par->ParExtra->DynCodes.push_back(rec);
        }
        if (rng() % 2 == 0) {
            DynInfoRec start;
            start.DynStyle = kDynActive | 1;
            start.Context = 99;
            ParSetStartDyn(par, &start, true);
        }
    }

    // The record in force for the character at k: the last one starting at or before it.
    const DynInfoRec* InForceAt(std::int32_t k) const {
        const DynInfoRec* in = ParGetStartDyn(par);
        for (std::int32_t i = 0; i < ParGetDynCount(par); ++i)
            if (par->ParExtra->DynCodes[static_cast<std::size_t>(i)].DynOffset <= k) in = &par->ParExtra->DynCodes[static_cast<std::size_t>(i)];
        return in;
    }
    std::int32_t CountBefore(std::int32_t k) const {
        std::int32_t n = 0;
        for (std::int32_t i = 0; i < ParGetDynCount(par); ++i) n += par->ParExtra->DynCodes[static_cast<std::size_t>(i)].DynOffset < k;
        return n;
    }
    std::int32_t CountUpTo(std::int32_t k) const { return CountBefore(k + 1); }
    // The static style for the character at k: the start style toggled by the codes before it.
    TFontStyles StyleAt(std::int32_t k) const {
        TFontStyles style = startStyle;
        for (std::int32_t i = 0; i < k && staticFormat; ++i) ToggleStyleCode(style, text[static_cast<std::size_t>(i)]);
        return style;
    }
    bool IsCode(std::int32_t k) const { return staticFormat && IsFormatCode(text[static_cast<std::size_t>(k)]); }
    // A cursor at k as a line starting there would have it.
    TStyleCursor CursorAt(std::int32_t k) const { return TStyleCursor(par, staticFormat, CountBefore(k), StyleAt(k)); }
};

TEST(StyleCursor, CountsAndRecordsInForceMatchTheModel) {
    std::mt19937 rng(11);
    for (int round = 0; round < 300; ++round) {
        TRandomParagraph p(rng);
        const auto length = static_cast<std::int32_t>(p.text.size());
        for (std::int32_t k = 0; k <= length + 1; ++k) {
            SCOPED_TRACE(testing::Message() << "round " << round << " offset " << k);
            ASSERT_EQ(DynCountBefore(p.par, k), p.CountBefore(k));
            ASSERT_EQ(DynCountUpTo(p.par, k), p.CountUpTo(k));
            ASSERT_EQ(&DynInForceAt(p.par, k), p.InForceAt(k));
            TRecordCursor records(p.par, p.CountBefore(k));
            ASSERT_EQ(records.Due(k), p.CountUpTo(k) > p.CountBefore(k));
            records.PassUpTo(k);
            ASSERT_EQ(records.Passed(), p.CountUpTo(k));
            ASSERT_EQ(&records.InForce(), p.InForceAt(k));
        }
    }
}

TEST(StyleCursor, AWalkSeesEachCharactersLook) {
    std::mt19937 rng(12);
    for (int round = 0; round < 300; ++round) {
        TRandomParagraph p(rng);
        const auto length = static_cast<std::int32_t>(p.text.size());
        const std::int32_t from = static_cast<std::int32_t>(rng() % (length + 1));
        SCOPED_TRACE(testing::Message() << "round " << round << " from " << from);

        // Character by character.
        TStyleCursor look = p.CursorAt(from);
        for (std::int32_t k = from; k < length; ++k) {
            look.Reach(k);
            ASSERT_EQ(look.Passed(), p.CountUpTo(k)) << k;
            ASSERT_EQ(&look.InForce(), p.InForceAt(k)) << k;
            ASSERT_EQ(look.Style(), p.StyleAt(k)) << k;
            ASSERT_EQ(look.Pass(k), p.IsCode(k)) << k;
        }

        // In one step to any place after.
        const std::int32_t to = from + static_cast<std::int32_t>(rng() % (length - from + 1));
        TStyleCursor jump = p.CursorAt(from);
        jump.WalkTo(from, to);
        EXPECT_EQ(&jump.InForce(), p.InForceAt(to)) << to;
        EXPECT_EQ(jump.Style(), p.StyleAt(to)) << to;

        // Runs of one look: codes between them, each character of a run in the run's look,
        // and a run ending only where a record or a code stands, or at the limit.
        const std::int32_t limit = to;
        TStyleCursor runs = p.CursorAt(from);
        for (std::int32_t k = from; k < limit;) {
            runs.Reach(k);
            if (runs.Pass(k)) {
                ++k;
                continue;
            }
            const std::int32_t end = runs.RunEnd(k, limit);
            ASSERT_GT(end, k);
            ASSERT_LE(end, limit);
            for (std::int32_t j = k; j < end; ++j) {
                ASSERT_FALSE(p.IsCode(j)) << j;
                ASSERT_EQ(&runs.InForce(), p.InForceAt(j)) << j;
                ASSERT_EQ(runs.Style(), p.StyleAt(j)) << j;
            }
            if (end < limit) {
                ASSERT_TRUE(p.IsCode(end) || p.CountUpTo(end) > p.CountBefore(end)) << end;
            }
            k = end;
        }
    }
}

}  // namespace
}  // namespace kesto
