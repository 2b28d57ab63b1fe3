#include <gtest/gtest.h>

#include "formatting/Parsing.h"
#include "textstore/DynRange.h"
#include "support/PadFixture.h"
#include "support/ReferenceScanner.h"
#include "support/StoreInvariants.h"

namespace kesto {
namespace {

// One label per character: '-' none, 'a'+k keyword k, 'A'+s section s.
std::string Labels(TKestopad& pad) {
    std::string out;
    for (int l : test::EngineLabels(pad))
        out += l == test::kNone ? '-' : l >= test::kSection ? static_cast<char>('A' + l - test::kSection) : static_cast<char>('a' + l);
    return out;
}

void Load(TKestopad& pad, const std::u16string& flat) {
    TParagraphsList& list = pad.IParList();
    list.CleanUp();
    TPointerStream stream(flat.data(), static_cast<std::int64_t>(flat.size() * 2));
    TkpsLineBreak lineBreak = psbCRLF;
    list.LoadFromStream(stream, tfUtf16, 0, false, lineBreak, nullptr, 300);
}

void ParseAll(TKestopad& pad) { pad.DoDynParse(0, pad.ParagraphCount() - 1, false); }

struct TSectionDef {
    std::u16string start, stop;
    std::int32_t context;
    bool parStop = false;
};
struct TKeywordDef {
    std::u16string word;
    std::int32_t context;
    TWordOptions options{woWholeWordsOnly};
};

struct Case {
    const char* what;
    std::vector<TSectionDef> sections;
    std::vector<TKeywordDef> keywords;
    std::u16string text;
    std::string labels;
    bool resetKeywords = false;
};

TEST(Parsing, DocumentedCases) {
    const Case cases[] = {
        {"a keyword inside a section with a context is not one", {{u"{", u"}", 1}}, {{u"begin", 2}},
         u"{begin} begin", "AAAAAAA-aaaaa"},
        {"with the section's context 0 it is", {{u"{", u"}", 0}}, {{u"begin", 2}}, u"{ begin } begin", "AAaaaaaAA-aaaaa"},
        {"(*) opens a section it does not close", {{u"(*", u"*)", 1}}, {}, u"(*) x", "AAAAA"},
        {"(**) closes it", {{u"(*", u"*)", 1}}, {}, u"(**) x", "AAAA--"},
        {"a section with ParStop ends with its paragraph", {{u"//", u"", 1, true}}, {{u"x", 2}}, u"a // x\r\nx",
         "--AAAAa"},
        {"the earlier keyword in the list wins", {}, {{u"end", 2, {}}, {u"endif", 2, {}}}, u"endif", "aaa--"},
        {"the longer one wins when listed first", {}, {{u"endif", 2, {}}, {u"end", 2, {}}}, u"endif", "aaaaa"},
        {"context 0 keywords are never matched", {}, {{u"begin", 0}}, u"begin", "-----"},
        {"whole words only: parentheses are no delimiters here", {}, {{u"int", 2}}, u"print integer (int) int", "--------------------aaa"},
        {"keyword records block keywords inside them", {}, {{u"abc", 2, {}}, {u"b", 3, {}}}, u"abc b", "aaa-b"},
        {"with ResetKeywords they do not", {}, {{u"abc", 2, {}}, {u"b", 3, {}}}, u"abc b", "aaa-b", true},
        {"an empty key never matches", {{u"", u"", 1}, {u"{", u"", 1}}, {{u"", 2}}, u"a { b", "--BBB"},
    };
    for (const Case& c : cases) {
        TKestopad pad;
        for (const TSectionDef& s : c.sections)
            pad.StartStopKeys().AddStartStopKey(s.start, s.stop, {woMatchCase}, 0, s.context, 0, clNone, clNone, s.parStop);
        for (const TKeywordDef& k : c.keywords) pad.Keywords().AddKeyWord(k.word, k.options, 1, k.context, 0, clNone, clNone);
        pad.Keywords().ResetKeywords = c.resetKeywords;
        Load(pad, c.text);
        ParseAll(pad);
        std::string expected = c.labels;
        std::erase(expected, ' ');
        EXPECT_EQ(Labels(pad), expected) << c.what;
        EXPECT_STORE_OK(pad.IParList(), {.DynChain = true}) << c.what;
    }
}

// Two keys with one start key: the second continues where the first stops.
TEST(Parsing, SuccessorKeysShareAStartKey) {
    TKestopad pad;
    pad.StartStopKeys().AddStartStopKey(u"<", u" ", {woMatchCase}, 0, 1, 0, clNone, clNone, false);
    pad.StartStopKeys().AddStartStopKey(u"<", u">", {woMatchCase}, 0, 2, 0, clNone, clNone, false);
    ASSERT_EQ(pad.StartStopKeys().Key(1).Previous, 0);
    Load(pad, u"<tag attr=1> text");
    ParseAll(pad);
    EXPECT_EQ(Labels(pad), "AAAAABBBBBBB-----");
}

// Items nest sixteen levels deep at most: a keyword opens no level beyond the sixteenth, nor
// does a start key. With ResetKeywords a keyword found again at its own record takes its place,
// however often its paragraph is parsed again.
TEST(Parsing, SixteenLevelsAtMost) {
    TKestopad pad;
    pad.Keywords().AddKeyWord(u"k", {}, 0, 1, 0, clNone, clNone);
    pad.Keywords().ResetKeywords = true;
    pad.StartStopKeys().AddStartStopKey(u"{", u"}", {woMatchCase}, 0, 1, 0, clNone, clNone, false);
    Load(pad, u"xk{");
    TKestoNavigator start(&pad), stop(&pad);
    for (int pass = 0; pass < 20; ++pass) {
        start.SetPos(0);
        stop.SetPos(2);
        ParseKeywords(start, stop);
        const TDynInfoArray& codes = pad.IParList().ParPtr(0)->ParExtra->DynCodes;
        ASSERT_EQ(codes.size(), 2u) << pass;
        EXPECT_EQ(DynSectionLevel(codes.front()), 0) << pass;
    }
    TDynInfoArray& codes = pad.IParList().ParPtr(0)->ParExtra->DynCodes;
    for (const int level : {14, 15}) {
        // An item of that level with no context stands over "x"; "k" and "{" follow it.
        codes.clear();
        DynInfoRec item;
        item.DynStyle = 0xC0;
        item.Level = static_cast<std::int8_t>(level);
        item.KeyIndex[static_cast<std::size_t>(level)] = 0;
        codes.push_back(item);
        start.SetPos(0);
        stop.SetPos(2);
        ParseKeywords(start, stop);
        EXPECT_EQ(codes.size(), level < 15 ? 3u : 1u) << level;  // the keyword and the record after it
        if (level < 15) {
            EXPECT_EQ(DynSectionLevel(codes[1]), 15);
        }
        codes.resize(1);
        start.SetPos(2);
        stop.SetPos(3);
        EXPECT_EQ(FindStartKey(start, stop), level < 15) << level;
    }
}

// The keyword pass looks for keywords from before its Start where one may end there, even when
// keywords may not match at Start itself.
TEST(Parsing, TheKeywordPassLooksBackFromWhereKeywordsAreNotAllowed) {
    TKestopad pad;
    pad.StartStopKeys().AddStartStopKey(u"/*", u"*/", {woMatchCase}, 0, 1, 0, clNone, clNone, false);
    pad.Keywords().AddKeyWord(u"int", {woWholeWordsOnly}, 0, 2, 0, clNone, clNone);
    Load(pad, u"int/* y");
    pad.DoDynParse(0, 0, true);
    TKestoNavigator start(&pad), stop(&pad);
    start.SetPos(3);
    stop.SetPos(3);
    ParseKeywords(start, stop);
    EXPECT_EQ(Labels(pad), "aaaAAAA");
}

// A lone whole-word start key at the text's end, defined twice with a paragraph stop, opens a
// section that ends there; the pass once went round it for ever.
TEST(Parsing, ARepeatedParagraphKeyAtTheTextEndEnds) {
    TKestopad pad;
    for (int i = 0; i < 2; ++i)
        pad.StartStopKeys().AddStartStopKey(u"\"", u"\"", {woWholeWordsOnly}, 0, 1, 0, clNone, clNone, true);
    Load(pad, u"\"");
    ParseAll(pad);
    EXPECT_EQ(Labels(pad), "A");
}

// A fixed record from `from` to `to`, as the styling commands lay it, with a context.
void LayFixedRecord(TKestopad& pad, std::int32_t from, std::int32_t to) {
    TKestoNavigator start(&pad), stop(&pad);
    start.SetPos(from);
    stop.SetPos(to);
    DynInfoRec fixed;
    fixed.DynStyle = kDynActive | 1;
    fixed.Level = -1;
    fixed.Foregnd = clRed;
    fixed.Context = 7;
    ApplyDynRange(pad.IParList(), start, stop, fixed, true, true);
}

// Records of the styling commands survive parsing, and so does the record that ends them; one
// with a context keeps keywords out.
TEST(Parsing, FixedRecordsStay) {
    TKestopad pad;
    pad.StartStopKeys().AddStartStopKey(u"{", u"}", {woMatchCase}, 0, 1, 0, clNone, clNone, false);
    pad.Keywords().AddKeyWord(u"c", {}, 0, 2, 0, clNone, clNone);
    Load(pad, u"ab c {c} c");
    LayFixedRecord(pad, 3, 4);
    for (int round = 0; round < 2; ++round) {
        ParseAll(pad);
        const ParInfo* par = pad.IParList().ParPtr(0);
        int fixedCount = 0;
        for (const DynInfoRec& r : par->ParExtra->DynCodes) fixedCount += IsFixedRecord(r) && r.DynOffset == 3;
        EXPECT_EQ(fixedCount, 1);
        EXPECT_EQ(Labels(pad), "-----AAA-a") << round;
        for (std::int32_t p = 0; p < pad.ParagraphCount(); ++p)
            pad.IParList().ParPtr(p)->ParState = pad.IParList().ParPtr(p)->ParState - TParStates{kppSSDone, kppKeywDone};
        pad.IParList().fLastStartStopParsed = -1;
    }
}

// A section whose stop key is its start key, opening just where fixed text ends, ends at its
// stop, not at its own start key (the search after fixed text began at the section's record).
TEST(Parsing, ASectionOpeningJustAfterFixedTextEndsAtItsStop) {
    TKestopad pad;
    pad.StartStopKeys().AddStartStopKey(u"'", u"'", {woMatchCase}, 0, 1, 0, clNone, clNone, false);
    Load(pad, u"ab 'cd' e");
    LayFixedRecord(pad, 0, 3);
    ParseAll(pad);
    EXPECT_EQ(Labels(pad), "---AAAA--");
}

TEST(Parsing, SectionsSpanParagraphsAndRunToTheEnd) {
    TKestopad pad;
    pad.StartStopKeys().AddStartStopKey(u"{", u"}", {woMatchCase}, 0, 1, 0, clNone, clNone, false);
    std::u16string text = u"a {";
    for (int i = 0; i < 50; ++i) text += u"\r\ninside";
    text += u"} b\r\nafter\r\n{ never closed";
    for (int i = 0; i < 20; ++i) text += u"\r\nstill";
    Load(pad, text);
    ParseAll(pad);
    TParagraphsList& list = pad.IParList();
    EXPECT_EQ(list.fLastStartStopParsed, list.Count() - 1);
    for (std::int32_t p = 1; p <= 50; ++p) {
        const DynInfoRec* start = ParGetStartDyn(list.ParPtr(p));
        ASSERT_EQ(DynSectionLevel(*start), 0) << p;
        ASSERT_EQ(start->KeyIndex[0], -32768) << p;
    }
    EXPECT_EQ(ParGetStartDyn(list.ParPtr(51)), &NullDyn);  // "after" starts outside
    for (std::int32_t p = 53; p < list.Count(); ++p) ASSERT_EQ(DynSectionLevel(*ParGetStartDyn(list.ParPtr(p))), 0) << p;
    EXPECT_STORE_OK(list, {.DynChain = true});
}

// Parsing one paragraph at a time, lazily, gives what parsing all at once gives.
TEST(Parsing, LazyParagraphByParagraphAgrees) {
    const std::u16string text = u"x { a\r\nb } c (* d\r\ne\r\n*) f 'g\r\nh' // i\r\nj";
    TKestopad whole, lazy;
    for (TKestopad* pad : {&whole, &lazy}) {
        pad->StartStopKeys().AddStartStopKey(u"{", u"}", {woMatchCase}, 0, 1, 0, clNone, clNone, false);
        pad->StartStopKeys().AddStartStopKey(u"(*", u"*)", {woMatchCase}, 0, 2, 0, clNone, clNone, false);
        pad->StartStopKeys().AddStartStopKey(u"'", u"'", {woMatchCase}, 0, 3, 0, clNone, clNone, true);
        pad->StartStopKeys().AddStartStopKey(u"//", u"", {woMatchCase}, 0, 4, 0, clNone, clNone, true);
        Load(*pad, text);
    }
    ParseAll(whole);
    for (std::int32_t p = 0; p < lazy.ParagraphCount(); ++p) lazy.DoDynParse(p, p, false);
    EXPECT_EQ(Labels(lazy), Labels(whole));
}

// A pass that starts another pass on the same control is a fault, reported at once.
TEST(Parsing, NestedPassesFailLoudly) {
    class TNesting : public TKestoHighlighter {
    public:
        void ScanKeywords(TKestoNavigator& Start, TKestoNavigator& Stop, std::int32_t) override { ParseKeywords(Start, Stop); }
    } nesting;
    TKestopad pad;
    pad.Keywords().AddKeyWord(u"x", {}, 0, 1, 0, clNone, clNone);
    pad.SetHighlighter(&nesting);
    Load(pad, u"x");
    try {
        ParseAll(pad);
        FAIL();
    } catch (const EKestopadError& e) {
        EXPECT_EQ(e.Message(), "Internal Kestopad error");
    }
    pad.SetHighlighter(nullptr);
}

// The paragraph a changed section state sends back joins the pending range, an empty one too,
// so that the lazy passes come back to it.
TEST(Parsing, AParagraphSentBackIsPendingAgain) {
    TKestopad pad;
    pad.StartStopKeys().AddStartStopKey(u"{", u"}", {woMatchCase}, 0, 1, 0, clNone, clNone, false);
    Load(pad, u"a\r\nb\r\nc\r\nd");
    ParseAll(pad);
    TParagraphsList& list = pad.IParList();
    list.ClearPending();  // everything laid out
    test::ReplaceText(pad, 3, 3, u"{");
    ParInfo* edited = list.ParPtr(1);
    edited->ParState = edited->ParState - TParStates{kppSSDone, kppKeywDone};  // as a locked edit leaves it
    pad.DoDynParse(1, 1, true);
    EXPECT_TRUE(list.HasPending());
    EXPECT_EQ(list.fUpdateStartPar, 2);
    EXPECT_EQ(list.fUpdateStopPar, 2);
    EXPECT_FALSE(list.ParPtr(2)->ParState.Contains(kppSSDone));
}

TEST(Parsing, HighlighterLinking) {
    auto* highlighter = new TKestoHighlighter;
    TKestopad a, b;
    a.SetHighlighter(highlighter);
    b.SetHighlighter(highlighter);
    EXPECT_EQ(highlighter->MemoList.size(), 2u);
    a.SetHighlighter(nullptr);
    EXPECT_EQ(highlighter->MemoList.size(), 1u);
    delete highlighter;  // unlinks b
    EXPECT_EQ(b.Highlighter(), nullptr);
}

TEST(Parsing, SeparatorsAndUpperCaseType) {
    TKestopad pad;
    pad.SetSeparators("ab");
    EXPECT_EQ(pad.Separators(), "\n\rab");
    pad.Keywords().AddKeyWord(u"\u00E9t\u00E9", {}, 0, 1, 0, clNone, clNone);
    pad.SetUpperCaseType(kpuAnsi);
    EXPECT_EQ(pad.Keywords().Key(0).KeywordTrans, u"\u00C9T\u00C9");
    Load(pad, u"\u00C9T\u00E9");
    ParseAll(pad);
    EXPECT_EQ(Labels(pad), "aaa");
}

}  // namespace
}  // namespace kesto
