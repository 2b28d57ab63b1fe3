// The extended framework on small texts: chains, scope and priority, equal start and stop
// keys, collapsible sections, positional keys, key numbering through a chain, the text forms.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HilitLabels.h"
#include "formatting/KeyOptions.h"
#include "highlighters/ExtHighlighter.h"
#include "support/PadFixture.h"

namespace kesto {
namespace {

// ContextLabels shows these two contexts as 'k' and 's', so the expected strings below can be read
// letter by letter.
constexpr std::int32_t kKeywordContext = 1, kStringContext = 2;

// The chain is a to b to c, and closing it from c has to throw while c stays without a
// sub-highlighter and b keeps its own.
TEST(ExtHighlighter, AChainThatLeadsBackIsRefusedAndLeavesNothingChanged) {
    TCustomExtHighlighter a, b, c;
    a.SetSubHighlighter(&b);
    b.SetSubHighlighter(&c);
    // The three candidates close a loop of three members, a loop of two and a self-reference, so a
    // check of the direct neighbour alone would not pass.
    for (TCustomExtHighlighter* loop : {&a, &b, &c}) {
        try {
            c.SetSubHighlighter(loop);
            ADD_FAILURE() << "a circular chain was accepted";
        } catch (const EKestopadError& e) {
            EXPECT_STREQ(e.what(), "Circular highlighting references");
        }
        // Checked after each refusal, because a link set before the exception is thrown would
        // still be in place here.
        EXPECT_EQ(c.SubHighlighter(), nullptr);
    }
    EXPECT_EQ(b.SubHighlighter(), &c);
    {
        // The inner block ends the life of the linked highlighter while c still exists, which
        // shows that c does not keep a dangling pointer.
        TCustomExtHighlighter gone;
        c.SetSubHighlighter(&gone);
    }
    EXPECT_EQ(c.SubHighlighter(), nullptr) << "a destroyed sub-highlighter is dropped";
}

// Keys are counted over the whole chain: b holds kMaxKeyCount keywords and a holds one, so neither
// list is too long by itself, but linking them makes one too many. The refusal comes from
// SetSubHighlighter and leaves a unlinked.
TEST(ExtHighlighter, AChainNumberedPastSixteenBitsIsRefused) {
    TCustomExtHighlighter a, b;
    b.Keywords().BeginUpdate();
    for (int i = 0; i < kMaxKeyCount; ++i) b.Keywords().AddExtKeyWord(u"k", {}, 0, 1, 0, 0, 0, -1, -1);
    b.Keywords().EndUpdate();
    a.Keywords().AddExtKeyWord(u"one more", {}, 0, 1, 0, 0, 0, -1, -1);
    EXPECT_THROW(a.SetSubHighlighter(&b), EKestopadError);
    EXPECT_EQ(a.SubHighlighter(), nullptr);
}

// The control's own keywords come first: a highlighter's keyword that would be numbered past
// 32767 is never matched, rather than written under another key's number.
TEST(ExtHighlighter, KeywordsNumberedPastSixteenBitsAreNeverMatched) {
    // The pad is built by hand because PadWithText turns the control's own keywords off, and here
    // they have to use up the numbers. They take 0 to kMaxKeyCount - 1, so "a0" gets kMaxKeyCount,
    // the last number that fits, and "a1" would get one more.
    auto pad = test::MakePad(300);
    pad->Keywords().BeginUpdate();
    for (int i = 0; i < kMaxKeyCount; ++i) pad->Keywords().AddKeyWord(u"own", {woWholeWordsOnly}, 1, kKeywordContext, 0, -1, -1);
    pad->Keywords().EndUpdate();
    TCustomExtHighlighter h;
    h.Keywords().AddExtKeyWord(u"a0", {woWholeWordsOnly}, 1, kKeywordContext, 0, 0, 0, -1, -1);
    h.Keywords().AddExtKeyWord(u"a1", {woWholeWordsOnly}, 1, kKeywordContext, 0, 0, 0, -1, -1);
    pad->SetHighlighter(&h);
    test::LoadText(*pad, u"a0 a1");
    pad->DoDynParse(0, 0, false);
    EXPECT_EQ(test::ContextLabels(*pad, 0), "kk...");
    // The record carries the chain-wide number, not the keyword's index 0 in its own highlighter.
    EXPECT_EQ(test::DynamicAttributes(*pad, 0).records.at(0).KeyIndex[0], kMaxKeyCount);
    // The highlighter is declared after the pad and is therefore destroyed first, so the pad lets
    // go of it while it still exists.
    pad->SetHighlighter(nullptr);
}

// A string section and one keyword of the given scope and priority.
std::vector<std::string> WithKeyword(std::int16_t scope, std::int16_t priority, const std::u16string& text) {
    // The quote has to be a separator as well as a section key: without it the keyword between the
    // quotes would touch a word character and fail woWholeWordsOnly, and the cases that expect
    // "skks" could not be met.
    TCustomExtHighlighter h;
    h.SetSeparators(u" \"");
    h.StartStopKeys().AddExStartStopKey(u"\"", u"\"", {}, 2, kStringContext, 0, 0, 0, -1, -1, {ssoParStop});
    h.Keywords().AddExtKeyWord(u"kw", {woWholeWordsOnly}, 1, kKeywordContext, scope, priority, 0, -1, -1);
    auto pad = test::PadWithText(h, text);
    auto labels = test::AllContextLabels(*pad);
    pad->SetHighlighter(nullptr);
    return labels;
}

// Scope names the context in which a keyword may open, with 0 standing for plain text, and
// kTopPriority lifts that restriction. The text has one keyword before, one inside and one after a
// string, so each row of the table shows where its keyword was let in.
TEST(ExtHighlighter, ScopeAndPrioritySayWhereAKeywordOpens) {
    const std::u16string text = u"kw \"kw\" kw";
    struct TCase {
        std::int16_t scope, priority;
        std::string labels;
    };
    for (const TCase& c : std::vector<TCase>{
             {0, 0, "kk.ssss.kk"},            // plain text only
             {0, kTopPriority, "kk.skks.kk"},  // everywhere
             {kStringContext, 0, "...skks..."},  // only inside strings
             {5, 0, "...ssss..."},            // only inside an item of context 5
         })
        EXPECT_EQ(WithKeyword(c.scope, c.priority, text), std::vector<std::string>{c.labels})
            << "scope " << c.scope << ", priority " << c.priority;
}

// Both sections have scope 0, so scope does not let the string open inside the tag and its
// priority has to do so. The values 0, 3 and 5 lie below, at and above the tag's 3; the middle one
// shows that an equal priority is not enough.
TEST(ExtHighlighter, ASectionOfHigherPriorityOpensOverOneOfLower) {
    for (const std::int16_t priority : {0, 3, 5}) {
        TCustomExtHighlighter h;
        h.StartStopKeys().AddExStartStopKey(u"<", u">", {}, 0, 4, 0, 3, 0, -1, -1, {});
        h.StartStopKeys().AddExStartStopKey(u"\"", u"\"", {}, 0, kStringContext, 0, priority, 0, -1, -1, {});
        auto pad = test::PadWithText(h, u"<a \"b\" c>");
        // Over the tag's priority 3 only a string of priority 5 opens.
        EXPECT_EQ(test::ContextLabels(*pad, 0), priority > 3 ? "dddsssddd" : "ddddddddd") << "priority " << priority;
        pad->SetHighlighter(nullptr);
    }
}

// The second quote matches both the start and the stop of the same key. With kTopPriority it would
// be allowed to open inside the string, so this case shows that the stop is preferred to a new
// start.
TEST(ExtHighlighter, EqualStartAndStopKeysCloseRatherThanNest) {
    for (const std::int16_t priority : {0, kTopPriority}) {
        TCustomExtHighlighter h;
        h.StartStopKeys().AddExStartStopKey(u"\"", u"\"", {}, 0, kStringContext, 0, priority, 0, -1, -1, {});
        auto pad = test::PadWithText(h, u"a \"b\" c \"d\"");
        EXPECT_EQ(test::ContextLabels(*pad, 0), "..sss...sss") << "priority " << priority;
        const test::TDynamicAttributes a = test::DynamicAttributes(*pad, 0);
        // A nested string would have the same context and so the same letter, which is why the
        // levels are checked besides the labels.
        for (const DynInfoRec& r : a.records) EXPECT_LE(r.Level, 0) << "no string opens inside another";
        pad->SetHighlighter(nullptr);
    }
}

// The top priority lets the second "begin" open inside the first, since scope 0 would otherwise
// confine it to plain text. Level counts from 0 and CollpsLevel from 1, so the outer section has 0
// and 1, and the inner one 1 and 2.
TEST(ExtHighlighter, CollapsibleSectionsOpenOneCollapseLevelDeeper) {
    TCustomExtHighlighter h;
    h.StartStopKeys().AddExStartStopKey(u"begin", u"end", {woWholeWordsOnly}, 0, 3, 0, kTopPriority, 0, -1, -1,
                                        {ssoCollapsible});
    auto pad = test::PadWithText(h, u"begin x\r\nbegin y\r\nend z\r\nend");
    const DynInfoRec outer = test::DynamicAttributes(*pad, 0).records.at(0);
    const DynInfoRec inner = test::DynamicAttributes(*pad, 1).records.at(0);
    EXPECT_EQ(outer.CollpsState, dInfoCollpsStates{kpdCollapsible});
    EXPECT_EQ(outer.CollpsLevel, 1);
    EXPECT_EQ(outer.Level, 0);
    EXPECT_EQ(inner.CollpsState, dInfoCollpsStates{kpdCollapsible});
    EXPECT_EQ(inner.CollpsLevel, 2);
    EXPECT_EQ(inner.Level, 1);
    EXPECT_EQ(test::DynamicAttributes(*pad, 2).records.at(0).CollpsLevel, 1) << "after the inner end, the outer level";
    pad->SetHighlighter(nullptr);
}

// The edits build on one another, so their order matters. Whether a word is the first of its
// paragraph depends on the text before it, so an edit in front of a keyword has to change the
// labels of characters that were not touched.
TEST(ExtHighlighter, AFirstWordKeywordFollowsWhatIsTypedInFrontOfIt) {
    TCustomExtHighlighter h;
    h.Keywords().AddExtKeyWord(u"begin", {woWholeWordsOnly, woFirstParWord}, 1, kKeywordContext, 0, 0, 0, -1, -1);
    auto pad = test::PadWithText(h, u"begin begin");
    // Replaces length characters from at with text and returns the labels straight away, with no
    // explicit parse, so it relies on the pad parsing during the edit.
    const auto type = [&](std::int32_t at, std::int32_t length, const std::u16string& text) {
        pad->SetSelStart(at);
        pad->SetSelLength(length);
        pad->SetSelText(text);
        return test::ContextLabels(*pad, 0);
    };
    EXPECT_EQ(test::ContextLabels(*pad, 0), "kkkkk......");
    EXPECT_EQ(type(0, 0, u"  "), "..kkkkk......") << "blanks in front keep it";
    EXPECT_EQ(type(1, 0, u"x"), ".............." ) << "a word in front takes it";
    EXPECT_EQ(type(1, 1, u""), "..kkkkk......") << "and gives it back when it goes";
    // Eight characters are the two blanks, the first "begin" and the blank after it, which leaves
    // the second word alone in the paragraph.
    EXPECT_EQ(type(0, 8, u""), "kkkkk") << "the second one becomes the first word";
    pad->SetHighlighter(nullptr);
}

// Numbers run on from the control's own keys through a, b and c. Keywords count up from 0: the
// control takes 0 and 1, a takes 2 and 3, b takes 4 and c takes 5 to 7. Sections count up from
// -32768 in the same order, so one signed 16-bit index can tell the two sorts apart.
TEST(ExtHighlighter, KeysAreNumberedThroughAChainOfThree) {
    TCustomExtHighlighter a, b, c;
    const auto words = [](TCustomExtHighlighter& h, std::initializer_list<const char16_t*> list) {
        for (const char16_t* w : list) h.Keywords().AddExtKeyWord(w, {woWholeWordsOnly}, 1, kKeywordContext, 0, 0, 0, -1, -1);
    };
    const auto section = [](TCustomExtHighlighter& h, const char16_t* start, const char16_t* stop) {
        h.StartStopKeys().AddExStartStopKey(start, stop, {}, 0, 3, 0, 0, 0, -1, -1, {});
    };
    words(a, {u"a0", u"a1"});
    section(a, u"[", u"]");
    words(b, {u"b0"});
    section(b, u"{", u"}");
    section(b, u"(", u")");
    words(c, {u"c0", u"c1", u"c2"});
    section(c, u"|", u"|");
    // b is linked to a before it has a sub-highlighter of its own, so the numbering also has to
    // take in members added further down later.
    a.SetSubHighlighter(&b);
    b.SetSubHighlighter(&c);
    // PadWithText would switch off the control's own keys, and those have to be part of the
    // numbering here.
    auto pad = test::MakePad(600);
    pad->Keywords().AddKeyWord(u"own0", {woWholeWordsOnly}, 1, kKeywordContext, 0, -1, -1);
    pad->Keywords().AddKeyWord(u"own1", {woWholeWordsOnly}, 1, kKeywordContext, 0, -1, -1);
    pad->StartStopKeys().AddStartStopKey(u"<", u">", {}, 0, 3, 0, -1, -1, false);
    pad->SetHighlighter(&a);
    test::LoadText(*pad, u"own0 own1 a0 a1 b0 c0 c1 c2 <x> [x] {x} (x) |x|");
    pad->DoDynParse(0, 0, false);
    std::vector<int> opened;  // the key of every record that opens something, in text order
    for (const DynInfoRec& r : test::DynamicAttributes(*pad, 0).records)
        if (r.StartKlen > 0) opened.push_back(r.KeyIndex[static_cast<std::size_t>(r.Level)]);
    const std::vector<int> expected = {0, 1, 2, 3, 4, 5, 6, 7, -32768, 1 - 32768, 2 - 32768, 3 - 32768, 4 - 32768};
    EXPECT_EQ(opened, expected);
    pad->SetHighlighter(nullptr);
}

// Scope and priority are the seventh and eighth numbers of a keyword line and the eighth and ninth
// of a section line. A line that ends before them is still read, with scope 0.
TEST(ExtHighlighter, TextFormsReadScopePriorityAndTheOlderLine) {
    TExtKeywordList keywords;
    const TStringList keywordLines{u"begin=2,1,1,0,536870911,0,6,7,", u"end=2,1,1,0,536870911,0"};
    keywords.LoadFromIniStrings(&keywordLines);
    ASSERT_EQ(keywords.Count(), 2);
    EXPECT_EQ(keywords.Key(0).Scope, 6);
    EXPECT_EQ(keywords.Key(0).Priority, 7);
    EXPECT_EQ(keywords.Key(1).Scope, 0);
    TStringList saved;
    keywords.SaveToIniStrings(&saved);
    // A line in the full form has to come back character for character, its trailing comma
    // included.
    EXPECT_EQ(saved.Get(0), keywordLines.Get(0));

    TExtStartStopList sections;
    // The seventh number holds the options: 1 gives ssoParStop, 0 gives none, and 5 in the longer
    // line gives both ssoParStop and ssoCollapsible.
    const TStringList sectionLines{u"a|b=0,0,3,0,-1,-1,1", u"c|d=0,0,3,0,-1,-1,0", u"e|f=0,0,3,0,-1,-1,5,2,7,"};
    sections.LoadFromIniStrings(&sectionLines);
    ASSERT_EQ(sections.Count(), 3);
    EXPECT_EQ(sections.Key(0).ssOptions, TssOptions{ssoParStop}) << "the older line: 1 stops at the paragraph end";
    EXPECT_EQ(sections.Key(0).Scope, 0);
    EXPECT_EQ(sections.Key(1).ssOptions, TssOptions{});
    EXPECT_EQ(sections.Key(2).ssOptions, (TssOptions{ssoParStop, ssoCollapsible}));
    EXPECT_EQ(sections.Key(2).Scope, 2);
    EXPECT_EQ(sections.Key(2).Priority, 7);
    // The list still holds the saved keyword lines, so the comparison below also depends on saving
    // replacing them. The older section lines take part in the round trip too.
    sections.SaveToIniStrings(&saved);
    TExtStartStopList again;
    again.LoadFromIniStrings(&saved);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(again.Key(i).ssOptions, sections.Key(i).ssOptions);
        EXPECT_EQ(again.Key(i).Scope, sections.Key(i).Scope);
        EXPECT_EQ(again.Key(i).Priority, sections.Key(i).Priority);
    }
    // The "x" stands where the scope belongs; it has to raise an error rather than be read as 0.
    const TStringList bad{u"a|b=0,0,3,0,-1,-1,5,x,7,"};
    EXPECT_THROW(sections.LoadFromIniStrings(&bad), EConvertError);
}

// The delimiter set has 256 members, so the character U+0416 cannot be held as itself and lands on
// 255. Codes 0 to 26 stay delimiters although the caller did not list them, and Separators leaves
// them out of what it returns.
TEST(ExtHighlighter, SeparatorsKeepTheControlCharactersAsDelimiters) {
    TCustomExtHighlighter h;
    h.SetSeparators(u"ab\u0416");
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(h.Delimiters().Contains(static_cast<std::uint8_t>(c)), c <= 26 || c == 'a' || c == 'b' || c == 255) << c;
    EXPECT_EQ(h.Separators(), std::u16string(u"ab\u00ff"));
}


TEST(ExtHighlighter, TheEventsRefuseStartsStopsAndKeywords) {
    // The handlers have to be set before PadWithText, because that call already parses. With the
    // first "<" and the first ">" refused, the section runs from the "<" at offset 2 to the ">" at
    // offset 7, which gives the six c's.
    TCustomExtHighlighter h;
    h.SetSeparators(u" ");
    h.StartStopKeys().AddExStartStopKey(u"<", u">", {}, 0, 3, 0, 0, 0, -1, -1, {});
    h.Keywords().AddExtKeyWord(u"kw", {woWholeWordsOnly}, 1, kKeywordContext, 0, 0, 0, -1, -1);
    // The first "<" may not start, the first ">" may not stop, the second "kw" is refused.
    int starts = 0, stops = 0, keywords = 0;
    // At a start the end of the section is not known yet, so StopKey is null. KIndex is the index
    // in the highlighter's own list, 0 here, and not the number from -32768 upwards that a record
    // carries.
    h.OnStart = [&](TComponent*, TKestoNavigator* StartKey, TKestoNavigator* StopKey, int KIndex, bool& Accept) {
        EXPECT_EQ(StopKey, nullptr);
        EXPECT_EQ(KIndex, 0);
        Accept = StartKey->ParOffset() != 0;
        ++starts;
    };
    h.OnStop = [&](TComponent*, TKestoNavigator*, TKestoNavigator* StopKey, int, bool& Accept) {
        Accept = StopKey->ParOffset() != 5;  // just past the first ">" inside
        ++stops;
    };
    // The two navigators enclose the word, hence the distance of 2. Acceptance goes by the count
    // of calls and not by position, so the first question is answered yes and later ones no.
    h.OnKeyword = [&](TComponent*, TKestoNavigator* StartKey, TKestoNavigator* StopKey, int KIndex, bool& Accept) {
        EXPECT_EQ(KIndex, 0);
        EXPECT_EQ(StopKey->Pos() - StartKey->Pos(), 2);
        Accept = keywords++ == 0;
    };
    auto pad = test::PadWithText(h, u"< <a> b> kw kw");
    EXPECT_EQ(test::ContextLabels(*pad, 0), "..cccccc.kk...");
    // At least the refused key and the accepted one must have been asked about; the labels alone
    // would not show that the handlers were used.
    EXPECT_GE(starts, 2);
    EXPECT_GE(stops, 2);
    pad->SetHighlighter(nullptr);
}

// The blank that ends "$abc" stays plain, while the blank that ends the tag's name is its stop key
// and gets the name's label. The two "<" keys have to be added one directly after the other, the
// one with the blank first.
TEST(ExtHighlighter, SectionsStopAtADelimiterOrGoOnAsTheirSuccessor) {
    TCustomExtHighlighter h;
    h.SetSeparators(u" >");
    // "$" words end at the first delimiter; a tag: "<" to the first blank (its name), then on
    // to ">" as the key that follows it (same options and start key).
    h.StartStopKeys().AddExStartStopKey(u"$", u"", {}, 0, 8, 0, 0, 0, -1, -1, {ssoDelStop});
    h.StartStopKeys().AddExStartStopKey(u"<", u" ", {}, 0, 3, 0, 0, 0, -1, -1, {});
    h.StartStopKeys().AddExStartStopKey(u"<", u">", {}, 0, 4, 0, 0, 0, -1, -1, {});
    auto pad = test::PadWithText(h, u"$abc d <a b=c> e");
    EXPECT_EQ(test::ContextLabels(*pad, 0), "ssss...cccdddd..");
    pad->SetHighlighter(nullptr);
}

// The options differ in what may stand before the word: nothing for woStartPar, blanks and tabs
// for woFirstNonBlank, and any delimiter for woFirstParWord. So ", kw" fails the second, as a
// comma is no blank, but passes the third, as a comma is no word.
TEST(ExtHighlighter, PositionalKeysCountOnlyWhereTheirPositionSays) {
    struct TCase {
        TWordOptions options;
        std::u16string text;
        std::string labels;
    };
    for (const TCase& c : std::vector<TCase>{
             {{woStartPar}, u"kw kw", "kk..."},
             {{woStartPar}, u" kw", "..."},
             {{woFirstNonBlank}, u" \tkw kw", "..kk..."},
             {{woFirstNonBlank}, u", kw", "...."},
             {{woFirstParWord}, u", kw kw", "..kk..."},
         }) {
        TCustomExtHighlighter h;
        h.SetSeparators(u" ,");
        h.Keywords().AddExtKeyWord(u"kw", c.options + TWordOptions{woWholeWordsOnly}, 1, kKeywordContext, 0, 0, 0, -1, -1);
        auto pad = test::PadWithText(h, c.text);
        EXPECT_EQ(test::ContextLabels(*pad, 0), c.labels) << c.options.Bits();
        pad->SetHighlighter(nullptr);
    }
}

// The keyword is added after both pads were parsed, so their records are out of date until
// ReApplyKeys reaches each control the highlighter serves.
TEST(ExtHighlighter, ReApplyKeysParsesEveryControlItServesAnew) {
    TCustomExtHighlighter h;
    std::vector<std::unique_ptr<TKestopad>> pads;
    for (int i = 0; i < 2; ++i) pads.push_back(test::PadWithText(h, u"kw"));
    h.Keywords().AddExtKeyWord(u"kw", {woWholeWordsOnly}, 1, kKeywordContext, 0, 0, 0, -1, -1);
    for (auto& pad : pads) EXPECT_EQ(test::ContextLabels(*pad, 0), "..") << "a list change shows only when asked";
    h.ReApplyKeys();
    for (auto& pad : pads) {
        pad->DoDynParse(0, 0, false);
        EXPECT_EQ(test::ContextLabels(*pad, 0), "kk");
        pad->SetHighlighter(nullptr);
    }
}

// Setting the same style twice counts once and the cursor does not count, which leaves two
// changes. Assign then alters style, font and colour together but reports a single change.
TEST(HighlightInfo, TellsEveryChangeOfLookAndNotOfCursor) {
    THighlightInfo info, other;
    int changes = 0;
    info.OnChange = [&](THighlightInfo* Sender) {
        EXPECT_EQ(Sender, &info);
        ++changes;
    };
    info.SetStyle({fsBold});
    info.SetStyle({fsBold});
    info.SetAltFont(true);
    info.Cursor = crHandPoint;
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(info.KeyStyle(), 1 | 0x20) << "the alternate font is bit 5 of a key's style";
    other.SetForeground(clRed);
    info.Assign(other);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(info.Foreground(), clRed);
    EXPECT_FALSE(info.AltFont());
    EXPECT_EQ(info.Cursor, crHandPoint) << "the cursor is not part of the look";
}

}  // namespace
}  // namespace kesto
