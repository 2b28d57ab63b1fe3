/*
 * Pins down which characters act as style codes, how they toggle and get stripped, and how wide
 * characters narrow to a byte.
 */
#include <gtest/gtest.h>

#include "textstore/CharClass.h"
#include "textstore/StyleCodes.h"

namespace kesto {
namespace {

TEST(StyleCodes, EachCodeFlipsItsBit) {
    const struct {
        char16_t code;
        std::uint64_t bits;
    } cases[] = {{1, 0x02}, {2, 0x01}, {3, 0x10}, {4, 0x20}, {21, 0x04}, {5, 0}, {u'a', 0}, {0, 0}};
    // The second toggle must clear the bit again; codes with bits 0 leave the set empty
    // throughout.
    for (const auto& c : cases) {
        TFontStyles s;
        ToggleStyleCode(s, c.code);
        EXPECT_EQ(s.Bits(), c.bits) << int(c.code);
        ToggleStyleCode(s, c.code);
        EXPECT_TRUE(s.Empty()) << int(c.code);
    }
}

TEST(StyleCodes, StripFormatCodesKeepsEverythingElse) {
    // The literal is split after \x02 because the b of "bold" would otherwise be read as a hex
    // digit.
    EXPECT_EQ(StripFormatCodes(u"\x02" u"bold\x02 \x01it\x15\x03\x04" u"x\x05\x14"), u"bold it" u"x\x05\x14");
    EXPECT_EQ(StripFormatCodes(u""), u"");
}

TEST(CharClass, CharToAnsi) {
    EXPECT_EQ(CharToAnsi(u'a'), 'a');
    EXPECT_EQ(CharToAnsi(u'\u00FE'), 254);
    EXPECT_EQ(CharToAnsi(u'\u00FF'), 255);
    EXPECT_EQ(CharToAnsi(u'\u4E00'), 255);
    EXPECT_EQ(CharToAnsi(u'\uFFFF'), 255);
}

}  // namespace
}  // namespace kesto
