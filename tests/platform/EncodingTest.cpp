/*
 * Checks the conversions between UTF-16 text and bytes: round trips, fixed byte sequences, counts
 * of lost characters, malformed UTF-8 and the choice of an encoding for raw bytes. Two tests set
 * separate UTF-8 routes against each other on random input: the scanner against the whole-buffer
 * decoder, then the piecewise decoder against that same whole-buffer decoder. Their generators
 * have fixed seeds, so a failure comes back on the next run.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/Encoding.h"
#include "platform/Utf16.h"

namespace kesto {
namespace {

using namespace std::string_literals;

// Takes its length from the view, so NULs inside a std::string survive. A plain literal would end
// at its first NUL, which is why the cases that hold one carry the s suffix.
std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(Encoding, EveryEncodingRoundTripsWhatItCanHold) {
    const std::u16string wide = u"plain +text+ \u00E9\u4E00 \U0001F600 a+b-c \t\r\n~!";
    // Nothing here lies in U+0080 to U+009F, where the ANSI form can lose a character: U+0080
    // itself comes out as '?' in a later test.
    const std::u16string narrow = u"plain \u00E9\u00FF\x01 \t\r\n";
    for (TEncodingKind kind : {enUnicode, enBigEndianUnicode, enUTF8, enUTF7}) {
        const TEncoding e(kind);
        bool valid = false;
        EXPECT_EQ(e.Decode(e.Encode(wide), &valid), wide) << e.Name();
        EXPECT_TRUE(valid) << e.Name();
    }
    for (TEncodingKind kind : {enANSI, enASCII}) {
        const TEncoding e(kind);
        EXPECT_EQ(e.Decode(e.Encode(narrow)), narrow) << e.Name();
    }
}

TEST(Encoding, KnownByteForms) {
    EXPECT_EQ(TEncoding(enUnicode).Encode(u"A\u4E00"), Bytes("A\0\0\x4E"s));
    EXPECT_EQ(TEncoding(enBigEndianUnicode).Encode(u"A\u4E00"), Bytes("\0A\x4E\0"s));
    EXPECT_EQ(TEncoding(enUTF8).Encode(u"\u00E9"), Bytes("\xC3\xA9"));
    // UTF-7 as its definition shows it.
    EXPECT_EQ(TEncoding(enUTF7).Decode(Bytes("Hi Mom -+Jjo--!")), u"Hi Mom -\u263A-!");
    // Eight base64 characters carry 48 bits, exactly three UTF-16 units: ZeVn is 65 E5 67 and LIqe
    // is 2C 8A 9E.
    EXPECT_EQ(TEncoding(enUTF7).Decode(Bytes("+ZeVnLIqe-")), u"\u65E5\u672C\u8A9E");
    // Six characters carry 36 bits: two units and four zero bits of padding, which must not yield
    // a character. The full stop ends the run without a '-' and is itself kept.
    EXPECT_EQ(TEncoding(enUTF7).Decode(Bytes("A+ImIDkQ.")), u"A\u2262\u0391.");
    EXPECT_EQ(TEncoding(enUTF7).Encode(u"1+1"), Bytes("1+-1"));
    // The single-byte forms are Windows-1252; its five undefined bytes stand for themselves.
    EXPECT_EQ(TEncoding(enANSI).Decode(Bytes("\x80\x81\x93\x9F\xE9")), u"\u20AC\u0081\u201C\u0178\u00E9");
    EXPECT_EQ(TEncoding(enANSI).Encode(u"\u20AC\u0081\u201C\u0178\u00E9"), Bytes("\x80\x81\x93\x9F\xE9"));
}

TEST(Encoding, WhatCannotBeWrittenIsCounted) {
    std::int64_t lost = 0;
    EXPECT_EQ(TEncoding(enANSI).Encode(u"a\u4E00b\u0080", &lost), Bytes("a?b?"));
    EXPECT_EQ(lost, 2);  // U+0080 is not the byte 0x80, which is the euro sign
    EXPECT_EQ(TEncoding(enUTF8).Encode(std::u16string(1, u'\xD800') + u"x", &lost), Bytes("\xEF\xBF\xBDx"));
    // The count is 1 and not 3, so each call sets the counter afresh instead of adding to it.
    EXPECT_EQ(lost, 1);
    TEncoding(enUTF8).Encode(u"\U0001F600", &lost);
    EXPECT_EQ(lost, 0);
}

// Invalid UTF-8 never vanishes: each bad sequence becomes U+FFFD and the decode says so.
TEST(Encoding, InvalidUtf8IsReported) {
    bool valid = true;
    // 0xE9 announces a three-byte sequence, but a space follows. Only the 0xE9 is replaced; the
    // space must not be swallowed with it.
    EXPECT_EQ(TEncoding(enUTF8).Decode(Bytes("caf\xE9 ok"), &valid), u"caf\uFFFD ok");
    EXPECT_FALSE(valid);
    EXPECT_FALSE(ScanUtf8(Bytes("caf\xE9 ok")).Valid);
    const TUtf8Scan good = ScanUtf8(Bytes("caf\xC3\xA9 ok \xF0\x9F\x98\x80"));
    EXPECT_TRUE(good.Valid);
    EXPECT_FALSE(good.Ascii);
    EXPECT_TRUE(ScanUtf8(Bytes("a long line of plain ASCII text")).Ascii);
    // In order: two overlong forms of '/', the surrogate U+D800, U+110000 just past the last code
    // point, a sequence cut short, and a continuation byte with no lead.
    for (const char* bad : {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82", "\x80"})
        EXPECT_FALSE(ScanUtf8(Bytes(bad)).Valid) << bad;
}

TEST(Encoding, ValidityAgreesWithTheDecoder) {
    std::mt19937 rng(5);
    for (int i = 0; i < 20000; ++i) {
        std::string s;
        // Bytes run from 0x70 to 0xFF, so leads and continuations meet often, and a length of 0 to
        // 5 also covers the empty string.
        for (std::size_t n = rng() % 6; n > 0; --n) s += static_cast<char>(0x70 + rng() % 0x90);
        bool valid = false;
        TEncoding(enUTF8).Decode(Bytes(s), &valid);
        ASSERT_EQ(ScanUtf8(Bytes(s)).Valid, valid) << s;
    }
}

// Decoding in pieces of every size gives what decoding at once gives.
TEST(Encoding, PiecewiseDecodingAgreesWithWholeDecoding) {
    std::mt19937 rng(9);
    for (int round = 0; round < 2000; ++round) {
        std::string s;
        static const std::string pieces[] = {"a", "\xC3\xA9", "\xE4\xB8\x80", "\xF0\x9F\x98\x80", "\x80", "\xC3", "\xED\xA0\x80", "\0"s};
        for (std::size_t n = rng() % 40; n > 0; --n) s += pieces[rng() % std::size(pieces)];
        bool wholeValid = false;
        const std::u16string whole = TEncoding(enUTF8).Decode(Bytes(s), &wholeValid);
        TUtf8Decoder decoder;
        std::u16string pieced;
        const auto* in = reinterpret_cast<const std::uint8_t*>(s.data());
        std::size_t at = 0;
        while (at < s.size()) {
            const std::size_t size = std::min<std::size_t>(s.size() - at, 1 + rng() % 7);
            // At least two units, because a code point above U+FFFF needs a surrogate pair; at
            // most six, which fits the buffer. A small room can leave input unconsumed, so the
            // loop advances by Consumed and not by size.
            const std::size_t room = 2 + rng() % 5;
            char16_t out[8];
            // Tells the decoder that no bytes follow the ones offered, so a sequence still open at
            // the end counts as invalid instead of being waited for.
            const bool final = at + size == s.size();
            const auto step = decoder.Decode(in + at, size, out, room, final);
            pieced.append(out, step.Written);
            at += step.Consumed;
        }
        ASSERT_EQ(pieced, whole) << s;
        ASSERT_EQ(decoder.Valid(), wholeValid) << s;
    }
}

TEST(Encoding, ChoosingAnEncoding) {
    const struct {
        std::string bytes;
        TEncodingKind kind;
        std::size_t preamble;
    } cases[] = {
        {"\xEF\xBB\xBFtext", enUTF8, 3},
        {"\xFF\xFEt\0"s, enUnicode, 2},
        {"\xFE\xFF\0t"s, enBigEndianUnicode, 2},
        {"plain ascii", enUTF8, 0},
        {"caf\xC3\xA9", enUTF8, 0},
        {"caf\xE9", enANSI, 0},  // not UTF-8: the byte form keeps every byte
        {"", enUTF8, 0},
    };
    // A preamble decides first, and its length tells how many bytes precede the text. Without one,
    // bytes that are valid UTF-8, none at all included, count as UTF-8.
    for (const auto& c : cases) {
        const TDetectedEncoding chosen = ChooseEncoding(Bytes(c.bytes));
        EXPECT_EQ(chosen.Encoding.Kind(), c.kind) << c.bytes;
        EXPECT_EQ(chosen.PreambleLength, c.preamble) << c.bytes;
    }
    EXPECT_EQ(TEncoding(enUTF8).Preamble(), Bytes("\xEF\xBB\xBF"));
    EXPECT_TRUE(TEncoding(enUTF7).Preamble().empty());
    EXPECT_STREQ(TEncoding(enBigEndianUnicode).Name(), "Big Endian Unicode");
}

}  // namespace
}  // namespace kesto
