/*
 * Checks sets kept as bit masks: how members map to bits, how the operators combine sets, and what
 * happens to values outside the range. Storage is checked along with it, from 1 byte for three
 * members to 32 bytes for 256.
 */
#include <gtest/gtest.h>

#include "platform/FontStyles.h"
#include "platform/Sets.h"

namespace kesto {
namespace {

enum TColour { cRed, cGreen, cBlue };

TEST(Sets, MembersMapToBitsInMemberOrder) {
    // cRed is 0 and cBlue is 2, so bits 0 and 2 are set.
    EXPECT_EQ((TSet<TColour, 3>{cRed, cBlue}.Bits()), 0b101u);
    EXPECT_EQ(sizeof(TSet<TColour, 3>), 1u);
    EXPECT_EQ(sizeof(TSet<int, 32>), 4u);
    EXPECT_EQ(sizeof(TByteSet), 32u);
    // 0xA1 has bits 0, 5 and 7 set.
    EXPECT_EQ(TFontStyles({fsBold, fsAltFont, fsWavyUnderline}).Bits(), 0xA1u);
    // Values beyond the set's members are dropped on the way in.
    EXPECT_EQ((TSet<TColour, 3>::FromBits(0xFF).Bits()), 0b111u);
}

TEST(Sets, UnionDifferenceIntersection) {
    const TSet<int, 32> a{0, 5, 31};
    const TSet<int, 32> b{5, 7};
    EXPECT_EQ((a + b), (TSet<int, 32>{0, 5, 7, 31}));
    EXPECT_EQ((a - b), (TSet<int, 32>{0, 31}));
    EXPECT_EQ((a * b), (TSet<int, 32>{5}));
    EXPECT_TRUE((a - a).Empty());
}

TEST(Sets, ByteSetCoversAll256Values) {
    TByteSet s{9, ' ', 255};
    EXPECT_TRUE(s.Contains(9));
    EXPECT_TRUE(s.Contains(' '));
    EXPECT_TRUE(s.Contains(255));
    EXPECT_FALSE(s.Contains(254));
    s.Toggle(255);
    s.Set(128, true);
    EXPECT_FALSE(s.Contains(255));
    EXPECT_TRUE(s.Contains(128));
}

TEST(Sets, OutOfRangeMembersAreNeverContained) {
    TSet<int, 8> s;
    // Eight members means 0 to 7, so both values are ignored without an error.
    s.Include(8);
    s.Include(-1);
    EXPECT_TRUE(s.Empty());
    EXPECT_FALSE(s.Contains(8));
}

}  // namespace
}  // namespace kesto
