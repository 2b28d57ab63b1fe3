/*
 * Compares the control's line layout with the lines a plain greedy wrap gives for the same
 * paragraphs. Random paragraphs are joined with CR LF to form the control's text, while the list
 * of them stays with the caller as what the model wraps. The list must hold the control's
 * paragraphs in order, since the two are matched by number.
 */
#include "support/LayoutChecks.h"

#include <gtest/gtest.h>

#include "platform/Utf16.h"
#include "support/PadFixture.h"
#include "support/StoreInvariants.h"

namespace kesto::test {

std::vector<TModelLine> ModelLinesOf(TKestopad& pad, std::int32_t par) {
    std::vector<TModelLine> lines;
    for (const LineInfo& l : LinesOf(pad, par)) lines.push_back({l.Start, l.Stop, l.LineWidth, l.TotalWidth, l.Spaces, l.JustifyStart});
    return lines;
}

std::u16string RandomParagraph(std::mt19937& rng) {
    static const std::u16string letters = u"aeimrstAVTolW0-\u4E2D";
    std::u16string par;
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    if (pick(0, 5) == 0) par.append(static_cast<std::size_t>(pick(1, 3)), u' ');
    // With no words the paragraph is empty or all blanks, so those layouts are covered too.
    const int words = pick(0, 25);
    for (int w = 0; w < words; ++w) {
        // Now and then a word long enough that measuring it stops once it overflows a line.
        const int length = pick(0, 40) == 0 ? pick(300, 1500) : pick(0, 12) == 0 ? pick(20, 70) : pick(1, 9);
        for (int c = 0; c < length; ++c) par += letters[static_cast<std::size_t>(pick(0, static_cast<int>(letters.size()) - 1))];
        if (w + 1 < words) par.append(static_cast<std::size_t>(pick(0, 4) == 0 ? pick(2, 3) : 1), u' ');
    }
    if (pick(0, 4) == 0) par.append(static_cast<std::size_t>(pick(1, 6)), u' ');
    return par;
}

std::u16string JoinParagraphs(const std::vector<std::u16string>& pars) {
    std::u16string text;
    // Breaks stand between paragraphs only: two of them, a and b, give a, CR LF, b, and one gives
    // no break.
    for (std::size_t i = 0; i < pars.size(); ++i) text += (i > 0 ? u"\r\n" : u"") + pars[i];
    return text;
}

void ExpectLayoutAsModel(TKestopad& pad, TGreedyWrapModel& model, const std::vector<std::u16string>& pars,
                         const std::string& what) {
    // This comes first because the loop counts the control's paragraphs and indexes pars with that
    // number. A failed ASSERT leaves the function, so only the first differing paragraph is
    // reported.
    ASSERT_EQ(pad.ParagraphCount(), static_cast<std::int32_t>(pars.size())) << what;
    for (std::int32_t p = 0; p < pad.ParagraphCount(); ++p) {
        const std::u16string& par = pars[static_cast<std::size_t>(p)];
        ASSERT_EQ(ModelLinesOf(pad, p), model.Wrap(par)) << what << ", paragraph " << p << ": \"" << ToUtf8(par) << "\"";
    }
    ASSERT_STORE_OK(pad.IParList());
}

}  // namespace kesto::test
