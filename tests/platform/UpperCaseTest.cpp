#include <gtest/gtest.h>

#include <string>

#include "platform/UpperCase.h"

namespace kesto {
namespace {

std::u16string Upper(std::u16string text) {
    LocaleUpperCase(text.data(), text.size());
    return text;
}

TEST(UpperCase, SimpleMappingKeepsTheLength) {
    const struct {
        std::u16string in, out;
    } cases[] = {
        {u"begin end_1", u"BEGIN END_1"},
        {u"caf\u00E9", u"CAF\u00C9"},                  // é -> É
        {u"stra\u00DFe", u"STRA\u00DFE"},              // ß has no one-to-one capital
        {u"\u03B1\u03B2\u03B3 \u0436", u"\u0391\u0392\u0393 \u0416"},  // Greek, Cyrillic
        {u"\u01C6\u017F", u"\u01C4S"},                 // dž -> DŽ, long s -> S
        {u"\U00010428x", u"\U00010400X"},              // a pair maps as one code point
        {u"\U0001F600", u"\U0001F600"},
        {u"a\xDC00" u"b\xD801", u"A\xDC00" u"B\xD801"},  // unpaired surrogates stay
        {std::u16string(u"a\0b", 3), std::u16string(u"A\0B", 3)},  // zeros are just units
        {u"", u""},
    };
    for (const auto& c : cases) EXPECT_EQ(Upper(c.in), c.out);
}

TEST(UpperCase, OnlyTheGivenUnitsChange) {
    std::u16string text = u"ab\xD801\xDC28";
    LocaleUpperCase(text.data(), 3);  // the pair is cut: its first half stays alone
    EXPECT_EQ(text, u"AB\xD801\xDC28");
}

}  // namespace
}  // namespace kesto
