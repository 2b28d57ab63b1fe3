/*
 * Checks the list that turns keywords into records with derived data: the compared text, the
 * longest length and the combined options. The fixed cases build a small list, change it and read
 * the records back, so they show when the derived data is refreshed and which calls are refused.
 * The last test sends random edits to the list and to a plain vector in step. KeywordListViolation
 * serves as the consistency check there, an empty string meaning agreement. UserUpperCaseProc is
 * global, so the test that assigns it has to put null back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "formatting/KeyListChecks.h"
#include "formatting/KeywordList.h"
#include "platform/Exceptions.h"

namespace kesto {
namespace {

using test::KeywordListViolation;

TEST(KeyOptions, UpperCaseFunctions) {
    const std::u16string text = u"caf\u00E9 zeta";
    EXPECT_EQ(UpperCased(kpuAscii, text), u"CAF\u00E9 ZETA");
    EXPECT_EQ(UpperCased(kpuAnsi, text), u"CAF\u00C9 ZETA");
    // An ASSERT, because the next expectation describes the unassigned case and means nothing
    // while a procedure is installed.
    ASSERT_EQ(UserUpperCaseProc, nullptr);
    EXPECT_EQ(UpperCased(kpuUserDefined, text), u"CAF\u00E9 ZETA");  // unassigned: ASCII

    // The procedure sees a terminated copy; what it writes comes back unit for unit.
    static std::u16string seen;
    // The lambda needs no capture since seen is static, which keeps it convertible to a plain
    // function pointer.
    UserUpperCaseProc = [](char16_t* t) {
        seen = t;
        for (; *t != 0; ++t) *t = *t == u'e' ? u'3' : *t;
    };
    std::u16string buffer = u"bee tree";
    // The length of 3 covers only "bee", so the two e's of "tree" must survive.
    UpperCaseText(kpuUserDefined, buffer.data(), 3);
    // Reset before the checks, since the pointer outlives this test.
    UserUpperCaseProc = nullptr;
    EXPECT_EQ(seen, u"bee");
    EXPECT_EQ(buffer, u"b33 tree");
}

TEST(KeywordList, AddAndInsertFillTheRecord) {
    TKeywordList list;
    EXPECT_EQ(list.AddKeyWord(u"begin", {woWholeWordsOnly}, 1, 7, -3, clRed, clWindowText), 0);
    // Inserting at 0 moves "begin" to index 1, so the following Add returns 2 and the order is
    // end, begin, if.
    list.Insert(0, u"end");
    EXPECT_EQ(list.Add(u"if"), 2);
    EXPECT_EQ(list.Get(1), u"begin");
    EXPECT_EQ(list.GetKeyInfo(1), (TKeywordInfo{{woWholeWordsOnly}, 1, 7, -3, clRed, clWindowText}));
    EXPECT_EQ(list.GetKeyInfo(0), TKeywordInfo{});  // no options, style, context, cursor; no colours
    EXPECT_EQ(list.GetKeyInfo(0).Backgnd, clNone);
    EXPECT_EQ(list.Key(2).KeywordTrans, u"IF");
    EXPECT_EQ(list.LongestKeyword(), 5);
    EXPECT_KEYWORDS_OK(list);
}

// woMatchCase stays in the combined options only while every keyword has it, whereas
// woFirstParWord and woFirstNonBlank appear as soon as one keyword has them. An empty list reports
// woMatchCase alone.
TEST(KeywordList, GlobalOptionsFollowTheKeywords) {
    TKeywordList list;
    EXPECT_EQ(list.GlobalWordOptions(), TWordOptions{woMatchCase});
    list.AddKeyWord(u"A", {woMatchCase}, 0, 0, 0, clNone, clNone);
    list.AddKeyWord(u"B", {woMatchCase, woFirstParWord}, 0, 0, 0, clNone, clNone);
    EXPECT_EQ(list.GlobalWordOptions(), (TWordOptions{woMatchCase, woFirstParWord}));
    list.AddKeyWord(u"c", {woFirstNonBlank}, 0, 0, 0, clNone, clNone);
    EXPECT_EQ(list.GlobalWordOptions(), (TWordOptions{woFirstParWord, woFirstNonBlank}));
    // Removes "c", the one keyword without woMatchCase. The option has to return and
    // woFirstNonBlank has to go, so the result must come from the remaining keywords rather than
    // pile up.
    list.Delete(2);
    EXPECT_EQ(list.GlobalWordOptions(), (TWordOptions{woMatchCase, woFirstParWord}));
    list.Clear();
    EXPECT_EQ(list.GlobalWordOptions(), TWordOptions{woMatchCase});
    EXPECT_EQ(list.LongestKeyword(), 0);
}

TEST(KeywordList, UpdateBracketPreparesOnceAtTheEnd) {
    TKeywordList list;
    list.BeginUpdate();
    list.BeginUpdate();
    list.AddKeyWord(u"abc", {}, 0, 0, 0, clNone, clNone);
    // Brackets are counted: this closes the inner one, and the list stays unprepared until the
    // outer one closes.
    list.EndUpdate();
    EXPECT_EQ(list.Key(0).KeywordTrans, u"");  // not yet prepared
    // Still the value of an empty list, although "abc" was added without woMatchCase.
    EXPECT_EQ(list.GlobalWordOptions(), TWordOptions{woMatchCase});
    list.EndUpdate();
    EXPECT_EQ(list.Key(0).KeywordTrans, u"ABC");
    EXPECT_KEYWORDS_OK(list);
}

TEST(KeywordList, UpperCaseTypeReDerivesTheComparedTexts) {
    TKeywordList list;
    list.AddKeyWord(u"caf\u00E9", {}, 0, 0, 0, clNone, clNone);
    list.AddKeyWord(u"th\u00E9", {woMatchCase}, 0, 0, 0, clNone, clNone);
    EXPECT_EQ(list.Key(0).KeywordTrans, u"CAF\u00E9");
    list.SetUpperCaseType(kpuAnsi);
    EXPECT_EQ(list.Key(0).KeywordTrans, u"CAF\u00C9");
    EXPECT_EQ(list.Key(1).KeywordTrans, u"th\u00E9");
    list.SetUpperCaseType(kpuAscii);
    EXPECT_EQ(list.Key(0).KeywordTrans, u"CAF\u00E9");
}

TEST(KeywordList, IndexErrors) {
    TKeywordList list;
    list.Add(u"a");
    // With one keyword, index 1 is the first invalid one for reading, deleting and replacing.
    // Insert also accepts the position just after the last keyword, so its first invalid index is
    // 2.
    const std::vector<std::function<void()>> calls = {
        [&] { list.Get(1); },     [&] { list.Key(-1); },       [&] { list.Delete(1); },
        [&] { list.Insert(2, u"x"); }, [&] { list.Put(1, u"x"); }, [&] { list.GetKeyInfo(5); },
    };
    for (std::size_t i = 0; i < calls.size(); ++i) {
        try {
            calls[i]();
            // Records the failure without throwing, so the remaining calls are still tried.
            ADD_FAILURE() << "call " << i << " did not raise";
        } catch (const EListError& e) {
            EXPECT_EQ(e.Message(), SListIndexError);
        }
    }
    // The refused Delete and Insert left the list as it was.
    EXPECT_EQ(list.Count(), 1);
}

TEST(KeywordList, KeysMustFitTheSixteenBitFields) {
    TKeywordList list;
    list.Add(u"");  // an empty key is stored like any other
    list.Add(std::u16string(kMaxKeyLength, u'k'));
    // One unit over the limit; the key of exactly kMaxKeyLength units above is accepted.
    const std::u16string tooLong(kMaxKeyLength + 1, u'k');
    const std::vector<std::function<void()>> calls = {
        [&] { list.AddKeyWord(tooLong, {}, 0, 0, 0, clNone, clNone); },
        [&] { list.Insert(0, tooLong); },
        [&] { list.Put(0, tooLong); },
    };
    for (const auto& call : calls) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const EKestopadError& e) {
            EXPECT_EQ(e.Message(), "Key too long");
        }
    }
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Get(0), u"");  // Put kept the old keyword
    EXPECT_EQ(list.LongestKeyword(), kMaxKeyLength);

    // The bracket puts off preparing the list to the end, instead of repeating it for each of the
    // many additions.
    list.BeginUpdate();
    while (list.Count() < kMaxKeyCount) list.Add(u"k");
    list.EndUpdate();
    try {
        list.AddKeyWord(u"more", {}, 0, 0, 0, clNone, clNone);
        ADD_FAILURE() << "no error";
    } catch (const EKestopadError& e) {
        EXPECT_EQ(e.Message(), "Too many keys");
    }
    // Insert has to enforce the same limit as AddKeyWord.
    EXPECT_THROW(list.Insert(0, u"more"), EKestopadError);
    EXPECT_EQ(list.Count(), kMaxKeyCount);
    EXPECT_KEYWORDS_OK(list);
}

TEST(KeywordList, AssignCopiesWholeRecordsOrStrings) {
    TKeywordList source;
    source.AddKeyWord(u"Begin", {woWholeWordsOnly, woStartPar}, 3, 9, 2, clBlue, clYellow);
    // AddKeyWord has no parameters for these three fields, so they are set in the record itself;
    // the copy must carry them too.
    source.Key(0).Scope = 4;
    source.Key(0).Priority = -5;
    source.Key(0).Extra = 77;
    TKeywordList copy;
    // Must be gone after Assign, which replaces the contents rather than appending to them.
    copy.Add(u"old");
    copy.Assign(source);
    ASSERT_EQ(copy.Count(), 1);
    const TKeyInfoLen& k = copy.Key(0);
    EXPECT_EQ(k.BasicPart, source.Key(0).BasicPart);
    EXPECT_EQ(k.KeywordTrans, u"BEGIN");
    EXPECT_EQ(std::tie(k.KeywordOrg, k.KeyLen, k.Scope, k.Priority, k.Extra),
              std::make_tuple(std::u16string(u"Begin"), 5, 4, -5, 77));
    // Self-assignment must not empty the list before reading from it.
    copy.Assign(copy);
    EXPECT_EQ(copy.Count(), 1);

    // Plain strings bring no attributes, so each new record starts with the defaults.
    copy.Assign(TStringList{u"x", u"yy"});
    EXPECT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.GetKeyInfo(1), TKeywordInfo{});
    EXPECT_KEYWORDS_OK(copy);
}

// Random edits, bulk changes and upper-case switches against a plain model; the derived
// fields must follow after every step.
TEST(KeywordList, RandomEditsFollowAModel) {
    // Holds only what the caller supplied; the derived fields are left to KeywordListViolation.
    struct TModel {
        std::u16string org;
        TKeywordInfo info;
    };
    // The fixed seed repeats the same edits on each run, so a reported step can be reached again.
    std::mt19937 rng(2024);
    // The last piece is a surrogate pair, so one piece can add two units to a key.
    const std::u16string pieces[] = {u"a", u"B", u"\u00E9", u"\u00DF", u"=", u"z", u"\U00010428"};
    const auto randomKey = [&] {
        std::u16string s;
        // Zero to four pieces, so empty keys occur as well.
        for (int n = static_cast<int>(rng() % 5); n > 0; --n) s += pieces[rng() % std::size(pieces)];
        return s;
    };
    TKeywordList list;
    std::vector<TModel> model;
    int bracket = 0;
    for (int step = 0; step < 3000; ++step) {
        const int count = static_cast<int>(model.size());
        // Avoids a division by zero on an empty model; the cases that need an existing keyword
        // test count themselves.
        const int index = count == 0 ? 0 : static_cast<int>(rng() % count);
        switch (rng() % 10) {
            case 0:
            case 1: {
                // Braces evaluate the draws from left to right, which keeps the random sequence
                // fixed. The casts cut each draw to its field's width, so negative contexts and
                // cursors turn up too.
                const TKeywordInfo info{TWordOptions::FromBits(rng() % 32), static_cast<std::uint8_t>(rng()),
                                        static_cast<std::int32_t>(rng()), static_cast<std::int16_t>(rng()), clNone,
                                        static_cast<TColor>(rng())};
                const std::u16string key = randomKey();
                list.AddKeyWord(key, info.Options, info.Style, info.ContextNumber, info.Cursor, info.Backgnd,
                                info.Foregnd);
                model.push_back({key, info});
                break;
            }
            case 2: {
                // The extra one allows insertion after the last keyword.
                const int at = static_cast<int>(rng() % (count + 1));
                const std::u16string key = randomKey();
                list.Insert(at, key);
                model.insert(model.begin() + at, {key, {}});
                break;
            }
            case 3:
                if (count == 0) break;
                list.Delete(index);
                model.erase(model.begin() + index);
                break;
            case 4:
                if (count == 0) break;
                // Put replaces the whole record, so the model drops the old attributes as well.
                model[static_cast<std::size_t>(index)] = {randomKey(), {}};
                list.Put(index, model[static_cast<std::size_t>(index)].org);
                break;
            case 5:
                list.SetUpperCaseType(static_cast<TkpUpperCase>(rng() % 2));
                break;
            case 6:
                // Two levels at most, enough to have an inner EndUpdate that must not prepare the
                // list.
                if (bracket < 2) {
                    list.BeginUpdate();
                    ++bracket;
                }
                break;
            case 7:
                if (bracket > 0) {
                    list.EndUpdate();
                    --bracket;
                }
                break;
            case 8:
                // Clears in about one step of 200, which gives the list time to grow in between.
                if (rng() % 20 == 0) {
                    list.Clear();
                    model.clear();
                }
                break;
            case 9: {
                // A round trip through a second list must lose nothing, even while a bracket is
                // open on the first.
                TKeywordList other;
                other.Assign(list);
                list.Assign(other);
                break;
            }
        }
        ASSERT_EQ(list.Count(), static_cast<int>(model.size()));
        for (int i = 0; i < list.Count(); ++i) {
            ASSERT_EQ(list.Get(i), model[static_cast<std::size_t>(i)].org) << step;
            ASSERT_EQ(list.GetKeyInfo(i), model[static_cast<std::size_t>(i)].info) << step;
        }
        // Derived fields may lag inside a bracket, so they are checked only outside. The keywords
        // and attributes compared above must be right at all times.
        if (bracket == 0) {
            ASSERT_EQ(KeywordListViolation(list), "") << "step " << step;
        }
    }
}

}  // namespace
}  // namespace kesto
