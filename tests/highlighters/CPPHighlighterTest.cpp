// The C/C++ highlighter on small texts: what each character becomes, edits against a fresh
// parse, and the looks of its groups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HilitLabels.h"
#include "highlighters/CPPHighlighter.h"
#include "support/PadFixture.h"

namespace kesto {
namespace {

TEST(CPPHighlighter, MarksEveryKindOfItem) {
    const std::vector<test::TLabelCase> cases = {
        {"keywords match case, whole words only", u"int Int WHILE while int* x", {"kkk...........kkkkk......."}},
        // Its words are keywords listed apart, the first after it: that one is found first and
        // the two-word keyword, which would end where it ends, gives way.
        {"a two-word keyword of keywords", u"unsigned __int64 x;", {"kkkkkkkk.kkkkkkk..."}},
        {"a directive after blanks covers its line", u"   #include <a.h>", {"ddddddddddddddddd"}},
        {"a directive after a tab, digits and words in it", u"\t#define N int 42", {"ddddddddddddddddd"}},
        {"a # after code opens nothing", u"x = 1; # y", {"....n....."}},
        {"a # after a comment opens nothing", u"/* a */ #define X", {"ccccccc.........."}},
        {"a comment in a directive is the directive's", u"#endif /* X */", {"dddddddddddddd"}},
        {"an escaped quote stays inside the string", u"s = \"a\\\"b\";", {"....ssssss."}},
        {"an even run of backslashes leaves the quote closing", u"p = \"C:\\\\\"; n = 1;", {"....ssssss......n."}},
        {"an odd run escapes it", u"q = \"\\\\\\\"\";", {"....ssssss."}},
        {"a quote ending its line ends the string", u"x = \"abc\\\"\r\ny", {"....ssssss", "."}},
        {"a double quote in a character literal", u"c = '\"'; d = 1;", {"....sss......n."}},
        {"an escaped single quote", u"e = '\\''; f = 2;", {"....ssss......n."}},
        {"numbers: 0x but not 0X, $, and 1.5e3 as 1 . 5e3", u"0x1F 0X1F $FF 1.5e3 42", {"nnnn......nnn.n.....nn"}},
        {"digits in strings and comments are not numbers", u"\"42\" // 42", {"ssss.ccccc"}},
        {"a block comment spans lines", u"a /* b\r\nc */ d", {"..cccc", "cccc.."}},
        {"a line comment ends with its line", u"x // y\r\nint", {"..cccc", "kkk"}},
    };
    TCPPHighlighter highlighter;
    test::ExpectLabels(highlighter, cases);
}

// A directive's key takes in the blanks before the hash, so an edit among them falls inside the
// record; a letter typed there turns the line back into plain code.
TEST(CPPHighlighter, ADirectivesRecordStandsAtItsLineStartAndReachesItsHash) {
    TCPPHighlighter highlighter;
    auto pad = test::PadWithText(highlighter, u"    #define X\r\n#if 1");
    const test::TDynamicAttributes indented = test::DynamicAttributes(*pad, 0), flush = test::DynamicAttributes(*pad, 1);
    // front() on an empty vector is undefined, so a missing record has to end the test here
    // instead of merely being noted.
    ASSERT_FALSE(indented.records.empty());
    EXPECT_EQ(indented.records.front().DynOffset, 0);
    // Four blanks and the hash make 5; the unindented second line below gives 1.
    EXPECT_EQ(indented.records.front().StartKlen, 5) << "the blanks and the #: " << indented;
    ASSERT_FALSE(flush.records.empty());
    EXPECT_EQ(flush.records.front().StartKlen, 1);
    pad->SetHighlighter(nullptr);
}

// The key would be 70000 blanks plus the hash, 70001 long, but the record's length stops at 65535.
// Plain truncation would leave 70001 - 65536 = 4465, a key ending far short of the hash.
TEST(CPPHighlighter, AKeyLengthPastSixteenBitsIsWrittenAsTheLargest) {
    TCPPHighlighter highlighter;
    auto pad = test::PadWithText(highlighter, std::u16string(70000, u' ') + u"#define X");
    const test::TDynamicAttributes a = test::DynamicAttributes(*pad, 0);
    ASSERT_FALSE(a.records.empty());
    EXPECT_EQ(a.records.front().DynOffset, 0);
    EXPECT_EQ(a.records.front().StartKlen, 65535) << "not 70001 cut to 16 bits";
    // The capped length does not shorten what is coloured: 70000 blanks and the 9 characters of
    // "#define X" are all labelled as directive.
    EXPECT_EQ(test::ContextLabels(*pad, 0), std::string(70009, 'd'));
    pad->SetHighlighter(nullptr);
    // The largest length reaches at least that far: a letter typed just before the "#" still
    // makes the line no directive.
    test::ExpectEditsParseAsAFreshControlDoes(highlighter, {{"a letter before the # of a long indentation",
                                                            std::u16string(70000, u' ') + u"#define X", 69999, 0, u"x"}});
}

TEST(CPPHighlighter, EditsParseAsAFreshControlDoes) {
    const std::vector<test::TEditCase> cases = {
        {"blanks typed before a directive", u"#define X 1", 0, 0, u"  "},
        {"a letter typed into a directive's leading blanks", u"   #define X", 1, 0, u"a"},
        {"the text before a # taken away", u"x #define X", 0, 2, u""},
        {"a # typed after blanks", u"  x\r\n  define", 7, 0, u"#"},
        {"a backslash typed before a closing quote", u"s = \"ab\"; t = 1;", 7, 0, u"\\"},
        {"a backslash doubled before a closing quote", u"s = \"a\\\"; t = 1;", 6, 0, u"\\"},
        {"a character literal's quote made a double quote", u"c = 'a'; s = \"x\";", 5, 1, u"\""},
        {"a block comment opened above a directive", u"x\r\n  #define A\r\ny", 0, 0, u"/*"},
        {"a block comment closed before a directive", u"/* x\r\n#define A */\r\n#if 1", 4, 0, u"*/"},
        {"a line break typed inside a directive's blanks", u"  #if 1", 1, 0, u"\r\n"},
        {"a block comment opened before one whose star then closes it", u"/*/ x\r\nint y;", 0, 0, u"/*"},
        {"lines joined so that a comment's stop on the second overlaps its start", u"de/*/'t\r\n/*/'x */", 2, 7, u""},
        {"a backslash typed before an escaped quote, so that it closes the string", u"\"\\\"\"\\*/##42*\r\n//", 2, 0, u"\\"},
    };
    TCPPHighlighter highlighter;
    test::ExpectEditsParseAsAFreshControlDoes(highlighter, cases);
}

// Looks set while loading are handed to the keywords by Loaded(), except to a key that carries its
// own; later changes to a group reach its keys without another Loaded().
TEST(CPPHighlighter, GroupsReachTheirItemsAndLoadingGivesKeywordsTheirGroupsLook) {
    TCPPHighlighter h;
    EXPECT_EQ(h.StartStopKeys().Key(TCPPHighlighter::ssMultiLine).Attributes.Foregnd, clGreen) << "until loaded";
    h.SetComponentState({csLoading});
    // This is a local copy, so the new colour reaches the highlighter only through SetCPPKeywords.
    THighlightInfo keywords = h.CPPKeywords();
    keywords.SetForeground(clMaroon);
    h.SetCPPKeywords(keywords);
    // The 0x80 bit marks this key's look as its own, so the group's maroon must not replace the
    // red.
    h.Keywords().Key(50).BasicPart = {{woMatchCase, woWholeWordsOnly}, 1 | 0x80, 1, 0, -1, clRed};  // int, set on its own
    h.Loaded();
    EXPECT_EQ(h.Keywords().Key(0).BasicPart, (TKeywordInfo{{woMatchCase, woWholeWordsOnly}, 1, 1, 0, -1, clMaroon}));
    // Loading keeps the red but drops the mark: 0x81 becomes plain 1, the same style value as in
    // key 0.
    EXPECT_EQ(h.Keywords().Key(50).BasicPart, (TKeywordInfo{{woMatchCase, woWholeWordsOnly}, 1, 1, 0, -1, clRed}));
    // No setter touched this group, so the change from green to navy comes from Loaded() alone.
    EXPECT_EQ(h.StartStopKeys().Key(TCPPHighlighter::ssMultiLine).Attributes.Foregnd, clNavy);

    THighlightInfo strings = h.Strings();
    strings.SetBackground(clYellow);
    strings.SetStyle({fsBold});
    h.SetStrings(strings);
    // One group serves two keys, double-quoted strings and character literals, and both must
    // follow it.
    for (const int j : {TCPPHighlighter::ssString, TCPPHighlighter::ssCharLiteral}) {
        EXPECT_EQ(h.StartStopKeys().Key(j).Attributes.Backgnd, clYellow) << j;
        EXPECT_EQ(h.StartStopKeys().Key(j).Attributes.Style, 1) << j;
    }
    THighlightInfo numbers = h.Numbers();
    numbers.SetForeground(clBlue);
    h.SetNumbers(numbers);
    EXPECT_EQ(h.NumberHighlighter().Foreground(), clBlue);
    // Giving numbers a new look must leave the rule for recognising hexadecimal ones as it was.
    EXPECT_TRUE(h.NumberHighlighter().CTypeHex());
}

// The text holds a keyword, a number and a line comment, each of which an active highlighter would
// label, so 16 dots for its 16 characters show that none was applied.
TEST(CPPHighlighter, AnInactiveHighlighterAddsNothing) {
    TCPPHighlighter highlighter;
    // Switched off before the pad is made, so the first parse already runs without it.
    highlighter.SetActive(false);
    auto pad = test::PadWithText(highlighter, u"int x = 42; // c");
    EXPECT_EQ(test::ContextLabels(*pad, 0), "................");
    pad->SetHighlighter(nullptr);
}

}  // namespace
}  // namespace kesto
