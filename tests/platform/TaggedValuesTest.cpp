/*
 * Pins down the byte format that TValueWriter produces and TValueReader takes back: a tag byte,
 * then for integers and strings a little-endian payload. Values are written into a memory stream,
 * compared with literal bytes, and read back through a TPointerStream over those same bytes. Other
 * tests hand the reader literal bytes, to cover each string form on reading and the EReadError
 * raised for malformed data.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/Streams.h"
#include "platform/TaggedValues.h"

namespace kesto {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The stream is declared before the writer built on it, so it is destroyed after it. The result is
// a copy of the stream's bytes and stays valid once both are gone.
Bytes Written(const std::function<void(TValueWriter&)>& write) {
    TMemoryStream s;
    TValueWriter w(s);
    write(w);
    return Bytes(s.Memory(), s.Memory() + s.Size());
}

// Appends the characters as raw bytes and adds no length, so the head passed in must already hold
// it, as {6, 5} does for the five bytes of "begin".
Bytes Cat(Bytes a, const std::string& tail) {
    a.insert(a.end(), tail.begin(), tail.end());
    return a;
}

TEST(TaggedValues, IntegersTakeTheSmallestWidthAndReadBack) {
    // Values stand on both sides of each width limit: 127 fits the one byte of tag 2, while 128
    // needs tag 3 and becomes 0x80, 0. Likewise -129 is 0xFF7F in 16 bits, stored low byte first.
    const struct {
        std::int32_t value;
        Bytes bytes;
    } cases[] = {
        {0, {2, 0}},
        {-128, {2, 0x80}},
        {127, {2, 0x7F}},
        {128, {3, 0x80, 0}},
        {-129, {3, 0x7F, 0xFF}},
        {32767, {3, 0xFF, 0x7F}},
        {-32768, {3, 0x00, 0x80}},
        {32768, {4, 0x00, 0x80, 0, 0}},
        {-32769, {4, 0xFF, 0x7F, 0xFF, 0xFF}},
        {536870911, {4, 0xFF, 0xFF, 0xFF, 0x1F}},
        {INT32_MIN, {4, 0, 0, 0, 0x80}},
        {INT32_MAX, {4, 0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const auto& c : cases) {
        const Bytes bytes = Written([&](TValueWriter& w) { w.WriteInteger(c.value); });
        EXPECT_EQ(bytes, c.bytes) << c.value;
        TPointerStream s(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        TValueReader r(s);
        EXPECT_EQ(r.ReadInteger(), c.value);
        // A matching value alone would not show that the whole payload was consumed; a following
        // value would then be read from the wrong place.
        EXPECT_EQ(s.Position(), s.Size());
    }
}

TEST(TaggedValues, StringFormIsTheShorterOne) {
    // One character more than the single length byte of tag 6 can count, so tag 12 with a
    // four-byte length is expected: 0, 1, 0, 0 is 256.
    const std::u16string long8(256, u'a');
    // The length after tag 18 counts UTF-16 units, the one after tag 20 counts UTF-8 bytes. The
    // two CJK characters take 4 bytes against 6 and stay UTF-16; a tie does too.
    const struct {
        std::u16string text;
        Bytes bytes;
    } cases[] = {
        {u"", {18, 0, 0, 0, 0}},
        {u"begin", Cat({6, 5}, "begin")},
        {std::u16string(255, u'z'), Cat({6, 255}, std::string(255, 'z'))},
        {long8, Cat({12, 0, 1, 0, 0}, std::string(256, 'a'))},
        {u"a\u00E9", {20, 3, 0, 0, 0, 'a', 0xC3, 0xA9}},  // 3 bytes against 4
        {u"\u00E9", {18, 1, 0, 0, 0, 0xE9, 0}},           // 2 bytes is not shorter than 2
        {u"\u65E5\u672C", {18, 2, 0, 0, 0, 0xE5, 0x65, 0x2C, 0x67}},
        // An unpaired surrogate has no UTF-8 form: UTF-16 keeps it.
        {u"abc\xD800", {18, 4, 0, 0, 0, 'a', 0, 'b', 0, 'c', 0, 0x00, 0xD8}},
        {u"x\U0001F600", {20, 5, 0, 0, 0, 'x', 0xF0, 0x9F, 0x98, 0x80}},
    };
    for (const auto& c : cases) {
        const Bytes bytes = Written([&](TValueWriter& w) { w.WriteString(c.text); });
        EXPECT_EQ(bytes, c.bytes) << c.text.size();
        TPointerStream s(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        TValueReader r(s);
        EXPECT_EQ(r.ReadString(), c.text);
        EXPECT_EQ(s.Position(), s.Size());
    }
}

TEST(TaggedValues, ReaderAcceptsEveryStringTag) {
    const Bytes forms[] = {
        {6, 2, 'A', 0xE9},                // 8-bit: code units 0..255
        {12, 2, 0, 0, 0, 'A', 0xE9},
        {18, 2, 0, 0, 0, 'A', 0, 0xE9, 0},
        {20, 3, 0, 0, 0, 'A', 0xC3, 0xA9},
    };
    for (const Bytes& b : forms) {
        TPointerStream s(b.data(), static_cast<std::int64_t>(b.size()));
        TValueReader r(s);
        // The tag is converted to int because a uint8_t would be streamed as a character.
        EXPECT_EQ(r.ReadString(), u"A\u00E9") << int{b[0]};
    }
}

TEST(TaggedValues, ListsBooleansAndLookingAhead) {
    const Bytes bytes = Written([](TValueWriter& w) {
        w.WriteListBegin();
        w.WriteBoolean(true);
        w.WriteBoolean(false);
        w.WriteListEnd();
    });
    // A list stores no item count: tag 1 opens it and 0 closes it. A Boolean is its tag alone, 9
    // for true and 8 for false.
    EXPECT_EQ(bytes, (Bytes{1, 9, 8, 0}));
    TPointerStream s(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    TValueReader r(s);
    EXPECT_EQ(r.NextValue(), vaList);
    r.ReadListBegin();
    EXPECT_FALSE(r.EndOfList());
    EXPECT_EQ(r.NextValue(), vaTrue);  // looking does not consume
    EXPECT_TRUE(r.ReadBoolean());
    EXPECT_FALSE(r.ReadBoolean());
    // The closing 0 is only looked at here, which leaves it for ReadListEnd to consume.
    EXPECT_TRUE(r.EndOfList());
    r.ReadListEnd();
    EXPECT_THROW(r.NextValue(), EReadError);  // nothing left
}

// Each read of malformed bytes fails with a message saying what was expected.
TEST(TaggedValues, MalformedValuesRaiseTheReadError) {
    enum What { kInt, kBool, kString, kBegin, kEnd };
    // Lengths are checked in bytes, not units: two UTF-16 units need 4 bytes, so 3 left is an
    // error although 2 is less than 3.
    const struct {
        What what;
        Bytes bytes;
        const char* message;
    } cases[] = {
        {kInt, {6, 0}, "expected an integer"},
        {kInt, {3, 1}, "ends inside an integer"},
        {kInt, {4, 1, 2, 3}, "ends inside an integer"},
        {kInt, {}, "ends where a value was expected"},
        {kBool, {2, 1}, "expected a Boolean"},
        {kString, {2, 1}, "expected a string"},
        {kString, {6, 3, 'a', 'b'}, "length 3 of a string exceeds the 2 bytes left"},
        {kString, {12, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}, "length 2147483647 of a string exceeds"},
        {kString, {20, 0xFF, 0xFF, 0xFF, 0x7F}, "length 2147483647 of a string exceeds the 0 bytes"},
        {kString, {18, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0}, "length -1 of a string"},
        {kString, {18, 2, 0, 0, 0, 'a', 0, 'b'}, "length 2 of a string exceeds the 3 bytes left"},
        {kString, {18, 1, 0}, "ends inside a string length"},
        {kBegin, {0}, "expected a list start"},
        {kEnd, {1}, "expected a list end"},
    };
    for (const auto& c : cases) {
        TPointerStream s(c.bytes.data(), static_cast<std::int64_t>(c.bytes.size()));
        TValueReader r(s);
        try {
            switch (c.what) {
                case kInt: r.ReadInteger(); break;
                case kBool: r.ReadBoolean(); break;
                case kString: r.ReadString(); break;
                case kBegin: r.ReadListBegin(); break;
                case kEnd: r.ReadListEnd(); break;
            }
            // Reached when the read returns normally. The failure is recorded without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << c.message << ": no error";
        } catch (const EReadError& e) {
            // The text is matched as a substring, so a case may give just the telling part of a
            // message.
            EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
        }
    }
}

}  // namespace
}  // namespace kesto
