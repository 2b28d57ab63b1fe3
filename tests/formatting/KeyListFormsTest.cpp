/*
 * Exercises the two saved forms of TKeywordList and TStartStopKeyList: text lines made of a key,
 * "=" and comma-separated numbers, and a binary stream of tagged values. Sample lists with extreme
 * values are saved, compared with literal lines or bytes, then loaded again and compared field by
 * field. The stream carries every field, while loading text drops some, so the text tests compare
 * less. Failing loads must throw, keep the entries read before the bad one and leave a list that
 * passes the violation checks. The random tests use fixed seeds, so a reported round can be run
 * again.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "formatting/KeyListChecks.h"
#include "formatting/KeywordList.h"
#include "formatting/StartStopKeyList.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"
#include "platform/Utf16.h"

namespace kesto {
namespace {

using test::KeywordListViolation;
using test::StartStopViolation;
using Bytes = std::vector<std::uint8_t>;

// Converts from UTF-8, so non-ASCII samples are spelled as byte escapes and do not depend on the
// source file's encoding.
std::u16string U(const char* utf8) { return ToUtf16(utf8); }

TStringList Lines(std::initializer_list<const char*> lines) {
    TStringList list;
    for (const char* l : lines) list.Add(U(l));
    return list;
}

// Returns the bytes one WriteData call produces. They are copied out because the memory stream
// ends with this function, and while the writer still exists, so WriteData must have delivered
// everything by the time it returns.
template <typename List>
Bytes Stream(const List& list) {
    TMemoryStream s;
    TValueWriter w(s);
    list.WriteData(w);
    return Bytes(s.Memory(), s.Memory() + s.Size());
}

// Replaces the content of the list with what the bytes hold. Exceptions from ReadData pass
// through, which the error tests depend on.
template <typename List>
void Read(List& list, const Bytes& bytes) {
    TPointerStream s(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    TValueReader r(s);
    list.ReadData(r);
}

// Keywords whose texts and numbers test the edges of both forms.
void FillSampleKeywords(TKeywordList& list) {
    // The keys contain the separators "=", "," and "|", and one has a character outside the 16-bit
    // range. The numbers reach the limits of their fields, such as cursor -32768 and 32767 or
    // style 255. Several tests refer to entries by position, so a new row belongs at the end.
    const struct {
        const char* key;
        TKeywordInfo info;
        std::int32_t scope, priority, extra;
    } keys[] = {
        {"begin", {{woWholeWordsOnly}, 1, 1, 0, clNone, clBlack}, 0, 0, 0},
        {"=", {{woMatchCase}, 0, 5, 0, clNone, 255}, 1, 2, 3},
        {"a=b", {{}, 63, -1, -32768, clWindow, clNone}, -7, 300, -1},
        {"==", {{woFirstParWord, woFirstNonBlank, woStartPar}, 2, INT32_MAX, 32767, INT32_MIN, clInfoBk}, INT32_MIN,
         INT32_MAX, 1 << 30},
        {"x,y|z", {{woMatchCase, woWholeWordsOnly}, 255, 0, 1, 0, 0}, 0, 0, 0},
        {"caf\xC3\xA9 \xF0\x9F\x98\x80", {{}, 4, 9, 9, RGB(1, 2, 3), RGB(4, 5, 6)}, 8, 8, 8},
    };
    for (const auto& k : keys) {
        // AddKeyWord takes no scope, priority or extra, so these are set afterwards through the
        // index it returns.
        const int i = list.AddKeyWord(U(k.key), k.info.Options, k.info.Style, k.info.ContextNumber, k.info.Cursor,
                                      k.info.Backgnd, k.info.Foregnd);
        list.Key(i).Scope = k.scope;
        list.Key(i).Priority = k.priority;
        list.Key(i).Extra = k.extra;
    }
}

// Builds five sections covering an empty stop key, two empty keys, separators inside both keys and
// non-ASCII text. Tests check entries 0, 2 and 4 against literal lines, so their order matters.
TStartStopKeyList SampleSections() {
    TStartStopKeyList list;
    list.AddStartStopKey(u"{", u"}", {woWholeWordsOnly}, 2, 3, 4, clNone, clRed, false);
    list.AddStartStopKey(u"//", u"", {woMatchCase}, 1, 0, -2, clBtnFace, clNone, true);
    list.AddStartStopKey(U("=a=b"), U("c|d=e"), {woFirstParWord, woFirstNonBlank, woStartPar}, 63, INT32_MIN, 32767,
                         INT32_MAX, -1, false);
    list.AddStartStopKey(U("\xC3\xA9t\xC3\xA9"), U("\xF0\x9F\x98\x80"), {}, 0, 0, 0, clNone, clNone, true);
    list.AddStartStopKey(u"", u"", {}, 0, 0, 0, clNone, clNone, false);
    // One row for each section added above, matched by index. A further section needs a further
    // row, or the loop below reads past the end of this array.
    const struct {
        TssOptions ss;
        std::int32_t scope, priority, extra;
    } extended[] = {
        {{ssoDelStop}, 1, 2, -1},
        {{ssoParStop, ssoCollapsible}, -3, 400, (1 << 27) - 1},
        {{ssoDelStop, ssoCollapsible}, INT32_MIN, INT32_MAX, -(1 << 27)},
        {{ssoParStop, ssoDelStop, ssoCollapsible}, 0, -1, -5},
        {{}, 7, 7, 0},
    };
    for (int i = 0; i < list.Count(); ++i) {
        StartStopInfo& k = list.Key(i);
        // This overwrites the whole set, including the paragraph stop that the last argument of
        // AddStartStopKey has put there, so rows for sections added with true must name ssoParStop
        // again.
        k.ssOptions = extended[i].ss;
        k.Scope = extended[i].scope;
        k.Priority = extended[i].priority;
        k.Extra = extended[i].extra;
    }
    return list;
}

// Pass false for extendedFields after a text round trip, since scope, priority and extra do not
// come back from it. A differing count leaves only this helper, not the calling test, but it keeps
// the loop from indexing past the shorter list.
void ExpectSameKeywords(const TKeywordList& a, const TKeywordList& b, bool extendedFields) {
    ASSERT_EQ(a.Count(), b.Count());
    for (int i = 0; i < a.Count(); ++i) {
        const TKeyInfoLen &x = a.Key(i), &y = b.Key(i);
        EXPECT_EQ(x.KeywordOrg, y.KeywordOrg) << i;
        EXPECT_EQ(x.BasicPart, y.BasicPart) << i;
        if (extendedFields) {
            EXPECT_EQ(std::tie(x.Scope, x.Priority, x.Extra), std::tie(y.Scope, y.Priority, y.Extra)) << i;
        }
    }
    // Only the loaded list is checked for consistency; an empty string means no rule is broken.
    EXPECT_EQ(KeywordListViolation(b), "");
}

// Compares scope, priority, extra and all section options too, so after a text load it suits only
// sections whose values in those fields are 0 and whose sole option is the paragraph stop.
void ExpectSameSections(const TStartStopKeyList& a, const TStartStopKeyList& b) {
    ASSERT_EQ(a.Count(), b.Count());
    for (int i = 0; i < a.Count(); ++i) {
        const StartStopInfo &x = a.Key(i), &y = b.Key(i);
        EXPECT_EQ(std::tie(x.StartKeyStr, x.StopKeyStr), std::tie(y.StartKeyStr, y.StopKeyStr)) << i;
        EXPECT_EQ(x.Attributes, y.Attributes) << i;
        EXPECT_EQ(x.ssOptions, y.ssOptions) << i;
        EXPECT_EQ(std::tie(x.Scope, x.Priority, x.Extra), std::tie(y.Scope, y.Priority, y.Extra)) << i;
    }
    EXPECT_EQ(StartStopViolation(b), "");
}

// Text form

TEST(KeyListForms, KeywordTextLinesAndRoundTrip) {
    TKeywordList list;
    FillSampleKeywords(list);
    // The old line must be gone after saving, which the count check below proves.
    TStringList lines{u"stale"};
    list.SaveToIniStrings(&lines);
    ASSERT_EQ(lines.Count(), list.Count());
    // The columns are options, style, context, cursor, background, foreground, scope and priority,
    // each followed by a comma. The options are a bit set: woWholeWordsOnly is 2, and 536870911 is
    // clNone.
    EXPECT_EQ(lines.Get(0), u"begin=2,1,1,0,536870911,0,0,0,");
    // The first "=" is the keyword itself and the second is the separator. Extra is 3 in the
    // sample and appears nowhere in the line.
    EXPECT_EQ(lines.Get(1), u"==1,0,5,0,536870911,255,1,2,");
    EXPECT_EQ(lines.Get(2), u"a=b=0,63,-1,-32768,-16777211,536870911,-7,300,");

    TKeywordList loaded;
    loaded.AddKeyWord(u"old", {}, 0, 0, 0, clNone, clNone);
    loaded.LoadFromIniStrings(&lines);
    ExpectSameKeywords(list, loaded, false);  // the text form has no Extra; this loader skips scope and priority
    // Entry 1 was saved with scope 1, so a 0 here shows that the loader passed over that column.
    EXPECT_EQ(loaded.Key(1).Scope, 0);

    list.SaveToIniStrings(nullptr);  // nothing to do
    // A null source still empties the list, whereas saving to null changes nothing.
    loaded.LoadFromIniStrings(nullptr);
    EXPECT_EQ(loaded.Count(), 0);
}

// Pins how a line is split. The separator is looked for after the first character, so a leading
// "=" is part of the key, and lines without a separator are dropped without an error.
TEST(KeyListForms, KeywordLinesAreReadAsTheyStand) {
    TKeywordList list;
    const TStringList lines = Lines({
        "==1,0,5,0,536870911,255",        // the keyword "="
        "no equals sign",                 // skipped
        "=only the first column",         // skipped: that "=" belongs to the key
        "",                               // skipped
        "x=3,0,0,0,0,0,99,junk after",    // further numbers are ignored
        "a=b=c=0,0,0,0,0,0",              // the numbers follow the last "="
        "k= 7,-0,+1,70000,-16777211,0",   // signs and leading blanks; the cursor keeps 16 bits
    });
    list.LoadFromIniStrings(&lines);
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Get(0), u"=");
    EXPECT_EQ(list.GetKeyInfo(0), (TKeywordInfo{{woMatchCase}, 0, 5, 0, clNone, 255}));
    EXPECT_EQ(list.Get(1), u"x");
    EXPECT_EQ(list.GetKeyInfo(1).Options, (TWordOptions{woMatchCase, woWholeWordsOnly}));
    EXPECT_EQ(list.Get(2), u"a=b=c");
    EXPECT_EQ(list.Get(3), u"k");
    // Bits 7 are the first three word options. The cursor 70000 does not fit 16 bits and wraps to
    // 70000 - 65536 = 4464, while a value beyond 32 bits is an error, as the next test shows.
    EXPECT_EQ(list.GetKeyInfo(3), (TKeywordInfo{TWordOptions::FromBits(7), 0, 1, 70000 - 65536, clWindow, 0}));
}

// Each bad line stands between two good ones. The load must stop at it with the exact message, so
// "begin" stays and "later" is never added.
TEST(KeyListForms, BadNumbersStopTheLoadAndKeepEarlierKeys) {
    const struct {
        const char* line;
        const char* message;
    } cases[] = {
        {"end=2,1,1,0,536870911", "'' is not a valid integer value"},  // five numbers
        {"end=2,1,1,0,536870911,", "'' is not a valid integer value"},
        {"end=2,x,1,0,0,0", "'x' is not a valid integer value"},
        {"end=2,1,1,0,2147483648,0", "'2147483648' is not a valid integer value"},
        {"end=2,1,1,0,0,0 ", "'0 ' is not a valid integer value"},
        {"e=n=d=2,-,1,0,0,0", "'n=d=2' is not a valid integer value"},  // neither reading converts
    };
    for (const auto& c : cases) {
        TKeywordList list;
        const TStringList lines = Lines({"begin=2,1,1,0,536870911,0,", c.line, "later=0,0,0,0,0,0"});
        try {
            list.LoadFromIniStrings(&lines);
            ADD_FAILURE() << c.line << ": no error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        // An update bracket left open by the exception would leave the list in its updating state
        // for later callers.
        EXPECT_FALSE(list.Updating());  // the bracket is closed
        ASSERT_EQ(list.Count(), 1) << c.line;
        EXPECT_EQ(list.Key(0).KeywordTrans, u"BEGIN");
        EXPECT_EQ(KeywordListViolation(list), "");
    }
}

// The lines carry seven numbers because the section loader needs seven, while the keyword loader
// ignores the last. The key is one character over the limit, so "a" is kept and "b" is not
// reached.
TEST(KeyListForms, TooLongKeyStopsTheTextLoad) {
    TStringList lines = Lines({"a=0,0,0,0,0,0,0"});
    lines.Add(std::u16string(kMaxKeyLength + 1, u'k') + u"=0,0,0,0,0,0,0");
    lines.Add(u"b=0,0,0,0,0,0,0");
    TKeywordList keywords;
    EXPECT_THROW(keywords.LoadFromIniStrings(&lines), EKestopadError);
    EXPECT_EQ(keywords.Count(), 1);
    EXPECT_FALSE(keywords.Updating());
    TStartStopKeyList sections;
    EXPECT_THROW(sections.LoadFromIniStrings(&lines), EKestopadError);
    EXPECT_EQ(sections.Count(), 1);
}

TEST(KeyListForms, SectionTextLinesAndRoundTrip) {
    TStartStopKeyList list = SampleSections();
    TStringList lines;
    list.SaveToIniStrings(&lines);
    ASSERT_EQ(lines.Count(), list.Count());
    EXPECT_EQ(lines.Get(0), u"{|}=2,2,3,4,536870911,255,2,1,2,");
    // Options 28 are 4 + 8 + 16, and section options 6 are ssoDelStop 2 plus ssoCollapsible 4. On
    // loading, the numbers start after the last "=" and the keys part at the first "|", giving
    // back "=a=b" and "c|d=e".
    EXPECT_EQ(lines.Get(2), u"=a=b|c|d=e=28,63,-2147483648,32767,2147483647,-1,6,-2147483648,2147483647,");
    // The bar is written even when both keys are empty, so the "=" is not the first character and
    // still counts as the separator.
    EXPECT_EQ(lines.Get(4), u"|=0,0,0,0,536870911,536870911,0,7,7,");

    TStartStopKeyList loaded;
    loaded.AddStartStopKey(u"old", u"", {}, 0, 0, 0, clNone, clNone, false);
    loaded.LoadFromIniStrings(&lines);
    ASSERT_EQ(loaded.Count(), list.Count());
    for (int i = 0; i < list.Count(); ++i) {
        const StartStopInfo &x = list.Key(i), &y = loaded.Key(i);
        EXPECT_EQ(std::tie(x.StartKeyStr, x.StopKeyStr, x.Attributes), std::tie(y.StartKeyStr, y.StopKeyStr, y.Attributes))
            << i;
        // This loader takes only the paragraph stop of the section options, and no scope or priority.
        EXPECT_EQ(y.ssOptions, x.ssOptions * TssOptions{ssoParStop}) << i;
        EXPECT_EQ(std::tie(y.Scope, y.Priority, y.Extra), std::make_tuple(0, 0, 0)) << i;
    }
    EXPECT_EQ(StartStopViolation(loaded), "");
}

// Sections need seven numbers, one more than keywords. The seventh holds the section options, of
// which only bit 0 is used: 3 in the first line gives ssoParStop alone.
TEST(KeyListForms, SectionLinesAreReadAsTheyStand) {
    TStartStopKeyList list;
    const TStringList lines = Lines({
        "rem=0,0,0,0,0,0,3,9,9,",  // no "|": a start key alone; bit 0 is the paragraph stop
        "a|b|c=1,0,0,0,0,0,0",     // split at the first "|"
        "|=0,0,0,0,0,0,0",         // both keys empty
        "skipped",
    });
    list.LoadFromIniStrings(&lines);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(std::tie(list.Key(0).StartKeyStr, list.Key(0).StopKeyStr), std::make_tuple(u"rem", u""));
    EXPECT_EQ(list.Key(0).ssOptions, TssOptions{ssoParStop});
    EXPECT_EQ(list.Key(0).Scope, 0);
    EXPECT_EQ(std::tie(list.Key(1).StartKeyStr, list.Key(1).StopKeyStr), std::make_tuple(u"a", u"b|c"));
    EXPECT_EQ(list.Key(2).StartLen, 0);

    // The second line has six numbers and fails. The count of 1 afterwards also shows that the
    // three earlier sections were cleared before the load began.
    const TStringList bad = Lines({"<|>=0,0,0,0,0,0,0", "{|}=0,0,0,0,0,0"});
    EXPECT_THROW(list.LoadFromIniStrings(&bad), EConvertError);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Key(0).StartKeyStr, u"<");
    list.LoadFromIniStrings(nullptr);
    EXPECT_EQ(list.Count(), 0);
}

// Keys made of the characters that matter to the text form survive saving and loading.
TEST(KeyListForms, RandomKeysSurviveTheTextForm) {
    std::mt19937 rng(11);
    const std::u16string pieces[] = {u"=", u",", u"|", u"a", u"1", u"-", u" ", u"\u00E9"};
    // Joins up to four pieces more than the given minimum. With bar false a drawn "|" is dropped,
    // so the text can come out shorter than the minimum; that does no harm for start keys, whose
    // minimum is 0.
    const auto randomText = [&](int least, bool bar) {
        std::u16string s;
        for (int n = least + static_cast<int>(rng() % 5); n > 0; --n) {
            const std::u16string& p = pieces[rng() % std::size(pieces)];
            if (bar || p != u"|") s += p;
        }
        return s;
    };
    TKeywordList keywords;
    TStartStopKeyList sections;
    for (int i = 0; i < 600; ++i) {
        // Keywords have at least one piece, because a line with an empty key would begin with "="
        // and that character would be taken as part of the key.
        keywords.AddKeyWord(randomText(1, true), TWordOptions::FromBits(rng() % 32), static_cast<std::uint8_t>(rng()),
                            static_cast<std::int32_t>(rng()), static_cast<std::int16_t>(rng()), static_cast<TColor>(rng()),
                            clNone);
        // A start key must not contain "|", since loading splits at the first one. The stop key
        // may contain it.
        sections.AddStartStopKey(randomText(0, false), randomText(0, true), TWordOptions::FromBits(rng() % 32), 0,
                                 static_cast<std::int32_t>(rng()), -1, clNone, static_cast<TColor>(rng()), rng() % 2 == 0);
    }
    TStringList lines;
    keywords.SaveToIniStrings(&lines);
    TKeywordList keywordsBack;
    keywordsBack.LoadFromIniStrings(&lines);
    ExpectSameKeywords(keywords, keywordsBack, false);

    sections.SaveToIniStrings(&lines);
    TStartStopKeyList sectionsBack;
    sectionsBack.LoadFromIniStrings(&lines);
    ExpectSameSections(sections, sectionsBack);  // scope, priority, extra are 0 and options only the paragraph stop
}

// Stream form

TEST(KeyListForms, StreamRoundTripsKeepEveryField) {
    TKeywordList keywords;
    FillSampleKeywords(keywords);
    TKeywordList keywordsBack;
    // The entry already there must not survive the read, and for the sections below the same holds
    // for the DelChecked flag.
    keywordsBack.Add(u"old");
    Read(keywordsBack, Stream(keywords));
    ExpectSameKeywords(keywords, keywordsBack, true);

    const TStartStopKeyList sections = SampleSections();
    TStartStopKeyList sectionsBack;
    sectionsBack.AddStartStopKey(u"old", u"", {}, 0, 0, 0, clNone, clNone, false);
    sectionsBack.SetDelChecked(true);
    Read(sectionsBack, Stream(sections));
    ExpectSameSections(sections, sectionsBack);
    EXPECT_FALSE(sectionsBack.DelChecked());

    TKeywordList empty;
    // An empty list is just the start marker 1 and the end marker 0.
    EXPECT_EQ(Stream(empty), (Bytes{1, 0}));
    Read(keywordsBack, Bytes{1, 0});
    EXPECT_EQ(keywordsBack.Count(), 0);
}

// Fixes the stream layout byte by byte, so a change that reads back its own output but breaks
// stored data is noticed. Tags 2, 3 and 4 precede integers of one, two and four bytes, low byte
// first, and the smallest that fits is used: 300 becomes 3, 0x2C, 0x01.
TEST(KeyListForms, WrittenStreamsAreByteExact) {
    TKeywordList keywords;
    keywords.AddKeyWord(u"begin", {woWholeWordsOnly}, 1, 1, 0, clNone, clBlack);
    keywords.Key(0).Priority = 300;
    keywords.Key(0).Extra = -1;
    EXPECT_EQ(Stream(keywords), (Bytes{1,                                         // list start
                                       6, 5, 'b', 'e', 'g', 'i', 'n',             // keyword
                                       3, 0x82, 0,                                // options + 128
                                       2, 1, 2, 1, 2, 0,                          // style, context, cursor
                                       4, 0xFF, 0xFF, 0xFF, 0x1F, 2, 0,           // colours
                                       2, 0, 3, 0x2C, 0x01, 2, 0xFF,              // scope, priority, extra
                                       0}));

    TStartStopKeyList sections;
    sections.AddStartStopKey(u"{", u"\u00E9", {woMatchCase}, 2, 3, 4, clNone, clRed, true);
    sections.Key(0).ssOptions.Include(ssoCollapsible);
    sections.Key(0).Scope = 1;
    sections.Key(0).Priority = 2;
    sections.Key(0).Extra = -1;
    EXPECT_EQ(Stream(sections), (Bytes{1, 6, 1, '{',
                                       18, 1, 0, 0, 0, 0xE9, 0,          // a lone é is shorter in UTF-16
                                       3, 0x81, 0, 2, 2, 2, 3, 2, 4,
                                       4, 0xFF, 0xFF, 0xFF, 0x1F, 3, 0xFF, 0,
                                       9,                                // ends at the paragraph end
                                       2, 1, 2, 2,
                                       2, 0xF5,                          // options 5 + 16 x -1
                                       0}));
}

// Without bit 7 in the options, the reader has to tell from the next value whether scope and
// priority are present: an integer means they are, while a string, a Boolean or the list end means
// they are not. Extra is then 0.
TEST(KeyListForms, OlderStreamLayoutsReadBack) {
    TMemoryStream s;
    TValueWriter w(s);
    const auto attributes = [&](std::int32_t options) {
        for (const std::int32_t v : {options, 1, 2, 3, int{clNone}, 255}) w.WriteInteger(v);
    };
    // Keywords: without bit 7, with and without scope and priority.
    w.WriteListBegin();
    w.WriteString(u"k");
    attributes(1);
    w.WriteInteger(4);
    w.WriteInteger(5);
    w.WriteString(u"m");
    attributes(0);
    w.WriteListEnd();
    // Sections: scope and priority before the Boolean, then neither.
    w.WriteListBegin();
    w.WriteString(u"(*");
    w.WriteString(u"*)");
    attributes(2);
    w.WriteInteger(6);
    w.WriteInteger(-7);
    w.WriteBoolean(true);
    w.WriteString(u"{");
    w.WriteString(u"}");
    attributes(0);
    w.WriteBoolean(false);
    w.WriteListEnd();

    s.SetPosition(0);
    // One reader serves both lists, so the first ReadData must consume its own end marker and
    // nothing more for the second to find its list start.
    TValueReader r(s);
    TKeywordList keywords;
    keywords.ReadData(r);
    ASSERT_EQ(keywords.Count(), 2);
    EXPECT_EQ(keywords.GetKeyInfo(0), (TKeywordInfo{{woMatchCase}, 1, 2, 3, clNone, 255}));
    EXPECT_EQ(std::tie(keywords.Key(0).Scope, keywords.Key(0).Priority, keywords.Key(0).Extra), std::make_tuple(4, 5, 0));
    EXPECT_EQ(std::tie(keywords.Key(1).Scope, keywords.Key(1).Priority, keywords.Key(1).Extra), std::make_tuple(0, 0, 0));

    TStartStopKeyList sections;
    sections.ReadData(r);
    EXPECT_EQ(s.Position(), s.Size());
    ASSERT_EQ(sections.Count(), 2);
    const StartStopInfo &a = sections.Key(0), &b = sections.Key(1);
    EXPECT_EQ(a.Attributes, (TKeywordInfo{{woWholeWordsOnly}, 1, 2, 3, clNone, 255}));
    EXPECT_EQ(std::tie(a.Scope, a.Priority, a.Extra), std::make_tuple(6, -7, 0));
    EXPECT_EQ(a.ssOptions, TssOptions{ssoParStop});
    EXPECT_EQ(std::tie(b.Scope, b.Priority, b.Extra), std::make_tuple(0, 0, 0));
    EXPECT_TRUE(b.ssOptions.Empty());
    EXPECT_EQ(StartStopViolation(sections), "");
}

TEST(KeyListForms, StreamErrorsKeepWhatWasReadBefore) {
    // An entry is added only once all its values are read. In the second case the string takes the
    // place of the foreground colour, so "a" is lost; in the third all nine numbers are there, so
    // "a" stays although the list never ends.
    const struct {
        Bytes bytes;
        int keptKeywords;
    } cases[] = {
        {{0}, 0},                                                    // no list start
        {{1, 6, 1, 'a', 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 6, 0}, 0},     // a string where a colour stands
        {{1, 6, 1, 'a', 3, 0x80, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0}, 1},  // the list never ends
        {{1, 6, 1, 'a', 3, 0x80, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 6, 0, 3}, 1},  // cut in an integer
        {{1, 2, 0}, 0},                                              // an integer where the keyword stands
        {{1, 20, 0xF0, 0xFF, 0xFF, 0x7F, 'a'}, 0},                   // a length far beyond the bytes left
    };
    for (const auto& c : cases) {
        TKeywordList list;
        EXPECT_THROW(Read(list, c.bytes), EReadError);
        EXPECT_FALSE(list.Updating());
        EXPECT_EQ(list.Count(), c.keptKeywords);
        EXPECT_EQ(KeywordListViolation(list), "");
    }

    // A key too long for the records stops the load like a bad value.
    const auto tooLongKey = [](bool sections) {
        TMemoryStream s;
        TValueWriter w(s);
        w.WriteListBegin();
        for (const std::u16string& key : {std::u16string(u"ok"), std::u16string(kMaxKeyLength + 1, u'k')}) {
            w.WriteString(key);
            if (sections) w.WriteString(u"");
            // Six zeros without bit 7 form the short older layout, with the Boolean added for
            // sections, so the key length is the only thing wrong.
            for (int i = 0; i < 6; ++i) w.WriteInteger(0);
            if (sections) w.WriteBoolean(false);
        }
        w.WriteListEnd();
        return Bytes(s.Memory(), s.Memory() + s.Size());
    };
    TKeywordList keywords;
    EXPECT_THROW(Read(keywords, tooLongKey(false)), EKestopadError);
    EXPECT_FALSE(keywords.Updating());
    EXPECT_EQ(keywords.Count(), 1);
    TStartStopKeyList sections;
    EXPECT_THROW(Read(sections, tooLongKey(true)), EKestopadError);
    EXPECT_EQ(sections.Count(), 1);
}

// Multiplying 2^27 by 16 gives 2^31, one more than a 32-bit integer holds. The size of 0 shows
// that the refusal comes before even the list start is written.
TEST(KeyListForms, ExtraOutsideThePackedRangeIsNotWritten) {
    for (const std::int32_t extra : {(1 << 27), -(1 << 27) - 1, INT32_MAX}) {
        TStartStopKeyList list;
        list.AddStartStopKey(u"a", u"b", {}, 0, 0, 0, clNone, clNone, false);
        list.Key(0).Extra = extra;
        TMemoryStream s;
        TValueWriter w(s);
        EXPECT_THROW(list.WriteData(w), EWriteError) << extra;
        EXPECT_EQ(s.Size(), 0);
    }
}

// Random bytes, every cut of a valid stream and random byte changes must each end in a
// clear error or a consistent list.
template <typename List>
std::string ReadOutcome(const Bytes& bytes) {
    // Declared outside the try block, so that the state left behind by a failed read is checked as
    // well. An exception of a type not caught below fails the test.
    List list;
    try {
        Read(list, bytes);
    } catch (const EReadError&) {
    } catch (const EKestopadError&) {
    }
    // The branch must be chosen at compile time, because each check accepts only its own list
    // type.
    if constexpr (std::is_same_v<List, TKeywordList>)
        return KeywordListViolation(list);
    else
        return StartStopViolation(list);
}

TEST(KeyListForms, MalformedStreamsFailCleanly) {
    TKeywordList keywords;
    FillSampleKeywords(keywords);
    const Bytes valid[] = {Stream(keywords), Stream(SampleSections())};
    for (const Bytes& v : valid) {
        // Starts with the empty stream and stops one byte short of the whole. Both list types read
        // each part, so each also meets data written by the other.
        for (std::size_t cut = 0; cut < v.size(); ++cut) {
            const Bytes part(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(cut));
            ASSERT_EQ(ReadOutcome<TKeywordList>(part), "") << cut;
            ASSERT_EQ(ReadOutcome<TStartStopKeyList>(part), "") << cut;
        }
    }

    std::mt19937 rng(99);
    // Bytes biased to the tags and small values, so that many streams get past the first values.
    const std::uint8_t common[] = {0, 1, 2, 3, 4, 6, 8, 9, 12, 18, 20, 0x80, 0xFF, 0x7F};
    for (int round = 0; round < 4000; ++round) {
        Bytes bytes;
        // Even rounds overwrite one to four bytes of a valid stream, which mostly keeps its
        // structure. Odd rounds start with the list marker 1 and add up to 63 bytes, half of them
        // drawn from the common values.
        if (round % 2 == 0) {
            bytes = valid[rng() % 2];
            for (int n = 1 + static_cast<int>(rng() % 4); n > 0; --n)
                bytes[rng() % bytes.size()] = static_cast<std::uint8_t>(rng() % 3 == 0 ? common[rng() % std::size(common)] : rng());
        } else {
            bytes.push_back(1);
            for (int n = static_cast<int>(rng() % 64); n > 0; --n)
                bytes.push_back(rng() % 2 == 0 ? common[rng() % std::size(common)] : static_cast<std::uint8_t>(rng()));
        }
        ASSERT_EQ(ReadOutcome<TKeywordList>(bytes), "") << round;
        ASSERT_EQ(ReadOutcome<TStartStopKeyList>(bytes), "") << round;
    }
}

// Here the only failure allowed is a number that does not convert; other exceptions escape and
// fail the test.
TEST(KeyListForms, RandomLinesFailCleanly) {
    std::mt19937 rng(5);
    const std::u16string pieces[] = {u"=", u"|", u",", u"-", u"+", u" ", u"0", u"7", u"255", u"2147483648", u"a", u"\u00E9"};
    for (int round = 0; round < 3000; ++round) {
        TStringList lines;
        for (int l = static_cast<int>(rng() % 5); l > 0; --l) {
            // Half the lines look like saved ones, so that loading gets past the first line.
            std::u16string line;
            const bool saved = rng() % 2 == 0;
            for (int n = static_cast<int>(rng() % (saved ? 4 : 24)); n > 0; --n) line += pieces[rng() % std::size(pieces)];
            if (saved) {
                line += u'=';
                // Six to nine columns lie on both sides of the seven that sections need. About one
                // column in eight is a random piece instead of "1", so some loads fail after
                // earlier lines have already been added.
                for (int n = 6 + static_cast<int>(rng() % 4); n > 0; --n)
                    line += (rng() % 8 == 0 ? pieces[rng() % std::size(pieces)] : u"1") + std::u16string(u",");
            }
            lines.Add(line);
        }
        TKeywordList keywords;
        try {
            keywords.LoadFromIniStrings(&lines);
        } catch (const EConvertError&) {
        }
        ASSERT_EQ(KeywordListViolation(keywords), "") << round;
        TStartStopKeyList sections;
        try {
            sections.LoadFromIniStrings(&lines);
        } catch (const EConvertError&) {
        }
        ASSERT_EQ(StartStopViolation(sections), "") << round;
    }
}

}  // namespace
}  // namespace kesto
