#include <gtest/gtest.h>

#include "platform/Utf16.h"

namespace kesto {
namespace {

TEST(Utf16, RoundTripsEveryPlane) {
    const std::u16string text = u"plain \u00E9\u4E00 \U0001F600 end";
    EXPECT_EQ(ToUtf8(text), "plain \xC3\xA9\xE4\xB8\x80 \xF0\x9F\x98\x80 end");
    EXPECT_EQ(ToUtf16(ToUtf8(text)), text);
}

TEST(Utf16, MalformedInputBecomesReplacementCharacters) {
    struct Case {
        const char* bytes;
        std::u16string expected;
    };
    const Case cases[] = {
        {"a\x80z", u"a\uFFFDz"},             // stray continuation byte
        {"a\xC3", u"a\uFFFD"},               // truncated at the end
        {"\xC3(", u"\uFFFD("},               // sequence cut by an ASCII byte
        {"\xC0\xAF", u"\uFFFD\uFFFD"},       // overlong lead bytes are never valid
        {"\xE0\x80\xAF", u"\uFFFD"},         // overlong three-byte form
        {"\xED\xA0\x80", u"\uFFFD"},         // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD"},     // above U+10FFFF
    };
    for (const Case& c : cases) EXPECT_EQ(ToUtf16(c.bytes), c.expected) << c.bytes;
    EXPECT_EQ(ToUtf8(std::u16string(1, u'\xD800') + u"x"), "\xEF\xBF\xBDx");
}

TEST(Utf16, StrLenStopsAtTheFirstZero) {
    const char16_t text[] = {u'a', u'b', 0, u'c', 0};
    EXPECT_EQ(StrLen(text), 2u);
    EXPECT_EQ(StrLen(nullptr), 0u);
}

}  // namespace
}  // namespace kesto
