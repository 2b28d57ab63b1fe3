// The HTML highlighter on small texts: the state each character is in, the looks, the records'
// levels and key lengths at their limits, its sub-highlighter, and edits parsed as a fresh
// control parses their result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HilitLabels.h"
#include "highlighters/HtmlHighlighter.h"
#include "highlighters/URLHighlighter.h"
#include "platform/Utf16.h"
#include "support/PadFixture.h"
#include "support/StoreInvariants.h"

namespace kesto {
namespace {

struct TCase {
    const char* what;
    std::u16string text;
    std::vector<std::string> labels;  // one per paragraph
};

// One highlighter serves the cases in turn, each with a new control that is detached before the
// next, so a result that depended on an earlier text would show as a wrong label.
void ExpectLabels(THtmlHighlighter& Html, const std::vector<TCase>& Cases) {
    for (const TCase& c : Cases) {
        auto pad = test::PadWithText(Html, c.text);
        EXPECT_EQ(test::AllHtmlLabels(*pad), c.labels) << c.what;
        pad->SetHighlighter(nullptr);
    }
}

TEST(HtmlHighlighter, MarksEveryKindOfItem) {
    THtmlHighlighter html;
    // In the second case the labels split as b, n, t, five a's for the name with its "=", seven
    // v's for the value with its quotes, t, six a's, three v's and e. A closing tag's slash is
    // counted into the name.
    ExpectLabels(html, {
        {"a known element and its closing tag", u"<B>x</B>", {"bne.bnne"}},
        {"attributes and quoted values", u"<A HREF='x.htm' title=\"t\">", {"bntaaaaavvvvvvvtaaaaaavvve"}},
        {"blanks around the = belong to the name and the value", u"<a href = 'x y'>", {"bntaaaaaavvvvvve"}},
        {"an unquoted value ends at a blank or the tag's end", u"<td width=5 x=y>", {"bnntaaaaaavtaave"}},
        {"a > inside a quoted value does not end the tag", u"<img alt=\"a>b\" src=x>", {"bnnntaaaavvvvvtaaaave"}},
        {"a comment holds what looks like markup", u"<!-- a > <b> -->x", {"cccccccccccccccc."}},
        {"character references, ended by ; or the first other character", u"&amp; &amp x &", {"rrrrr.rrrr...r"}},
        {"a SCRIPT element, its closing tag found in any case",
         u"<SCRIPT LANGUAGE='x'>alert(1)</script>",
         {"bnnnnnntaaaaaaaaavvvesssssssseeeeeeeee"}},
        {"server-side blocks", u"<% code %> <? php ?>", {"bxxxxxxxxe.bpppppppe"}},
        {"unknown names, names not followed by a blank or >, and </SCRIPT> outside a script",
         u"<note> <BR/> </SCRIPT>",
         {"buuuue.buuue.buuuuuuue"}},
        {"elements without attributes show their inside as unknown", u"<B x=1>", {"bnuuuue"}},
        {"a lone < starts an unknown tag", u"a < b", {"..buu"}},
        {"!DOCTYPE is an element", u"<!DOCTYPE html>", {"bnnnnnnnnttttte"}},
    });
}

// The state at the end of a paragraph has to be carried into the next one. In the first case the
// line break takes the place of the blank, so there is no 't' and the second paragraph begins
// directly with the attribute name.
TEST(HtmlHighlighter, TagsCommentsAndScriptsSpanParagraphs) {
    THtmlHighlighter html;
    ExpectLabels(html, {
        {"a tag with its attributes on the next line", u"<a\r\nhref='x'>y", {"bn", "aaaaavvve."}},
        {"an open < leaves the next line's first word to be the name", u"x <\r\nB>y", {"..b", "ne."}},
        {"a comment over lines", u"<!-- a\r\nb --> c", {"cccccc", "ccccc.."}},
        {"a script over lines", u"<script>\r\nx\r\n</script>", {"bnnnnnne", "s", "eeeeeeeee"}},
        {"an unterminated comment runs to the end", u"<!-- a\r\nb\r\nc", {"cccccc", "c", "c"}},
    });
}

// Without the XML setting "note" is an unknown tag, and its inside would be labelled 'u'
// throughout instead of being split into attributes.
TEST(HtmlHighlighter, WithXMLSyntaxEveryTagNameIsKnown) {
    THtmlHighlighter html;
    html.SetXMLSyntax(true);
    ExpectLabels(html, {{"any name, its closing tag, and attributes", u"<note a='1'>x</note>", {"bnnnntaavvve.bnnnnne"}}});
}

TEST(HtmlHighlighter, AKeywordGivesATagNameItsOwnLookAndContext) {
    THtmlHighlighter html;
    // The keyword is upper case and the tag lower case, so the match ignores case. Context 40 lies
    // outside the range HtmlLabels has letters for and shows as '?'. The attribute labels after it
    // show that the keyword also makes the name a known one.
    html.Keywords().AddExtKeyWord(u"MYTAG", {}, 0x21, 40, 0, 0, 0, clYellow, clMaroon);  // bold, alternate font
    auto pad = test::PadWithText(html, u"<mytag x=1> <b>");
    EXPECT_EQ(test::HtmlLabels(*pad, 0), "b?????taave.bne");
    const std::vector<test::TLook> looks = test::Looks(*pad, 1, 2);
    EXPECT_EQ(looks[0], (test::TLook{true, 0x21, clYellow, clMaroon, 40, 0}));
    EXPECT_EQ(test::Looks(*pad, 13, 14)[0], (test::TLook{true, 1, -1, clNavy, 5, 0})) << "other names keep the group's look";
    pad->SetHighlighter(nullptr);
}

TEST(HtmlHighlighter, EachItemHasItsGroupsLook) {
    THtmlHighlighter html;
    auto pad = test::PadWithText(html, u"<a href='x'>&lt;<!--c--><script>s</script><%a%><?p?><zz>");
    struct TLookAt {
        std::int32_t at;
        test::TLook look;
    };
    // The context alone does not decide the look: the name of the closing script tag and the ">"
    // of a tag both have context 7, but one is navy and the other blue.
    for (const TLookAt& c : std::vector<TLookAt>{
             {0, {true, 1, -1, clBlue, 4, 0}},            // "<": Bracket, bold blue
             {1, {true, 1, -1, clNavy, 5, 0}},            // "a": HtmlKeyword, bold navy
             {2, {true, 2, -1, clGreen, 1, 0}},           // the blank: HtmlTag, italic green
             {3, {true, 0, -1, clGreen, 8, 0}},           // "href=": HtmlAttribute
             {8, {true, 0, -1, clGray, 9, 0}},            // "'x'": HtmlAttributeValue
             {11, {true, 1, -1, clBlue, 7, 0}},           // ">"
             {12, {true, 0, -1, clFuchsia, 10, 0}},       // "&lt;": SpecialChars
             {16, {true, 2, -1, clOlive, 3, 0}},          // the comment: italic olive
             {32, {true, 0x20, -1, clWindowText, 2, 0}},  // the script: the alternate font
             {34, {true, 1, -1, clNavy, 7, 0}},           // "/script": HtmlKeyword
             {43, {true, 0x20, -1, clWindowText, 12, 0}}, // "%a%": ScriptContent
             {48, {true, 0, -1, clTeal, 11, 0}},          // "?p?": PerlScript
             {53, {true, 0, -1, clRed, 6, 0}},            // "zz": UnknownTag
         })
        EXPECT_EQ(test::Looks(*pad, c.at, c.at + 1)[0], c.look) << "at " << c.at;
    pad->SetHighlighter(nullptr);
}

// Inside sections nested 14 deep (the key stack holds 16 levels), a script's closing tag
// would need three levels more: its records take the last level in turn instead.
TEST(HtmlHighlighter, NoRecordGoesBeyondTheLastLevel) {
    TCustomExtHighlighter outer;
    // Context 0 makes the parentheses show as '.', and the top priority lets them open inside one
    // another.
    outer.StartStopKeys().AddExStartStopKey(u"(", u")", {}, 0, 0, 0, kTopPriority, 0, -1, -1, {});
    THtmlHighlighter html;
    outer.SetSubHighlighter(&html);
    // The 14 unclosed parentheses take levels 0 to 13, which leaves 14 and 15 for everything the
    // HTML highlighter opens.
    auto pad = test::PadWithText(outer, std::u16string(14, u'(') + u"<script>x</script>y");
    ASSERT_STORE_OK(pad->IParList(), {.DynChain = true});
    const test::TDynamicAttributes a = test::DynamicAttributes(*pad, 0);
    int deepest = 0;
    for (const DynInfoRec& r : a.records) deepest = std::max(deepest, DynSectionLevel(r));
    // Equality shows that the limit is really reached, so the test would notice if the text no
    // longer nested deeply enough to try it.
    EXPECT_EQ(deepest, 15);
    EXPECT_EQ(test::HtmlLabels(*pad, 0), std::string(14, '.') + "bnnnnnnese" + "eeeeeeee.");
    pad->SetHighlighter(nullptr);
}

// Key lengths are 16 bits: a tag name or value longer than that is written with the longest
// length that fits.
TEST(HtmlHighlighter, KeyLengthsOfLongItemsAreClamped) {
    THtmlHighlighter html;
    // Cut down to its low 16 bits, 70000 would become 4464, so a length that wrapped can be told
    // from one that was clamped to 65535.
    const std::u16string longName(70000, u'x');
    auto pad = test::PadWithText(html, u"<" + longName + u"> <a b='" + longName + u"'>");
    const test::TDynamicAttributes a = test::DynamicAttributes(*pad, 0);
    bool name = false, value = false;
    for (const DynInfoRec& r : a.records) {
        // Offset 1 picks the name directly after the first "<". Both flags start as false, so a
        // missing record fails the test as well as a wrong length.
        if (r.Context == THtmlHighlighter::hsUnknownTag && r.DynOffset == 1) name = r.StartKlen == 65535;
        if (r.Context == THtmlHighlighter::hsAttributeValue) value = r.StartKlen == 65535 && r.StopKLen == 65535;
    }
    EXPECT_TRUE(name);
    EXPECT_TRUE(value);
    pad->SetHighlighter(nullptr);
}

TEST(HtmlHighlighter, ItsSubHighlighterFindsAddressesInComments) {
    THtmlHighlighter html;
    TURLHighlighter urls;
    // The scope is a context number of the HTML highlighter, which is how a sub-highlighter is
    // confined to one of its parent's states. The addresses in plain text and in the attribute
    // value therefore keep their own labels.
    urls.SetScope(THtmlHighlighter::hsComment);
    html.SetSubHighlighter(&urls);
    auto pad = test::PadWithText(html, u"<!-- www.k.org --> www.x.org <a href='http://y.org'>");
    EXPECT_EQ(test::HtmlLabels(*pad, 0), "cccccUUUUUUUUUcccc...........bntaaaaavvvvvvvvvvvvvve");
    pad->SetHighlighter(nullptr);
}

// An edit can change the meaning of text far behind it: a "t" typed into "<scrip>" turns the
// following "x" from plain text into script content. Parsing again after the edit has to give the
// same labels as parsing the finished text from the start.
TEST(HtmlHighlighter, EditsParseAsAFreshControlDoes) {
    struct TEdit {
        std::int32_t at, length;
        std::u16string typed;
    };
    struct TEdits {
        const char* what;
        std::u16string text;
        std::vector<TEdit> edits;
    };
    for (const TEdits& c : std::vector<TEdits>{
             {"a comment opened", u"<b>x</b> y", {{1, 0, u"!--"}}},
             {"a comment closed", u"<!-- a <b> c", {{8, 0, u" -->"}}},
             {"a tag name changed to SCRIPT", u"<scrip>x</script>z", {{6, 0, u"t"}}},
             {"the > of a tag deleted", u"<a href=x>y<b>z", {{9, 1, u""}}},
             {"a quote opened in a value", u"<a b=x>y</a>", {{5, 0, u"\""}}},
             {"a > typed inside a quoted value", u"<a b='xy'>z", {{7, 0, u">"}}},
             {"a script closed on a later line", u"<script>\r\nx\r\n</scrip>", {{19, 0, u"t"}}},
             {"a reference's ; deleted", u"&amp;x <b>", {{4, 1, u""}}},
             {"a line break inside a tag", u"<a href='x' title='y'>", {{11, 0, u"\r\n"}}},
             // The comment's later lines share one start attribute: the address on one of them
             // must not take the comment's reach to its end away from the others.
             {"the end of a comment broken two lines after an address in it",
              u"<!-- a\r\nwww.k.org\r\n   -->  <b> x", {{24, 0, u"="}}},
         }) {
        // As the window sets it up: the URL highlighter finds addresses in comments.
        THtmlHighlighter html;
        TURLHighlighter urls;
        urls.SetScope(THtmlHighlighter::hsComment);
        html.SetSubHighlighter(&urls);
        auto pad = test::PadWithText(html, c.text);
        for (const TEdit& e : c.edits) {
            pad->SetSelStart(e.at);
            pad->SetSelLength(e.length);
            pad->SetSelText(e.typed);
        }
        // Brings the parse up to the last paragraph, so that the comparison does not meet
        // paragraphs still waiting for it.
        pad->DoDynParse(0, pad->ParagraphCount() - 1, false);
        // The text is taken from the edited control itself, so a difference in the labels comes
        // from parsing and not from how the edit was applied.
        auto fresh = test::PadWithText(html, pad->Text());
        ASSERT_EQ(pad->ParagraphCount(), fresh->ParagraphCount()) << c.what;
        EXPECT_EQ(test::AllHtmlLabels(*pad), test::AllHtmlLabels(*fresh)) << c.what;
        // Both controls share one highlighter and are detached before it goes out of scope.
        fresh->SetHighlighter(nullptr);
        pad->SetHighlighter(nullptr);
    }
}

}  // namespace
}  // namespace kesto
