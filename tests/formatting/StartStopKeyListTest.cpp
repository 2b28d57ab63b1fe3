/*
 * Checks the list of section definitions, each a start key and a stop key with attributes. Adding
 * a key derives its compared copies, StartCheckLen and the Previous link from the keys before it,
 * so the order of additions matters throughout. Changing the upper-case type derives them again
 * for the whole list. The tests cover fixed cases, the size limits and random keys, with
 * StartStopViolation returning an empty string when the links are consistent.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "formatting/KeyListChecks.h"
#include "formatting/StartStopKeyList.h"
#include "platform/Exceptions.h"

namespace kesto {
namespace {

using test::StartStopViolation;

// Shortens the calls for tests that care only about keys, options and the paragraph stop; the
// other attributes stay neutral.
int Add(TStartStopKeyList& list, const std::u16string& start, const std::u16string& stop, TWordOptions options = {},
        bool endAtPar = false) {
    return list.AddStartStopKey(start, stop, options, 0, 0, 0, clNone, clNone, endAtPar);
}

TEST(StartStopKeyList, AddFillsTheDefinition) {
    TStartStopKeyList list;
    // Set beforehand so that the reset done by adding a key can be seen.
    list.SetDelChecked(true);
    EXPECT_EQ(list.AddStartStopKey(u"/*", u"*/", {woWholeWordsOnly, woFirstNonBlank}, 2, 5, -4, clRed, clBlue, false), 0);
    EXPECT_FALSE(list.DelChecked());
    EXPECT_EQ(list.AddStartStopKey(u"Rem", u"", {woMatchCase}, 1, 6, 0, clNone, clGreen, true), 1);
    EXPECT_EQ(Add(list, u"<!--", u"-->"), 2);

    const StartStopInfo& a = list.Key(0);
    EXPECT_EQ(a.Attributes, (TKeywordInfo{{woWholeWordsOnly, woFirstNonBlank}, 2, 5, -4, clRed, clBlue}));
    // A Previous of -1 means that no earlier key has the same start.
    EXPECT_EQ(std::tie(a.StartLen, a.StopLen, a.StartCheckLen, a.Previous), std::make_tuple(2, 2, 2, -1));
    EXPECT_TRUE(a.ssOptions.Empty());
    EXPECT_EQ(std::tie(a.Scope, a.Priority, a.Extra), std::make_tuple(0, 0, 0));

    const StartStopInfo& b = list.Key(1);
    EXPECT_EQ(b.StartKey, u"Rem");  // matches case: kept as supplied
    EXPECT_EQ(b.StopLen, 0);
    EXPECT_EQ(b.ssOptions, TssOptions{ssoParStop});

    EXPECT_EQ(list.LongestStartKey(), 4);
    EXPECT_EQ(list.LongestStopKey(), 3);
    // woMatchCase drops out because two of the keys lack it. woWholeWordsOnly is not reported,
    // although the first key has it.
    EXPECT_EQ(list.GlobalWordOptions(), TWordOptions{woFirstNonBlank});
    EXPECT_SECTIONS_OK(list);
}

TEST(StartStopKeyList, ParagraphStopCountsTwoForTheLongestStopKey) {
    TStartStopKeyList list;
    Add(list, u"//", u"", {}, true);
    // The stop key is empty, so the 2 comes from the paragraph stop alone.
    EXPECT_EQ(list.LongestStopKey(), 2);
    list.Clear();
    EXPECT_EQ(list.LongestStopKey(), 0);
    EXPECT_EQ(list.LongestStartKey(), 0);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.GlobalWordOptions(), TWordOptions{woMatchCase});
}

TEST(StartStopKeyList, StartCheckLenLooksAtEarlierLongerKeys) {
    // StartCheckLen is the key's own length or, if greater, that of the longest earlier key
    // beginning with it. In the third case "<" follows "<!" and "<!--" and gets 4, while "<!"
    // comes first and keeps 2.
    const struct {
        std::vector<std::u16string> starts;
        std::vector<int> checkLens;
    } cases[] = {
        {{u"<", u"<!--"}, {1, 4}},
        {{u"<!--", u"<"}, {4, 4}},
        {{u"<!", u"<!--", u"<", u"x"}, {2, 4, 4, 1}},
        {{u"abc", u"ABC", u"a"}, {3, 3, 3}},  // without woMatchCase both are compared upper-cased
        {{u"<!--", u""}, {4, 4}},             // an empty start key is stored
    };
    for (const auto& c : cases) {
        TStartStopKeyList list;
        for (const auto& s : c.starts) Add(list, s, u">");
        for (std::size_t i = 0; i < c.checkLens.size(); ++i)
            EXPECT_EQ(list.Key(static_cast<int>(i)).StartCheckLen, c.checkLens[i]) << i;
        EXPECT_SECTIONS_OK(list);
    }
}

// Keys count as the same when start text and options agree; the stop key plays no part. The link
// goes to the first such key, not the nearest: index 3 points to 0 rather than 2. Index 4 has
// other options and starts a chain of its own, which index 5 joins.
TEST(StartStopKeyList, PreviousPointsAtTheFirstSameKey) {
    TStartStopKeyList list;
    Add(list, u"{", u"}");
    Add(list, u"(*", u"*)");
    Add(list, u"{", u"}}");
    Add(list, u"{", u"");
    Add(list, u"{", u"}", {woMatchCase});  // other options
    Add(list, u"{", u"}", {woMatchCase});
    Add(list, u"(*", u"x");
    const int previous[] = {-1, -1, 0, 0, -1, 4, 1};
    for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(list.Key(i).Previous, previous[i]) << i;
}

TEST(StartStopKeyList, UpperCaseTypeReDerivesCopiesAndLinks) {
    TStartStopKeyList list;
    Add(list, u"\u00E9t\u00E9", u"fin\u00E9");
    Add(list, u"\u00C9T\u00C9", u"x");  // the same start key once upper-cased by the locale
    Add(list, u"\u00E9", u"\u00E9", {woMatchCase});
    EXPECT_EQ(list.Key(0).StartKey, u"\u00E9T\u00E9");
    EXPECT_EQ(list.Key(1).Previous, -1);
    // Raised again so that the upper-case change below has something to reset.
    list.SetDelChecked(true);

    list.SetUpperCaseType(kpuAnsi);
    EXPECT_EQ(list.Key(0).StartKey, u"\u00C9T\u00C9");
    EXPECT_EQ(list.Key(0).StopKey, u"FIN\u00C9");
    // The supplied spelling is kept beside the compared copy.
    EXPECT_EQ(list.Key(0).StartKeyStr, u"\u00E9t\u00E9");
    EXPECT_EQ(list.Key(2).StartKey, u"\u00E9");  // matches case: unchanged
    EXPECT_EQ(list.Key(1).Previous, 0);
    EXPECT_FALSE(list.DelChecked());  // the check flags look at the copies
    EXPECT_SECTIONS_OK(list);

    // ASCII folding tells the two start keys apart again, so the link must go. It would remain if
    // the new copies were made from the ANSI ones, which were equal.
    list.SetUpperCaseType(kpuAscii);
    EXPECT_EQ(list.Key(1).Previous, -1);
    EXPECT_SECTIONS_OK(list);
}

TEST(StartStopKeyList, IndexAndSizeErrors) {
    TStartStopKeyList list;
    Add(list, u"", u"");  // empty keys are stored
    try {
        list.Key(1);
        ADD_FAILURE() << "no error";
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), SListIndexError);
    }
    EXPECT_THROW(list.Key(-1), EListError);

    const std::u16string longest(kMaxKeyLength, u'k'), tooLong(kMaxKeyLength + 1, u'k');
    Add(list, longest, longest);
    EXPECT_EQ(list.Key(1).StartLen, kMaxKeyLength);
    // One pair has an overlong start key and the other an overlong stop key, as each must be
    // refused by itself.
    for (const auto& [start, stop] : {std::pair{tooLong, std::u16string()}, std::pair{std::u16string(u"a"), tooLong}}) {
        try {
            Add(list, start, stop);
            ADD_FAILURE() << "no error";
        } catch (const EKestopadError& e) {
            EXPECT_EQ(e.Message(), "Key too long");
        }
    }
    while (list.Count() < kMaxKeyCount) Add(list, u"k", u"");
    try {
        Add(list, u"k", u"");
        ADD_FAILURE() << "no error";
    } catch (const EKestopadError& e) {
        EXPECT_EQ(e.Message(), "Too many keys");
    }
    EXPECT_EQ(list.Count(), kMaxKeyCount);
    // Indexes 0 and 1 hold the empty and the longest key, and the refused ones took no place. The
    // first "k" is therefore at 2, and even the last key links straight to it.
    EXPECT_EQ(list.Key(kMaxKeyCount - 1).Previous, 2);
}

// Random keys from a small alphabet, so that prefixes and equal keys are common, checked
// against the definitions of Previous and StartCheckLen under both upper-case types.
TEST(StartStopKeyList, RandomKeysKeepTheirLinks) {
    std::mt19937 rng(7);
    const char16_t letters[] = {u'<', u'!', u'a', u'A', u'\u00E9', u'\u00C9'};
    for (int round = 0; round < 50; ++round) {
        TStartStopKeyList list;
        for (int n = 0; n < 40; ++n) {
            std::u16string start;
            // Zero to three letters, so empty start keys are included.
            for (int k = static_cast<int>(rng() % 4); k > 0; --k) start += letters[rng() % std::size(letters)];
            Add(list, start, u"", TWordOptions::FromBits(rng() % 2), rng() % 2 == 0);
            // Switching in the middle of a round makes the list rebuild the links of existing keys
            // and then extend them with later ones.
            if (rng() % 10 == 0) list.SetUpperCaseType(static_cast<TkpUpperCase>(rng() % 2));
        }
        // Checked once per round, after all 40 additions.
        ASSERT_EQ(StartStopViolation(list), "") << "round " << round;
    }
}

}  // namespace
}  // namespace kesto
