// The SQL highlighter on small texts: what each character becomes, edits against a fresh
// parse, the "#" comment switched on and off, and the looks of its groups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HilitLabels.h"
#include "highlighters/SQLHighlighter.h"
#include "support/PadFixture.h"

namespace kesto {
namespace {

TEST(SQLHighlighter, MarksEveryKindOfItem) {
    TSQLHighlighter highlighter;
    // Each case gives a text and the letter expected for every character, one string per
    // paragraph, so the two have equal lengths. In the second case "a-b a--b" gives .o...ccc: the
    // lone minus at index 1 is an operator, while the two minuses at 5 and 6 start a comment that
    // takes the b with them.
    test::ExpectLabels(highlighter,
                       {
                           {"keywords ignore case, whole words only", u"select Select SELECT selected", {"kkkkkk.kkkkkk.kkkkkk........."}},
                           {"a minus is an operator, two start a comment", u"a-b a--b", {".o...ccc"}},
                           {"operators count anywhere, * is none", u"(a) [b] c/d e^f g+h i*j", {"o.o.o.o..o...o...o....."}},
                           {"a doubled quote stays inside one string", u"x = 'it''s';", {"....sssssss."}},
                           {"double quotes make a string too", u"\"col\" x", {"sssss.."}},
                           {"numbers only in statements", u"x = 42; '42' -- 42", {"....nn..ssss.ccccc"}},
                           {"no keyword inside a string", u"'select'", {"ssssssss"}},
                           {"a block comment spans lines", u"a /* b\r\nc */ d", {"..cccc", "cccc.."}},
                           {"# is no comment while it is off", u"x # y", {"....."}},
                           {"the character code 1 is no comment while # is off", u"a \x01 b", {"....."}},
                           {"the merged words stay merged", u"DISTINCT DO x; distinct y; ASC", {"kkkkkkkkkkk..................."}},
                       },
                       test::kSQLLetters);
    // The option is switched on a highlighter that has already been used, and the z of the second
    // paragraph shows that such a comment ends with its line.
    highlighter.SetUseSharpAsComment(true);
    test::ExpectLabels(highlighter, {{"# starts a comment when it is on", u"x # y\r\nz", {"..ccc", "."}}}, test::kSQLLetters);
}

TEST(SQLHighlighter, StaticItalicCodesShowNoCommentWhileSharpIsOff) {
    TSQLHighlighter highlighter;
    // The control starts empty so that static format is on before the text comes in. Both codes
    // still count as a character each, which is why eight dots stand between the keywords: a
    // blank, a code, four letters, a code and a blank.
    auto pad = test::PadWithText(highlighter, u"");
    pad->SetStaticFormat(true);
    test::LoadText(*pad, u"select \x01name\x01 from t");
    pad->DoDynParse(0, 0, false);
    EXPECT_EQ(test::ContextLabels(*pad, 0, test::kSQLLetters), "kkkkkk........kkkk..");
    highlighter.SetUseSharpAsComment(true);
    pad->ReApplyKeywords();
    EXPECT_EQ(test::ContextLabels(*pad, 0, test::kSQLLetters), "kkkkkk........kkkk..") << "nor while it is on";
    test::LoadText(*pad, u"select # x");
    pad->DoDynParse(0, 0, false);
    EXPECT_EQ(test::ContextLabels(*pad, 0, test::kSQLLetters), "kkkkkk.ccc");
    highlighter.SetUseSharpAsComment(false);
    pad->ReApplyKeywords();
    EXPECT_EQ(test::ContextLabels(*pad, 0, test::kSQLLetters), "kkkkkk....");
    // While the option is off, the key stays in the list with the character code 1 as its start.
    // That is why texts holding this character are tested above: the entry must not match them.
    EXPECT_EQ(highlighter.StartStopKeys().Key(TSQLHighlighter::ssSharpComment).StartKey, u"\x01") << "the key as stored designs know it";
    pad->SetHighlighter(nullptr);
}

TEST(SQLHighlighter, EditsParseAsAFreshControlDoes) {
    const std::vector<test::TEditCase> cases = {
        {"a second minus typed", u"a-b\r\nselect", 1, 0, u"-"},
        {"a line comment's minus taken away", u"a--b select", 1, 1, u""},
        {"a quote doubled inside a string", u"x = 'ab' from", 6, 0, u"'"},
        {"a block comment closed", u"/* a\r\nselect * from t", 4, 0, u" */"},
        {"a keyword split", u"select x", 3, 0, u" "},
        {"an operator typed inside a word", u"abc", 1, 0, u"+"},
        {"a block comment opened before one whose star then closes it", u"x /*/ y\r\nselect", 2, 0, u"/*"},
        {"a comment closed before a key whose star then belongs to the next one", u"/* a /*/ b */\r\nx", 5, 0, u"*/"},
    };
    TSQLHighlighter highlighter;
    test::ExpectEditsParseAsAFreshControlDoes(highlighter, cases);
}

TEST(SQLHighlighter, LoadingGivesOperatorsTheirGroupWhateverTheOverridesSaid) {
    TSQLHighlighter h;
    h.SetComponentState({csLoading});
    h.Comments().SetForeground(clNavy);
    h.Operators().SetLook({fsBold, fsItalic}, -1, clMaroon);
    // Seven numbers per keyword: index, options, style, context, cursor, background and
    // foreground. Keyword 212 asks for no style, yellow and green here, and must end up bold,
    // italic and maroon while its context 9 is kept.
    test::ReadModFormats(h, test::IntegerList({15, 2, 1, 1, 0, -1, RGB(0, 64, 128),  // BEGIN
                                               212, 0, 0, 9, 0, clYellow, clGreen}));   // "("
    h.Loaded();
    EXPECT_EQ(h.Keywords().Key(15).BasicPart, (TKeywordInfo{{woWholeWordsOnly}, 1, 1, 0, -1, RGB(0, 64, 128)}));
    EXPECT_EQ(h.Keywords().Key(16).BasicPart, (TKeywordInfo{{woWholeWordsOnly}, 1, 1, 0, -1, -1})) << "BETWEEN: its group's";
    for (int i = TSQLHighlighter::kFirstOperator; i < TSQLHighlighter::kKeywordCount; ++i) {
        const TKeywordInfo& op = h.Keywords().Key(i).BasicPart;
        EXPECT_EQ(op.Style, 1 | 2) << i;
        EXPECT_EQ(op.Foregnd, clMaroon) << i;
        EXPECT_EQ(op.Backgnd, -1) << i;
    }
    EXPECT_EQ(h.Keywords().Key(212).BasicPart.ContextNumber, 9) << "the rest of the override stays";
    for (const int j : {TSQLHighlighter::ssBlockComment, TSQLHighlighter::ssSharpComment, TSQLHighlighter::ssLineComment})
        EXPECT_EQ(h.StartStopKeys().Key(j).Attributes.Foregnd, clNavy) << j;

    // Written, every keyword is compared with the SQL words' group: BEGIN and the eight operators.
    TSQLHighlighter again;
    again.SetComponentState({csLoading});
    test::ReadModFormats(again, test::ModFormatsOf(h));
    again.Loaded();
    std::vector<int> differing;
    for (int i = 0; i < TSQLHighlighter::kKeywordCount; ++i)
        if (again.Keywords().Key(i).BasicPart.Foregnd != -1) differing.push_back(i);
    EXPECT_EQ(differing, (std::vector<int>{15, 212, 213, 214, 215, 216, 217, 218, 219}));
}

}  // namespace
}  // namespace kesto
