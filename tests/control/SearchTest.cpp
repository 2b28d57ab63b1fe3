// Search against the obvious model: on cases that matter and on random texts, forward and
// backward, with and without case and whole words.
#include <gtest/gtest.h>

#include <random>

#include "platform/Utf16.h"
#include "support/PadFixture.h"
#include "support/SearchModel.h"

namespace kesto {
namespace {

// The arguments of one FindTxt call. Left as they are, the flags ask for a forward search from the
// caret, ignoring case and accepting parts of words.
struct TFind {
    std::u16string Key;
    bool Forward = true, MatchCase = false, WholeWords = false, Global = false;
};

// Runs one search in the control and in the plain model and compares the outcome and the
// selection. The model is asked first, because FindTxt moves the caret that both start from. When
// nothing is found, the old selection must be left exactly as it was.
void ExpectLikeTheModel(TKestopad& pad, const TFind& f) {
    const std::u16string text = pad.Text();
    const test::TExpectedFind expected =
        test::NaiveFind(text, pad.SelStart(), f.Key, f.Forward, f.MatchCase, f.WholeWords, f.Global, pad.Delimiters());
    const std::int32_t start = pad.SelStart(), length = pad.SelLength();
    ASSERT_EQ(pad.FindTxt(f.Key, f.Forward, f.MatchCase, f.WholeWords, f.Global), expected.Found);
    if (expected.Found) {
        ASSERT_EQ(pad.SelStart(), expected.SelStart);
        ASSERT_EQ(pad.SelLength(), expected.SelLength);
    } else {
        ASSERT_EQ(pad.SelStart(), start);
        ASSERT_EQ(pad.SelLength(), length);
    }
}

TEST(Search, CasesThatMatter) {
    auto pad = test::MakePad(400);
    test::LoadText(*pad, u"ab ab");
    pad->SetSelStart(0);
    EXPECT_TRUE(pad->FindTxt(u"ab", true, false, false, false));
    EXPECT_EQ(pad->SelStart(), 2);
    // The caret ends up behind the match, and a negative length says that the selection reaches
    // back from it: here from 2 to 0. Searching on from the caret therefore goes to the next
    // match.
    EXPECT_EQ(pad->SelLength(), -2);
    EXPECT_TRUE(pad->FindTxt(u"ab", true, false, false, false));
    EXPECT_EQ(pad->SelStart(), 5);
    EXPECT_FALSE(pad->FindTxt(u"ab", true, false, false, false));
    EXPECT_EQ(pad->SelStart(), 5);
    EXPECT_EQ(pad->SelLength(), -2);
    // Backward leaves the caret at the start, so forward finds the same match again.
    EXPECT_TRUE(pad->FindTxt(u"ab", false, false, false, false));
    EXPECT_EQ(pad->SelStart(), 3);
    EXPECT_EQ(pad->SelLength(), 2);
    EXPECT_TRUE(pad->FindTxt(u"ab", true, false, false, false));
    EXPECT_EQ(pad->SelStart(), 5);
    // An empty key is not found, though it could be said to match anywhere.
    EXPECT_FALSE(pad->FindTxt(u"", true, false, false, true));

    struct TCase {
        const char* Name;
        std::u16string Text, Key;
        bool MatchCase, WholeWords, Found;
    };
    // The brackets are added to the pad's own delimiters, so the rows with "(ab)" do not depend on
    // which ones it has by default.
    TByteSet delimiters = pad->Delimiters();
    delimiters.Include(static_cast<std::uint8_t>('('));
    delimiters.Include(static_cast<std::uint8_t>(')'));
    pad->SetDelimiters(delimiters);
    // Folding pairs one character with one character: capital sharp s matches the small one, but
    // not "SS". Capital sigma has two small forms, and the key's final one must match as well.
    // Characters beyond the first plane take two UTF-16 units and have to be folded as a pair.
    for (const TCase& c : std::vector<TCase>{
             {"inside a longer word", u"abc", u"ab", false, true, false},
             {"at a longer word's end", u"cab", u"ab", false, true, false},
             {"between delimiters", u"(ab)", u"ab", false, true, true},
             {"a later whole word after a part", u"abc ab", u"ab", false, true, true},
             {"ASCII letters fold", u"a", u"A", false, false, true},
             {"accented capitals fold", u"\u00E9t\u00E9", u"\u00C9T\u00C9", false, false, true},
             {"and in whole words", u"un \u00C9t\u00E9 (\u00E9T\u00C9)", u"\u00E9t\u00E9", false, true, true},
             {"capital sharp s", u"STRA\u1E9EE", u"stra\u00DFe", false, false, true},
             {"final sigma", u"\u03A3\u039F\u03A6\u039F\u03A3", u"\u03C3\u03BF\u03C6\u03BF\u03C2", false, false, true},
             {"the Kelvin sign", u"5 \u212A", u"5 k", false, false, true},
             {"beyond the first plane", u"\U00010400", u"\U00010428", false, false, true},
             {"folding is not a full one", u"stra\u00DFe", u"STRASSE", false, false, false},
             {"accents stay", u"\u00E9", u"E", false, false, false},
             {"case kept", u"a", u"A", true, false, false},
             {"accented case kept", u"\u00E9", u"\u00C9", true, false, false},
             {"never across a paragraph end", u"a\r\nb", u"a\r\nb", false, false, false},
         }) {
        SCOPED_TRACE(c.Name);
        test::LoadText(*pad, c.Text);
        // The same whatever the keywords upper-case by.
        for (const TkpUpperCase upper : {kpuAscii, kpuAnsi, kpuUserDefined}) {
            pad->SetUpperCaseType(upper);
            // The last argument frees the search from the caret. A match in the first round leaves
            // the caret behind it, and in a text of just "a" the next two rounds could not find it
            // going forward from there.
            EXPECT_EQ(pad->FindTxt(c.Key, true, c.MatchCase, c.WholeWords, true), c.Found) << upper;
        }
    }
}

TEST(Search, RandomTextsAgreeWithTheModel) {
    // The seed is fixed, and numbers are cut down with % and not with a library distribution,
    // whose results may differ between libraries, so every run tries the same texts.
    std::mt19937 random(20261221);
    // Few letters, with 'a' and 'b' doubled, so that short keys hit often. Small sigma occurs in
    // both forms but not as a capital, so the capital one in the keys can match only by folding.
    const std::u16string alphabet = u"aabbAB (.\u00E9\u00C9\u03C3\u03C2";
    auto pad = test::MakePad(300);
    for (int round = 0; round < 200; ++round) {
        std::u16string text;
        const int length = static_cast<int>(random() % 60);
        for (int i = 0; i < length; ++i) text += random() % 12 == 0 ? std::u16string(u"\r\n") : std::u16string(1, alphabet[random() % alphabet.size()]);
        test::LoadText(*pad, text);
        // The + 1 lets the caret also stand at the very end of the text, and keeps the divisor
        // above zero when the text is empty.
        pad->SetSelStart(static_cast<std::int32_t>(random() % (text.size() + 1)));
        // The eight searches share one pad, so each starts from the selection the last one left,
        // which also tries turning back right after a match.
        for (int step = 0; step < 8; ++step) {
            TFind f;
            const int keyLength = 1 + static_cast<int>(random() % 3);
            // The divisor is the number of characters in the literal and has to change with it.
            for (int i = 0; i < keyLength; ++i) f.Key += u"abA \u00C9\u03A3"[random() % 6];
            f.Forward = random() % 2 == 0;
            f.MatchCase = random() % 2 == 0;
            f.WholeWords = random() % 3 == 0;
            f.Global = random() % 5 == 0;
            SCOPED_TRACE(ToUtf8(text) + " key '" + ToUtf8(f.Key) + "' caret " + std::to_string(pad->SelStart()));
            ExpectLikeTheModel(*pad, f);
        }
    }
}

}  // namespace
}  // namespace kesto
