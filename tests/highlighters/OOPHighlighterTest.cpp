// The Pascal-family highlighter on small texts: what each character becomes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "HilitLabels.h"
#include "highlighters/OOPHighlighter.h"
#include "platform/Streams.h"
#include "platform/TaggedValues.h"
#include "platform/Utf16.h"
#include "support/PadFixture.h"

namespace kesto {
namespace {

// The expected strings hold one letter per character, one string per line of the text. Inside asm,
// "A" is block text without a mark of its own and "a" a word known there: "  begin end;" gives
// eight "A", because begin means nothing in the block, then "aaa" for the end that closes it and
// "y" for the semicolon.
TEST(OOPHighlighter, MarksEveryKindOfItem) {
    // In the property case the semicolon closes the declaration, so the read before FRead is
    // "kkkk" while the one after the semicolon stays plain.
    const std::vector<test::TLabelCase> cases = {
        {"keywords ignore case, whole words only", u"BEGIN Begin begin beginning", {"kkkkk.kkkkk.kkkkk.........."}},
        {"a doubled quote stays inside one string", u"s := 'it''s';", {"..yy.sssssssy"}},
        {"character codes run to the first non-digit", u"c := #13#10x;", {"..yy.ssssss.y"}},
        {"a directive is not a brace comment", u"{$IFDEF X} x", {"dddddddddd.."}},
        {"brace, parenthesis-star and line comments", u"{a} (*b*) // c", {"ccc.ccccc.cccc"}},
        {"an empty brace comment", u"{}x", {"cc."}},
        {"digits in a comment are not numbers", u"x := 42 + $1F; { 7 } y1", {"..yy.nn.y.nnny.ccccc..."}},
        {"inside asm: mnemonics, numbers and comments, no Pascal words",
         u"asm\r\n  MOV EAX, 42 // x\r\n  begin end;",
         {"aaa", "AAaaaAAAAAAnnAcccc", "AAAAAAAAaaay"}},
        {"read and write are keywords only in a property declaration",
         u"property Items: Integer read FRead write FWrite; read",
         {"kkkkkkkkppppppypppppppppkkkkpppppppkkkkkpppppppy....."}},
    };
    TOOPHighlighter highlighter;
    test::ExpectLabels(highlighter, cases);
}

}  // namespace
}  // namespace kesto

namespace kesto {
namespace {

// Each case gives a text, the position and length of what is replaced, and the replacement. The
// edits change the meaning of text beyond the place they touch: a ";" put in at 20, the end of the
// first line, takes the "write" of the next line out of the property declaration.
TEST(OOPHighlighter, EditsParseAsAFreshControlDoes) {
    const std::vector<test::TEditCase> cases = {
        {"a comment opening before an end inside an asm block", u"asm (*)end x*) nop end;", 6, 1, u""},
        {"a symbol right before an asm block", u"f()", 3, 0, u"asm nop end;"},
        {"a character code at a line end", u"c := #13", 8, 0, u"\r\n10"},
        {"a quote doubled inside a string", u"s := 'ab';", 7, 0, u"'"},
        {"a brace becoming a directive", u"{ifdef x} y", 1, 0, u"$"},
        {"a property declaration closed later", u"property P: T read F\r\nwrite G", 20, 0, u";"},
        {"an asm block opened above code", u"begin mov end;\r\nx := 1;", 0, 0, u"asm "},
        {"a comment opened before one whose star then closes it", u"(*) x\r\ny := 1;", 0, 0, u"(*"},
    };
    TOOPHighlighter highlighter;
    test::ExpectEditsParseAsAFreshControlDoes(highlighter, cases);
}

// The closing parenthesis ends at 3, exactly where the asm block opens, so the end of one item and
// the start of another meet at the same offset.
TEST(OOPHighlighter, ASymbolRightBeforeAnAsmBlockKeepsTheBlocksOpening) {
    TOOPHighlighter highlighter;
    auto pad = test::PadWithText(highlighter, u"f()asm nop end;");
    const test::TDynamicAttributes a = test::DynamicAttributes(*pad, 0);
    // More than one record can stand at an offset, so the search goes by level and context, not by
    // index: the block is at level 0 and its keyword nested at level 1.
    const auto at3 = [&](int level, std::int32_t context) {
        return std::any_of(a.records.begin(), a.records.end(),
                           [&](const DynInfoRec& r) { return r.DynOffset == 3 && r.Level == level && r.Context == context; });
    };
    EXPECT_TRUE(at3(0, 6)) << "the asm block opens at 3: " << a;
    EXPECT_TRUE(at3(1, 7)) << "and its ASM keyword stands there inside it";
    pad->SetHighlighter(nullptr);
}

TEST(OOPHighlighter, AnInactiveHighlighterAddsNothingNotEvenNumbers) {
    TOOPHighlighter highlighter;
    auto pad = test::PadWithText(highlighter, u"begin x := 42; end");
    highlighter.SetActive(false);
    // The text was loaded while the highlighter was active, so the labels are read only after the
    // keywords are applied again.
    pad->ReApplyKeywords();
    EXPECT_EQ(test::ContextLabels(*pad, 0), "..................");
    pad->SetHighlighter(nullptr);
}

// A highlighter read from a stored design: its groups and overrides, then Loaded.
void Load(TOOPHighlighter& h, const std::vector<std::uint8_t>& modFormats) {
    // The loading state has to be set before anything is read: until Loaded clears it, a change to
    // a group does not reach the keywords.
    h.SetComponentState({csLoading});
    test::ReadModFormats(h, modFormats);
    h.Loaded();
}

// Equal bytes alone would not show a field that the writer leaves out, so single keywords are
// compared as well as the stored form.
TEST(OOPHighlighter, ModFormatsReadBackByteForByte) {
    TOOPHighlighter designed;
    TKeywordInfo& begin = designed.Keywords().Key(4).BasicPart;
    begin.Style = 1 | 4;
    begin.Foregnd = RGB(0, 64, 128);
    designed.Keywords().Key(50).BasicPart.Foregnd = clRed;
    designed.Keywords().Key(100).BasicPart.Backgnd = clAqua;
    const std::vector<std::uint8_t> stored = test::ModFormatsOf(designed);
    // begin, procedure, one assembler word, and the fifteen symbols, which differ from the
    // assembler group they are compared with.
    TOOPHighlighter loaded;
    Load(loaded, stored);
    // Equality also means the 0x80 that reading sets in Style is gone again: Loaded takes it off a
    // word such as begin.
    EXPECT_EQ(loaded.Keywords().Key(4).BasicPart, begin);
    EXPECT_EQ(loaded.Keywords().Key(100).BasicPart.Backgnd, clAqua);
    EXPECT_EQ(test::ModFormatsOf(loaded), stored);
    TOOPHighlighter again;
    Load(again, test::ModFormatsOf(loaded));
    EXPECT_EQ(test::ModFormatsOf(again), stored);
}

// An entry is seven integers: the keyword's index, then options, style, a fourth value, cursor,
// background and foreground. Out-of-range fields are cut down to what fits, while an entry with a
// bad index or missing values is dropped whole.
TEST(OOPHighlighter, StoredFormsAreCheckedBeforeTheyAreTrusted) {
    TOOPHighlighter h;
    // Key 265 is kept aside to show that index 300 is ignored and not pulled back to the end of
    // the list.
    const TKeywordInfo last = h.Keywords().Key(265).BasicPart;
    // An index beyond the list, fields beyond their ranges, and an incomplete last entry.
    test::ReadModFormats(h, test::IntegerList({300, 2, 1, 1, 0, -1, 0,  //
                                   4, 99999, 0x1FF, 5, 70000, -1, 255,  //
                                   7, 2, 1}));
    const TKeywordInfo& begin = h.Keywords().Key(4).BasicPart;
    // Only the low five bits stay: 99999 & 0x1F is 31.
    EXPECT_EQ(begin.Options.Bits(), 99999u & 0x1F);
    EXPECT_EQ(begin.Style, 0x3F | 0x80) << "style bits and the mark of a keyword set on its own";
    // The cursor is limited, not masked: 70000 becomes the largest signed 16-bit value.
    EXPECT_EQ(begin.Cursor, 32767);
    EXPECT_EQ(begin.Foregnd, 255);
    // The entry's own style is 1 as well, but applying it would have added the mark and given
    // 0x81, so a bare 1 proves it was skipped.
    EXPECT_EQ(h.Keywords().Key(7).BasicPart.Style, 1) << "the incomplete entry is not applied";
    EXPECT_EQ(h.Keywords().Key(265).BasicPart, last);
    // What is not a list of integers is a stream error that says so.
    TMemoryStream bad;
    TValueWriter writer(bad);
    writer.WriteListBegin();
    writer.WriteString(u"x");
    writer.WriteListEnd();
    TPointerStream in(bad.Memory(), bad.Size());
    TValueReader reader(in);
    EXPECT_THROW(h.ReadModFormats(reader), EReadError);
}

// This form has six integers per keyword and no index, so position decides: the first six go to
// key 0, the next six to key 1. The two left over are too few for key 2, which keeps its style
// without the 0x80 mark.
TEST(OOPHighlighter, TheOlderFormatsFormSetsTheFirstKeywordsInOrder) {
    TOOPHighlighter h;
    const std::vector<std::uint8_t> formats = test::IntegerList({2, 4, 1, 0, -1, clRed,  //
                                                           2, 2, 1, 0, clYellow, -1,  //
                                                           0, 1});
    TPointerStream stream(formats.data(), static_cast<std::int64_t>(formats.size()));
    TValueReader reader(stream);
    h.KeywordsOvr().ReadFormats(reader);
    EXPECT_EQ(h.Keywords().Key(0).BasicPart, (TKeywordInfo{{woWholeWordsOnly}, 4 | 0x80, 1, 0, -1, clRed}));
    EXPECT_EQ(h.Keywords().Key(1).BasicPart, (TKeywordInfo{{woWholeWordsOnly}, 2 | 0x80, 1, 0, clYellow, -1}));
    EXPECT_EQ(h.Keywords().Key(2).BasicPart.Style, 1);
}

// A group passes on just the difference between its old and new look. Style bits are added or
// removed one by one (1 bold, 2 italic, 4 underline), so begin goes from 5 to 7 when the group
// gains italic, and a colour that did not change leaves the keywords' colours alone.
TEST(OOPHighlighter, AGroupsChangeOfLookReachesItsKeywords) {
    TOOPHighlighter h;
    h.Keywords().Key(4).BasicPart.Style = 1 | 4;  // begin: bold and underlined on its own
    // This is a copy; nothing reaches the keywords until it is handed back through the setter.
    THighlightInfo look = h.KeywordsOOP();
    look.SetStyle({fsBold, fsItalic});
    h.SetKeywordsOOP(look);
    EXPECT_EQ(h.Keywords().Key(0).BasicPart.Style, 1 | 2) << "and: the group gained italic";
    EXPECT_EQ(h.Keywords().Key(4).BasicPart.Style, 1 | 2 | 4) << "begin keeps its underline";
    EXPECT_EQ(h.Keywords().Key(85).BasicPart.Style, 1) << "the assembler words are another group";
    look.SetStyle({fsItalic});
    look.SetBackground(clAqua);
    h.SetKeywordsOOP(look);
    EXPECT_EQ(h.Keywords().Key(0).BasicPart.Style, 2);
    EXPECT_EQ(h.Keywords().Key(4).BasicPart.Backgnd, clAqua);
    EXPECT_EQ(h.Keywords().Key(4).BasicPart.Foregnd, -1) << "the text colour did not change";

    // The string and number groups have no keywords: one passes its look to start-stop keys, the
    // other to the number highlighter held inside.
    THighlightInfo strings = h.Strings();
    strings.SetForeground(clMaroon);
    h.SetStrings(strings);
    EXPECT_EQ(h.StartStopKeys().Key(TOOPHighlighter::ssString).Attributes.Foregnd, clMaroon);
    EXPECT_EQ(h.StartStopKeys().Key(TOOPHighlighter::ssCharCode).Attributes.Foregnd, clMaroon);
    EXPECT_EQ(h.StartStopKeys().Key(TOOPHighlighter::ssAsmString).Attributes.Foregnd, clBlack) << "not a member of the group";
    THighlightInfo numbers = h.Numbers();
    numbers.SetForeground(clBlue);
    numbers.SetStyle({fsBold});
    h.SetNumbers(numbers);
    EXPECT_EQ(h.NumberHighlighter().Foreground(), clBlue);
    EXPECT_EQ(h.NumberHighlighter().Style(), TFontStyles{fsBold});
}

TEST(OOPHighlighter, ADesignerIsAskedBeforeAGroupChangesAllItsKeywords) {
    // Static, so that the lambda below can use both without capturing anything.
    static std::u16string asked;
    static bool answer = false;
    ConfirmChangeProc = [](const std::u16string& Question) {
        asked = Question;
        return answer;
    };
    TOOPHighlighter h;
    h.SetComponentState({csDesigning});
    int changes = 0;
    THighlightInfo look = h.KeywordsASM();
    look.SetForeground(clGray);
    const auto previous = h.KeywordsASM().OnChange;
    // The handler already in place is still called, so the group's change takes its usual course
    // and the wrapper merely counts.
    h.KeywordsASM().OnChange = [&](THighlightInfo* g) {
        ++changes;
        previous(g);
    };
    h.SetKeywordsASM(look);
    EXPECT_EQ(asked, u"Are you sure you want to change the color of all your keywords?");
    EXPECT_EQ(h.KeywordsASM().Foreground(), -1) << "declined: the group keeps its look";
    EXPECT_EQ(h.Keywords().Key(90).BasicPart.Foregnd, -1);
    EXPECT_EQ(changes, 1) << "putting the look back does not tell again";
    answer = true;
    // The gray declined before is still in this copy, so the one assignment changes both colour
    // and style; "asked" holds the last question put, the one about style.
    look.SetStyle({});
    h.SetKeywordsASM(look);
    EXPECT_EQ(asked, u"Are you sure you want to change the style of all your keywords?");
    EXPECT_EQ(h.Keywords().Key(90).BasicPart.Foregnd, clGray);
    EXPECT_EQ(h.Keywords().Key(90).BasicPart.Style, 0);
    // The hook is global and would otherwise go on answering in later tests of the same process.
    ConfirmChangeProc = nullptr;
}

// Key 0 has no override and takes the group's black in Loaded; key 4 has one and keeps its own
// colours.
TEST(OOPHighlighter, LoadedGivesEveryKeywordWithoutALookOfItsOwnItsGroups) {
    TOOPHighlighter h;
    h.SetComponentState({csLoading});
    THighlightInfo look = h.KeywordsOOP();
    look.SetForeground(clBlack);
    h.SetKeywordsOOP(look);  // while loading, nothing follows yet
    EXPECT_EQ(h.Keywords().Key(0).BasicPart.Foregnd, -1);
    // Two entries of seven values, for key 4 (begin) and key 251 (a symbol). Both get the 0x80
    // mark on reading; after Loaded it is gone from key 4 but still there on key 251.
    test::ReadModFormats(h, test::IntegerList({4, 2, 1, 1, 0, clNone, RGB(0, 64, 128), 251, 0, 0, 9, 0, -1, -1}));
    THighlightInfo directives = h.Directives();
    directives.SetBackground(clGreen);
    h.SetDirectives(directives);
    h.Loaded();
    EXPECT_EQ(h.Keywords().Key(0).BasicPart.Foregnd, clBlack);
    EXPECT_EQ(h.Keywords().Key(4).BasicPart, (TKeywordInfo{{woWholeWordsOnly}, 1, 1, 0, clNone, RGB(0, 64, 128)}));
    EXPECT_EQ(h.Keywords().Key(251).BasicPart.Style, 0x80) << "symbols keep what the overrides gave them";
    EXPECT_EQ(h.StartStopKeys().Key(TOOPHighlighter::ssDirective).Attributes.Backgnd, clGreen);
    EXPECT_FALSE(h.ComponentState().Contains(csLoading));
}

}  // namespace
}  // namespace kesto
