// The number highlighter on its own, linked to a control: what is a number, where numbers are
// marked, and what an edit marks again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HilitLabels.h"
#include "highlighters/NumberHighlighter.h"
#include "support/PadFixture.h"

namespace kesto {
namespace {

// 'n' where a number record is in force, '.' elsewhere, 's' in the control's string section.
std::string Numbers(TKestopad& pad) {
    std::string out = test::ContextLabels(pad, 0);
    for (char& c : out) c = c == '5' ? 'n' : c == '.' ? '.' : c == '2' ? 's' : c;
    return out;
}

std::unique_ptr<TKestopad> NumberPad(TNumberHighlighter& numbers, const std::u16string& text) {
    numbers.SetContextNum(5);
    numbers.SetSeparators(u" \"{}.");
    auto pad = test::MakePad(2000);
    pad->StartStopKeys().AddStartStopKey(u"\"", u"\"", {}, 0, 2, 0, -1, -1, true);
    pad->StartStopKeys().AddStartStopKey(u"{", u"}", {}, 0, 2, 0, -1, -1, false);
    pad->SetHighlighter(&numbers);
    test::LoadText(*pad, text);
    pad->DoDynParse(0, pad->ParagraphCount() - 1, false);
    return pad;
}

TEST(NumberHighlighter, TellsNumbersFromWords) {
    struct TCase {
        std::u16string text;
        bool cTypeHex;
        std::string marks;
    };
    const std::vector<TCase> cases = {
        {u"42 $1F 0x1f 0X1F", false, "nn.nnn......."},
        {u"42 $1F 0x1f 0X1F", true, "nn.nnn.nnnn....."},
        {u"1e5 12ab x1 0x1G", true, "................"},
        {u"$ 0x", false, "n..."},
        {u"$ 0x", true, "n.nn"},
        {u"3.14", false, "n.nn"},  // the point is a delimiter: two numbers
        {u"a1 1a _9 9", false, ".........n"},
    };
    for (const TCase& c : cases) {
        TNumberHighlighter numbers;
        numbers.SetCTypeHex(c.cTypeHex);
        auto pad = NumberPad(numbers, c.text);
        EXPECT_EQ(Numbers(*pad).substr(0, c.marks.size()), c.marks) << "\"" << std::string(c.text.begin(), c.text.end()) << "\" "
                                                                    << (c.cTypeHex ? "with" : "without") << " 0x";
        pad->SetHighlighter(nullptr);
    }
}

TEST(NumberHighlighter, MarksOnlyWhereTheItemInForceAllows) {
    const std::u16string text = u"1 \"2 3\" {4}5 {6} 7";
    struct TCase {
        std::int32_t scope, priority;
        bool handler;
        std::string marks;
    };
    for (const TCase& c : std::vector<TCase>{
             {0, 0, false, "n.sssss.sss..sss.n"},  // plain text only; 5 is glued to the comment's end
             {0, 1, false, "n.snsns.snsn.sns.n"},  // everywhere
             {2, 0, false, "..snsns.sns..sns.."},  // inside the control's sections (context 2) only
             {0, 0, true, "n.snsns.snsn.sns.n"},   // the handler allows everything
         }) {
        TNumberHighlighter numbers;
        numbers.SetScope(c.scope);
        numbers.SetPriority(c.priority);
        if (c.handler) numbers.OnQueryHilit = [](TComponent*, std::int16_t, bool& DoHilit) { DoHilit = true; };
        auto pad = NumberPad(numbers, text);
        EXPECT_EQ(Numbers(*pad), c.marks) << "scope " << c.scope << ", priority " << c.priority;
        pad->SetHighlighter(nullptr);
    }
}

TEST(NumberHighlighter, AnEditInsideANumberMarksTheWholeNumberAgain) {
    TNumberHighlighter numbers;
    auto pad = NumberPad(numbers, u"x 123456 y");
    pad->SetSelStart(5);
    pad->SetSelText(u"7");
    EXPECT_EQ(Numbers(*pad), "..nnnnnnn..");
    const test::TDynamicAttributes a = test::DynamicAttributes(*pad, 0);
    ASSERT_EQ(a.records.size(), 2u);
    EXPECT_EQ(a.records[0].DynOffset, 2);
    EXPECT_EQ(a.records[0].StartKlen, 7);
    pad->SetSelStart(6);
    pad->SetSelText(u"z");
    EXPECT_EQ(Numbers(*pad), "............") << "a letter inside makes it a word";
    pad->SetHighlighter(nullptr);
}

// Key lengths are 16 bits: a number longer than that is written with the longest length that
// fits, and a digit typed at its far end, beyond that length, still marks it from its start.
TEST(NumberHighlighter, ANumberLongerThanSixteenBitsOfLength) {
    TNumberHighlighter numbers;
    const std::u16string digits(70000, u'7');
    auto pad = NumberPad(numbers, u"x " + digits + u" y");
    test::TDynamicAttributes a = test::DynamicAttributes(*pad, 0);
    ASSERT_EQ(a.records.size(), 2u);
    EXPECT_EQ(a.records[0].StartKlen, 65535);
    EXPECT_EQ(a.records[0].StopKLen, 65535);
    EXPECT_EQ(a.records[1].DynOffset, 70002);
    pad->SetSelStart(70002);
    pad->SetSelText(u"1");
    a = test::DynamicAttributes(*pad, 0);
    ASSERT_EQ(a.records.size(), 2u);
    EXPECT_EQ(a.records[0].DynOffset, 2);
    EXPECT_EQ(a.records[1].DynOffset, 70003);
    pad->SetHighlighter(nullptr);
}

}  // namespace
}  // namespace kesto
