// The layout against a plain greedy word-wrap model that measures with the same canvas.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/headless/HeadlessGraphics.h"
#include "support/LayoutChecks.h"
#include "support/PadFixture.h"
#include "support/StoreInvariants.h"

namespace kesto {
namespace {

TEST(LayoutModel, RandomParagraphsAndWidthsWrapAsTheGreedyModel) {
    std::mt19937 rng(20261221);
    for (int round = 0; round < 60; ++round) {
        // Mostly narrow windows; some wide enough for the longest words to fit or nearly so.
        const std::int32_t width = round % 5 == 4 ? std::uniform_int_distribution<std::int32_t>(900, 12000)(rng)
                                                  : std::uniform_int_distribution<std::int32_t>(1, 320)(rng);
        const bool hyphens = round % 2 == 1;
        auto pad = test::MakePad(width);
        pad->Font().SetSize(10);
        if (hyphens) pad->SetWordWrapChars(u"-");
        std::vector<std::u16string> pars;
        for (int p = 0; p < 6; ++p) pars.push_back(test::RandomParagraph(rng));
        test::LoadText(*pad, test::JoinParagraphs(pars));
        test::TGreedyWrapModel model(std::make_unique<THeadlessCanvas>(), pad->Font(), width, hyphens ? u"-" : u"");
        test::ExpectLayoutAsModel(*pad, model, pars, "width " + std::to_string(width));
        if (HasFatalFailure()) return;
    }
}

// Edits inside one paragraph re-lay out only from the changed line until the breaks meet the
// old ones again; the lines must be those of a complete layout.
TEST(LayoutModel, IncrementalLayoutAfterEditsEqualsCompleteLayout) {
    std::mt19937 rng(7);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int incremental = 0;
    for (int round = 0; round < 12; ++round) {
        const std::int32_t width = pick(30, 260);
        auto pad = test::MakePad(width);
        pad->Font().SetSize(10);
        std::vector<std::u16string> pars;
        for (int p = 0; p < 4; ++p) pars.push_back(test::RandomParagraph(rng) + u" " + test::RandomParagraph(rng));
        test::LoadText(*pad, test::JoinParagraphs(pars));
        test::TGreedyWrapModel model(std::make_unique<THeadlessCanvas>(), pad->Font(), width, u"");
        for (int edit = 0; edit < 40; ++edit) {
            const auto p = static_cast<std::size_t>(pick(0, static_cast<int>(pars.size()) - 1));
            std::u16string& par = pars[p];
            const int a = pick(0, static_cast<int>(par.size()));
            const int b = std::min(static_cast<int>(par.size()), a + (pick(0, 2) == 0 ? pick(0, 30) : pick(0, 2)));
            static const std::u16string pieces[] = {u"", u" ", u"x", u"  ", u"mmmm", u"AV", u"i i", std::u16string(40, u'W')};
            const std::u16string& insert = pieces[pick(0, 7)];
            const std::int32_t start = pad->IParList().ParPtr(static_cast<std::int32_t>(p))->StartOffset;
            test::ReplaceText(*pad, start + a, start + b, insert);
            if (pad->IParList().fNoCompleteFormat) ++incremental;
            pad->UpdateAfterChange();
            par.replace(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a), insert);
            test::ExpectLayoutAsModel(*pad, model, pars, "round " + std::to_string(round) + " edit " + std::to_string(edit));
            if (HasFatalFailure()) return;
        }
    }
    EXPECT_GT(incremental, 100);  // most edits took the incremental path
}

}  // namespace
}  // namespace kesto
