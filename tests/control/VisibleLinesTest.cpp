// The walk over the shown lines, against the plain enumeration of every paragraph's lines,
// over random wrapped texts with random nested folded blocks, some larger than a block of
// the paragraph array.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "control/VisibleLines.h"
#include "support/PadFixture.h"
#include "support/StoreInvariants.h"
#include "textstore/LinesList.h"

namespace kesto {
namespace {

// Checks the iterator over shown lines against a list built by visiting every paragraph.
// ModelLines derives that list from fold state and line counts, and Walked collects what the
// iterator reports while checking its accessors against each other. The test builds random texts,
// with and without wrapping, folds random blocks, then compares a full walk and many partial ones.
// The model must be built after the last fold, since it reads the state of that moment.
struct TShownLine {
    std::int32_t par, parLine, trueLine;
    bool last;
    friend bool operator==(const TShownLine&, const TShownLine&) = default;
};

std::ostream& operator<<(std::ostream& os, const TShownLine& l) {
    return os << "{par " << l.par << " line " << l.parLine << " true " << l.trueLine << (l.last ? " last}" : "}");
}

// Every paragraph in order: a hidden one shows nothing, a folded start its first line, any
// other all its lines; true lines count them all.
std::vector<TShownLine> ModelLines(TKestopad& pad) {
    const TParagraphsList& list = pad.IParList();
    std::vector<TShownLine> lines;
    std::int32_t trueLine = 0;
    for (std::int32_t p = 0; p < list.Count(); ++p) {
        const ParInfo* par = list.ParPtr(p);
        const std::int32_t count = ParGetLineCount(par);
        const std::int32_t shown = par->ParState.Contains(kppHidden) ? 0 : ParIsFoldedStart(par) ? 1 : count;
        for (std::int32_t l = 0; l < shown; ++l) lines.push_back({p, l, trueLine + l, l == count - 1});
        // Hidden and folded paragraphs advance this by their full count, so true line numbers jump
        // where lines are not shown.
        trueLine += count;
    }
    return lines;
}

std::vector<TShownLine> Walked(TKestopad& pad, std::int32_t from, std::size_t most) {
    std::vector<TShownLine> lines;
    // The bound keeps a walk that fails to end from running on. A caller that passes one more than
    // it expects can still notice a surplus line.
    for (TVisibleLines line(pad, from); !line.AtEnd() && lines.size() < most; line.Next()) {
        EXPECT_EQ(line.Line(), from + static_cast<std::int32_t>(lines.size()));
        EXPECT_EQ(line.Par(), pad.IParList().ParPtr(line.ParNumber()));
        EXPECT_EQ(line.Info(), TLinesList(line.Par()).Get(line.ParLine()));
        EXPECT_EQ(line.FirstOfPar(), line.ParLine() == 0);
        lines.push_back({line.ParNumber(), line.ParLine(), line.TrueLine(), line.LastOfPar()});
    }
    return lines;
}

TEST(VisibleLines, WalksTheShownLinesOverRandomFoldsAndWrap) {
    std::mt19937 rng(5);
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        auto pad = test::MakePad(120, 200);
        pad->Font().SetName(u"Courier");
        pad->SetWordWrap(round % 2 == 0);
        // Every fifth round has thousands of paragraphs, so that folds and walks can span more
        // than one block of the array.
        const int paragraphs = round % 5 == 0 ? pick(2000, 4000) : pick(1, 60);
        std::u16string text;
        for (int p = 0; p < paragraphs; ++p) {
            if (p > 0) text += u"\r\n";
            for (int w = pick(0, 12); w > 0; --w) text += w % 3 == 0 ? u"word " : u"ab ";
        }
        test::LoadText(*pad, text);
        // Nested blocks, then some of them folded, some inner ones inside folded outer ones.
        for (int b = pick(0, 8); b > 0 && paragraphs > 1; --b) {
            const std::int32_t a = pick(0, paragraphs - 2);
            // A block covers at least two paragraphs and is clamped to the last one. The loop
            // condition requires more than one paragraph, as otherwise the range for its start
            // would be empty.
            pad->MakeCollapsibleBlock(a, std::min(paragraphs - 1, a + pick(1, paragraphs / 2 + 1)));
        }
        for (int f = pick(0, 6); f > 0; --f) {
            const std::int32_t p = pick(0, paragraphs - 1);
            pad->CollapseBlock(p, pick(1, 3));
        }
        ASSERT_STORE_OK(pad->IParList());

        const std::vector<TShownLine> model = ModelLines(*pad);
        // Fatal, because the starting lines below are picked from the model's size and would mean
        // little if the counts differed.
        ASSERT_EQ(static_cast<std::int32_t>(model.size()), pad->VisibleLineCount());
        EXPECT_EQ(Walked(*pad, 0, model.size() + 1), model);
        for (int start = 0; start < 20; ++start) {
            // May equal the number of lines; the expected list is then empty and the walk must be
            // at its end at once.
            const std::int32_t from = pick(0, static_cast<int>(model.size()));
            const std::size_t most = static_cast<std::size_t>(pick(1, 80));
            const std::vector<TShownLine> expected(model.begin() + from,
                                                   model.begin() + std::min(model.size(), static_cast<std::size_t>(from) + most));
            ASSERT_EQ(Walked(*pad, from, most), expected) << "from " << from;
        }
        EXPECT_TRUE(TVisibleLines(*pad, -1).AtEnd());
    }
}

}  // namespace
}  // namespace kesto
