/*
 * Checks the dynamic attribute record: its byte image, its empty value and the levels derived from
 * its style bits. The image test writes a record, compares it byte for byte with a fixed 58-byte
 * table, then reads it back and expects an equal record.
 */
#include <gtest/gtest.h>

#include "textstore/DynInfo.h"

namespace kesto {
namespace {

TEST(DynInfo, ImageHasTheDocumentedLayout) {
    DynInfoRec rec;
    // Four different bytes make the byte order visible: the image must hold 04 03 02 01, low byte
    // first.
    rec.DynOffset = 0x01020304;
    rec.DynStyle = 0xC5;
    rec.Level = -1;
    rec.CollpsLevel = 3;
    rec.CollpsState = {kpdCollapsible, kpdCollapsed};
    rec.Backgnd = clNone;
    rec.Foregnd = -1;
    rec.Context = -2;
    rec.Cursor = -21;
    // Entry 0 takes the lowest 16-bit value, written as 00 80; entry 1 is 0x0101 and entry 2 is
    // 0x0102, written 02 01.
    for (int i = 0; i < kKeyLevels; ++i) rec.KeyIndex[i] = static_cast<std::int16_t>(i == 0 ? -32768 : 0x0100 + i);
    rec.StartKlen = 0xA1B2;
    rec.StopKLen = 0x0007;

    const TDynInfoImage expected = {
        0x04, 0x03, 0x02, 0x01,  // DynOffset
        0xC5, 0xFF, 0x03, 0x03,  // DynStyle, Level, CollpsLevel, CollpsState
        0xFF, 0xFF, 0xFF, 0x1F,  // Backgnd
        0xFF, 0xFF, 0xFF, 0xFF,  // Foregnd
        0xFE, 0xFF, 0xFF, 0xFF,  // Context
        0xEB, 0xFF,              // Cursor
        0x00, 0x80, 0x01, 0x01, 0x02, 0x01, 0x03, 0x01, 0x04, 0x01, 0x05, 0x01, 0x06, 0x01, 0x07, 0x01,
        0x08, 0x01, 0x09, 0x01, 0x0A, 0x01, 0x0B, 0x01, 0x0C, 0x01, 0x0D, 0x01, 0x0E, 0x01, 0x0F, 0x01,  // KeyIndex
        0xB2, 0xA1,  // StartKlen
        0x07, 0x00,  // StopKLen
    };
    const TDynInfoImage image = WriteDynInfoImage(rec);
    EXPECT_EQ(image, expected);
    EXPECT_EQ(ReadDynInfoImage(image), rec);
    // StopKLen forms the upper 16 bits and StartKlen the lower: 0x0007 and 0xA1B2 give 0x0007A1B2.
    EXPECT_EQ(rec.Klen(), 0x0007A1B2u);
}

TEST(DynInfo, NullDynIsEmptyWithNoColours) {
    EXPECT_EQ(NullDyn, DynInfoRec{});
    EXPECT_EQ(NullDyn.Backgnd, -1);
    EXPECT_EQ(NullDyn.Foregnd, -1);
    EXPECT_EQ(NullDyn.DynStyle, 0);
    EXPECT_EQ(NullDyn.Klen(), 0u);
    EXPECT_FALSE(NullDyn.IsActive());
}

TEST(DynInfo, SectionAndCollapseLevels) {
    const struct {
        std::uint8_t style;
        int sectionLevel, collapseLevel;
    } cases[] = {
        {0xC0, 4, 2},  // parsed and active: a section record
        {0xC3, 4, 2},
        {0x80, -1, 2},  // active but fixed
        {0x40, -1, 0},  // parsed but inactive
        {0x00, -1, 0},
    };
    // A section level needs both 0x80 and 0x40, while a collapse level needs just 0x80. Without
    // them the answers are -1 and 0. The row 0xC3 shows that the low bits do not matter.
    for (const auto& c : cases) {
        DynInfoRec rec;
        rec.DynStyle = c.style;
        rec.Level = 4;
        rec.CollpsLevel = 2;
        EXPECT_EQ(DynSectionLevel(rec), c.sectionLevel) << int(c.style);
        EXPECT_EQ(DynCollapseLevel(rec), c.collapseLevel) << int(c.style);
    }
}

}  // namespace
}  // namespace kesto
