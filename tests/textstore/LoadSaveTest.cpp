#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Encoding.h"
#include "platform/headless/ManualClock.h"
#include "support/StoreBuilder.h"
#include "support/StoreInvariants.h"
#include "textstore/ParagraphsList.h"

namespace kesto {
namespace {

using namespace std::string_literals;

std::string Utf16Bytes(const std::u16string& text) {
    std::string bytes;
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

TMemoryStream StreamOf(const std::string& bytes) {
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    stream.SetPosition(0);
    return stream;
}

std::string Contents(TMemoryStream& stream) {
    return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

struct Loaded {
    TParagraphsList list;
    TkpsLineBreak lineBreak = psbCRLF;
    TLoadReport report;
};

void Load(Loaded& out, const std::string& bytes, bool ascii, char16_t nullReplacement = 0, bool staticFormat = false,
          bool discardTrailingSpaces = false) {
    TMemoryStream stream = StreamOf(bytes);
    out.list.CleanUp();
    out.list.fStaticFormat = staticFormat;
    out.report = out.list.LoadFromStream(stream, ascii, nullReplacement, discardTrailingSpaces, out.lineBreak, nullptr, 300);
}

TEST(LoadSave, LoadingCases) {
    struct Case {
        const char* what;
        std::u16string text;
        char16_t nullReplacement;
        bool discardTrailingSpaces;
        std::vector<std::u16string> paragraphs;
        TkpsLineBreak lineBreak;  // psbCRLF also when the text has no break: the caller's value stays
    };
    const Case cases[] = {
        {"empty stream", u"", 0, false, {u""}, psbCRLF},
        {"trailing CR LF", u"ab\r\n", 0, false, {u"ab", u""}, psbCRLF},
        {"CR LF CR LF", u"\r\n\r\n", 0, false, {u"", u"", u""}, psbCRLF},
        {"LF CR", u"a\n\rb", 0, false, {u"a", u"b"}, psbLFCR},
        {"CR CR", u"a\r\rb", 0, false, {u"a", u"", u"b"}, psbCR},
        {"LF LF", u"a\n\n", 0, false, {u"a", u"", u""}, psbLF},
        {"mixed breaks: the last kind wins", u"a\r\nb\nc\rd", 0, false, {u"a", u"b", u"c", u"d"}, psbCR},
        {"a zero ends the text", u"ab\0cd\r\nef"s, 0, false, {u"ab"}, psbCRLF},
        {"a zero replaced", u"ab\0cd"s, u' ', false, {u"ab cd"}, psbCRLF},
        {"trailing blanks dropped", u"a \t\r\nb  ", 0, true, {u"a", u"b"}, psbCRLF},
        {"control characters are text", u"a\x05\x1A\x19", 0, false, {u"a\x05\x1A\x19"}, psbCRLF},
    };
    for (const Case& c : cases) {
        for (bool ascii : {true, false}) {
            std::string bytes;
            if (ascii)
                for (char16_t ch : c.text) bytes += static_cast<char>(ch);
            else
                bytes = Utf16Bytes(c.text);
            Loaded loaded;
            Load(loaded, bytes, ascii, c.nullReplacement, false, c.discardTrailingSpaces);
            EXPECT_EQ(test::ParagraphTexts(loaded.list), c.paragraphs) << c.what << (ascii ? " (bytes)" : " (UTF-16)");
            EXPECT_EQ(loaded.lineBreak, c.lineBreak) << c.what;
            EXPECT_STORE_OK(loaded.list) << c.what;
            EXPECT_EQ(loaded.list.fUpdateStopPar, loaded.list.Count() - 1);
        }
    }
}

// A CR in the last place of a load buffer and its LF in the next still make one break.
TEST(LoadSave, BreakSplitByABufferChange) {
    const std::string bytes = std::string(65499, 'x') + "\r\ny\r\n";
    Loaded loaded;
    Load(loaded, bytes, true);
    EXPECT_EQ(loaded.list.Count(), 3);
    EXPECT_EQ(loaded.lineBreak, psbCRLF);
    EXPECT_EQ(test::ParagraphTexts(loaded.list)[1], u"y");
    EXPECT_STORE_OK(loaded.list);
}

TEST(LoadSave, MixedBreaksSaveWithTheLastKind) {
    Loaded loaded;
    Load(loaded, "a\r\nb\rc\nd", true);
    TMemoryStream out;
    loaded.list.SaveToStream(out, true, false, false, loaded.lineBreak, nullptr, 300);
    EXPECT_EQ(Contents(out), "a\nb\nc\nd");
}

TEST(LoadSave, ZeroStopIsReported) {
    Loaded loaded;
    TMemoryStream stream = StreamOf(Utf16Bytes(u"abc\r\nd\0ef"s));
    loaded.report = loaded.list.LoadFromStream(stream, false, 0, false, loaded.lineBreak, nullptr, 300);
    EXPECT_TRUE(loaded.report.StoppedAtNull);
    EXPECT_EQ(loaded.report.NullPosition, 12);
    EXPECT_EQ(stream.Position(), 12);  // left at the zero
    EXPECT_EQ(test::FlatText(loaded.list), u"abc\r\nd");

    Load(loaded, "abc", true);
    EXPECT_FALSE(loaded.report.StoppedAtNull);
}

// UTF-8 is read straight into the paragraphs: sequences cut by buffer ends, malformed bytes and
// a zero all come out as decoding the whole text at once says.
TEST(LoadSave, Utf8IsDecodedOnTheWay) {
    std::string bytes;
    std::u16string expected;
    for (int i = 0; i < 70000; ++i) {
        bytes += i % 3 == 0 ? "\xC3\xA9" : i % 3 == 1 ? "\xF0\x9F\x98\x80" : "x";
        expected += i % 3 == 0 ? u"\u00E9" : i % 3 == 1 ? u"\U0001F600" : u"x";
        if (i % 1000 == 999) {
            bytes += "\r\n";
            expected += u"\r\n";
        }
    }
    Loaded loaded;
    TMemoryStream stream = StreamOf(bytes);
    loaded.report = loaded.list.LoadFromStream(stream, tfUtf8, 0, false, loaded.lineBreak, nullptr, 300);
    EXPECT_EQ(test::FlatText(loaded.list), expected);
    EXPECT_FALSE(loaded.report.Malformed);
    EXPECT_STORE_OK(loaded.list);
    TMemoryStream out;
    const TSaveReport saved = loaded.list.SaveToStream(out, tfUtf8, false, false, loaded.lineBreak, nullptr, 300);
    EXPECT_EQ(Contents(out), bytes);
    EXPECT_EQ(saved.Unwritable, 0);

    TMemoryStream bad = StreamOf("caf\xE9\r\nok\0more"s);
    loaded.list.CleanUp();
    loaded.report = loaded.list.LoadFromStream(bad, tfUtf8, 0, false, loaded.lineBreak, nullptr, 300);
    EXPECT_TRUE(loaded.report.Malformed);
    EXPECT_EQ(test::FlatText(loaded.list), u"caf\uFFFD\r\nok");
    EXPECT_TRUE(loaded.report.StoppedAtNull);
    EXPECT_EQ(loaded.report.NullPosition, 8);
}

// The byte form reads Windows-1252: the 27 characters it has at 0x80-0x9F, and every other
// byte as the code unit of its value; every byte but the zero that ends a text and the two
// breaks comes back as it was, and a character it lacks is written as '?' and counted.
TEST(LoadSave, ByteFormIsWindows1252AndEveryByteComesBack) {
    std::string bytes;
    for (int b = 1; b < 256; ++b)
        if (b != 10 && b != 13) bytes += static_cast<char>(b);
    Loaded loaded;
    Load(loaded, bytes, true);
    const std::u16string text = test::ParagraphTexts(loaded.list)[0];
    ASSERT_EQ(text.size(), bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(bytes[i]);
        EXPECT_EQ(text[i], ByteFormUnit(b)) << int{b};
        EXPECT_EQ(ByteFormByte(text[i]), b) << int{b};
    }
    EXPECT_EQ(text.substr(0x80 - 3, 4), u"€‚ƒ");  // less 0, LF and CR before them
    TMemoryStream out;
    EXPECT_EQ(loaded.list.SaveToStream(out, true, false, false, loaded.lineBreak, nullptr, 300).Unwritable, 0);
    EXPECT_EQ(Contents(out), bytes);

    // The zero ends the text where it stands; the breaks are the next test's.
    Load(loaded, "a\0b"s, true);
    EXPECT_TRUE(loaded.report.StoppedAtNull);
    EXPECT_EQ(test::FlatText(loaded.list), u"a");

    TParagraphsList list;
    test::FillStore(list, {u"a\u4E00\u00FF\u20AC\u0080\u0081"});
    TMemoryStream written;
    const TSaveReport report = list.SaveToStream(written, true, false, false, psbCRLF, nullptr, 300);
    EXPECT_EQ(Contents(written), "a?\xFF\x80?\x81");  // never a stray NUL or code in the file
    EXPECT_EQ(report.Unwritable, 2);
}

// Every sequence of up to three breaks of the four kinds: one kind comes back byte for byte,
// a mix is reported and saved with the last kind.
TEST(LoadSave, EveryMixOfBreaks) {
    static const std::string kBreaks[4] = {"\r\n", "\n\r", "\r", "\n"};  // in the order of TkpsLineBreak
    for (int length = 1; length <= 3; ++length) {
        int sequences = 1;
        for (int k = 0; k < length; ++k) sequences *= 4;
        for (int n = 0; n < sequences; ++n) {
            std::vector<int> kinds;
            for (int k = 0, rest = n; k < length; ++k, rest /= 4) kinds.push_back(rest % 4);
            std::string bytes = "p0", same = "p0";
            for (int k = 0; k < length; ++k) {
                const std::string text = "p" + std::to_string(k + 1);
                bytes += kBreaks[kinds[k]] + text;
                same += kBreaks[kinds.back()] + text;
            }
            SCOPED_TRACE(testing::PrintToString(kinds));
            const bool mixed = std::any_of(kinds.begin(), kinds.end(), [&](int k) { return k != kinds.front(); });
            for (const TTextForm form : {tfBytes, tfUtf8, tfUtf16}) {
                const std::string input = form == tfUtf16 ? Utf16Bytes(std::u16string(bytes.begin(), bytes.end())) : bytes;
                TMemoryStream stream = StreamOf(input);
                Loaded loaded;
                loaded.report = loaded.list.LoadFromStream(stream, form, 0, false, loaded.lineBreak, nullptr, 300);
                EXPECT_EQ(loaded.list.Count(), length + 1);
                EXPECT_EQ(loaded.lineBreak, static_cast<TkpsLineBreak>(kinds.back()));
                EXPECT_EQ(loaded.report.MixedBreaks, mixed);
                TMemoryStream out;
                loaded.list.SaveToStream(out, form, false, false, loaded.lineBreak, nullptr, 300);
                const std::string expected = mixed ? same : bytes;
                EXPECT_EQ(Contents(out), form == tfUtf16 ? Utf16Bytes(std::u16string(expected.begin(), expected.end())) : expected);
            }
        }
    }
    // Breaks around empty paragraphs: CR CR is two breaks of one kind, CR CR LF two of two kinds.
    for (const auto& [bytes, mixed] : std::vector<std::pair<std::string, bool>>{
             {"a\r\rb", false}, {"a\n\n\nb", false}, {"a\r\n\r\n", false}, {"a\r\r\nb", true}, {"\n\r\n", true}}) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        Loaded loaded;
        Load(loaded, bytes, true);
        EXPECT_EQ(loaded.report.MixedBreaks, mixed);
    }
}

// A UTF-16 stream with a lone last byte says so: that byte is no character and is not kept.
TEST(LoadSave, AnOddUtf16ByteIsReported) {
    for (const auto& [bytes, odd] : std::vector<std::pair<std::string, bool>>{{"a\0b"s, true}, {"a\0b\0"s, false}, {"a"s, true}}) {
        TMemoryStream stream = StreamOf(bytes);
        Loaded loaded;
        loaded.report = loaded.list.LoadFromStream(stream, tfUtf16, 0, false, loaded.lineBreak, nullptr, 300);
        EXPECT_EQ(loaded.report.OddByte, odd) << testing::PrintToString(bytes);
    }
}

TEST(LoadSave, StartStylesRunAcrossParagraphs) {
    Loaded loaded;
    Load(loaded, "a\x02" "b\r\n\x02" "c\x15\r\nd\r\n", true, 0, true);
    TParagraphsList& list = loaded.list;
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(ParGetStartAttrib(list.ParPtr(0)), TFontStyles{});
    EXPECT_EQ(ParGetStartAttrib(list.ParPtr(1)), TFontStyles{fsBold});
    EXPECT_EQ(ParGetStartAttrib(list.ParPtr(2)), TFontStyles{fsUnderline});
    EXPECT_FALSE(ParIsExtended(list.ParPtr(0)));
    EXPECT_TRUE(ParIsExtended(list.ParPtr(1)));
    EXPECT_STORE_OK(list, {.StyleChain = true});

    Load(loaded, "a\x02" "b\r\nc", true, 0, false);  // codes are text without static formatting
    EXPECT_FALSE(ParIsExtended(loaded.list.ParPtr(1)));
}

TEST(LoadSave, StrayPairsAreDroppedOnlyFromTheWrittenCopy) {
    TParagraphsList list;
    test::FillStore(list, {u"x\x02\x15\x02y", u"\x01\x01\x03\x04\x03"});
    list.fStaticFormat = true;
    TMemoryStream out;
    list.SaveToStream(out, true, true, false, psbLF, nullptr, 300);
    EXPECT_EQ(Contents(out), "x\x15y\n\x04");
    EXPECT_EQ(test::FlatText(list), u"x\x02\x15\x02y\r\n\x01\x01\x03\x04\x03");

    TMemoryStream unstripped;
    list.fStaticFormat = false;  // without static formatting they are text
    list.SaveToStream(unstripped, true, true, false, psbLF, nullptr, 300);
    EXPECT_EQ(Contents(unstripped), "x\x02\x15\x02y\n\x01\x01\x03\x04\x03");
}

TEST(LoadSave, SavesEveryBreakKindAndTrims) {
    TParagraphsList list;
    test::FillStore(list, {u"a ", u"b\t", u""});
    const struct {
        TkpsLineBreak kind;
        const char* bytes;
    } cases[] = {{psbCRLF, "a\r\nb\r\n"}, {psbLFCR, "a\n\rb\n\r"}, {psbCR, "a\rb\r"}, {psbLF, "a\nb\n"}};
    for (const auto& c : cases) {
        TMemoryStream out;
        list.SaveToStream(out, true, false, true, c.kind, nullptr, 300);
        EXPECT_EQ(Contents(out), c.bytes);
    }
    TMemoryStream wide;
    list.SaveToStream(wide, false, false, false, psbCRLF, nullptr, 300);
    EXPECT_EQ(Contents(wide), Utf16Bytes(u"a \r\nb\t\r\n"));
}

// Paragraphs far longer than a load buffer, and many buffers of short ones, come back intact.
TEST(LoadSave, LongParagraphsAndManyBuffers) {
    std::u16string text;
    for (int i = 0; i < 300000; ++i) text += static_cast<char16_t>(u'a' + i % 26);
    text += u"\r\n";
    for (int i = 0; i < 40000; ++i) text += u"line " + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) + u"\r\n";
    text += std::u16string(140000, u'z');
    for (bool ascii : {true, false}) {
        std::string bytes;
        if (ascii)
            for (char16_t ch : text) bytes += static_cast<char>(ch);
        else
            bytes = Utf16Bytes(text);
        Loaded loaded;
        Load(loaded, bytes, ascii);
        ASSERT_EQ(loaded.list.Count(), 40002);
        EXPECT_EQ(test::FlatText(loaded.list), text);
        EXPECT_EQ(ParGetLength(loaded.list.ParPtr(0)), 300000);
        EXPECT_TRUE(ParIsExtended(loaded.list.ParPtr(0)));
        EXPECT_STORE_OK(loaded.list);
        TMemoryStream out;
        loaded.list.SaveToStream(out, ascii, false, false, loaded.lineBreak, nullptr, 300);
        EXPECT_EQ(Contents(out), bytes);
        // Load buffers are trimmed: the text's buffers hold little more than the text.
        std::size_t buffers = loaded.list.fBufferList.size();
        EXPECT_LE(buffers, text.size() / 57000 + 3);
    }
}

// A stream that fails part way: what was read stays, consistent, and the error reaches the caller.
class TFailingStream : public TMemoryStream {
public:
    explicit TFailingStream(std::int64_t failAt) : fFailAt(failAt) {}
    std::int64_t Read(void* buffer, std::int64_t count) override {
        if (Position() + count > fFailAt) throw EReadError("disk gone");
        return TMemoryStream::Read(buffer, count);
    }

private:
    std::int64_t fFailAt;
};

TEST(LoadSave, ReadFailureKeepsWhatWasRead) {
    std::string bytes;
    for (int i = 0; i < 20000; ++i) bytes += "line\r\n";
    for (std::int64_t failAt : {std::int64_t{0}, std::int64_t{70000}}) {
        TFailingStream stream(failAt);
        stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        stream.SetPosition(0);
        TParagraphsList list;
        TkpsLineBreak lineBreak = psbCR;
        list.fModified = true;
        EXPECT_THROW(list.LoadFromStream(stream, true, 0, false, lineBreak, nullptr, 300), EReadError);
        EXPECT_GE(list.Count(), 1);  // never a store without a paragraph
        EXPECT_FALSE(list.fModified);
        EXPECT_STORE_OK(list);
        EXPECT_EQ(list.fUpdateStopPar, list.Count() - 1);
    }
}

TEST(LoadSave, ProgressFollowsTheClock) {
    std::string bytes;
    for (int i = 0; i < 1000; ++i) bytes += "x\n";
    TManualClock clock(1000);
    TParagraphsList list;
    int reports = 0;
    std::int64_t lastPosition = 0;
    const TListProgressEvent progress = [&](TParagraphsList& sender) {
        ++reports;
        lastPosition = sender.fLoadPosition;
        clock.Advance(100);
        return true;
    };
    TMemoryStream stream = StreamOf(bytes);
    TkpsLineBreak lineBreak = psbCRLF;
    list.LoadFromStream(stream, true, 0, false, lineBreak, progress, 300);
    EXPECT_EQ(reports, 0);  // the clock never reached the deadline
    list.CleanUp();
    stream.SetPosition(0);
    list.LoadFromStream(stream, true, 0, false, lineBreak, progress, 0);
    EXPECT_EQ(reports, 1000 / 16);  // the deadline is always reached: every 16th paragraph
    EXPECT_EQ(lastPosition, 2000);

    reports = 0;
    TMemoryStream out;
    list.SaveToStream(out, true, false, false, psbLF, progress, 0);
    EXPECT_EQ(reports, 1);  // only the final report: no time passed while saving
    EXPECT_EQ(list.fSavePosition, list.Count());

    // A report that says stop ends the load there, the list whole.
    reports = 0;
    list.CleanUp();
    stream.SetPosition(0);
    list.LoadFromStream(stream, true, 0, false, lineBreak, [&](TParagraphsList& sender) { return !progress(sender); }, 0);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(list.Count(), 17);  // the 16 read before the report, and the empty last one
    EXPECT_STORE_OK(list);
}

}  // namespace
}  // namespace kesto
