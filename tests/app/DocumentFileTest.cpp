// Opening document files into the control and saving them back without ever losing a file.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "AppPad.h"
#include "app/DocumentFile.h"
#include "platform/Utf16.h"
#include "support/PadFixture.h"
#include "support/TempFolder.h"

namespace kesto::app {

// Lets googletest print a format readably when a comparison fails. It stands outside the unnamed
// namespace because googletest finds it by the type of its argument, and that lookup does not
// reach into an unnamed namespace.
void PrintTo(const TFileFormat& f, std::ostream* os) {
    *os << TEncoding(f.Encoding).Name() << (f.WriteBOM ? " with a mark, break " : ", break ") << static_cast<int>(f.LineBreak);
}

namespace {

using test::MakeAppPad;
using test::TTempFolder;

// Builds the expected bytes of a UTF-16 file: the mark first, then two bytes for each code unit.
// U+00E9 becomes E9 00 little-endian and 00 E9 big-endian; a surrogate pair is simply two units,
// each swapped on its own.
std::string Utf16Bytes(std::u16string_view text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t c : text) {
        const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

std::string SaveError(const std::string& name, const std::string& reason) { return "Cannot save \"" + name + "\": " + reason; }

TEST(DocumentFile, FilesComeBackByteForByte) {
    struct TCase {
        const char* what;
        std::string bytes;
        TFileFormat format;  // as opening should find it
        std::u16string text;  // as the control should hold it
    };
    // The control holds CR LF between paragraphs whatever the file uses, so the texts differ from
    // the bytes there. A file with no break at all is expected to report CR LF. The bytes that are
    // not valid UTF-8 are expected to fall back to enANSI, where 0x80 reads as the euro sign.
    const std::vector<TCase> cases = {
        {"LF", "first line\nsecond\n\nlast", {enUTF8, false, pbLF}, u"first line\r\nsecond\r\n\r\nlast"},
        {"CR LF ending with a break", "a\r\nb\r\n", {enUTF8, false, pbCRLF}, u"a\r\nb\r\n"},
        {"CR", "a\rb\r", {enUTF8, false, pbCR}, u"a\r\nb\r\n"},
        {"LF CR", "a\n\rb", {enUTF8, false, pbLFCR}, u"a\r\nb"},
        {"UTF-8 without a mark", "caf\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80\n\xC3\xBC\n", {enUTF8, false, pbLF},
         u"caf\u00E9 \u4E2D\u6587 \U0001F600\r\n\u00FC\r\n"},
        {"UTF-8 with a mark", "\xEF\xBB\xBFStra\xC3\x9F" "e\r\n\xE2\x82\xAC", {enUTF8, true, pbCRLF}, u"Stra\u00DFe\r\n\u20AC"},
        {"a mark alone", "\xEF\xBB\xBF", {enUTF8, true, pbCRLF}, u""},
        {"UTF-16 little-endian", Utf16Bytes(u"Gr\u00FC\u00DFe\r\n\u4E2D\U0001F600\r\n", false), {enUnicode, true, pbCRLF},
         u"Gr\u00FC\u00DFe\r\n\u4E2D\U0001F600\r\n"},
        {"UTF-16 big-endian", Utf16Bytes(u"\u00E9t\u00E9\n\u03A9", true), {enBigEndianUnicode, true, pbLF}, u"\u00E9t\u00E9\r\n\u03A9"},
        {"bytes that are not UTF-8", "ol\xE9\n\xFF\x80\n", {enANSI, false, pbLF}, u"ol\u00E9\r\n\u00FF\u20AC\r\n"},
        {"empty", "", {enUTF8, false, pbCRLF}, u""},
        {"format codes", "a \x02" "bold\x02 and \x15under\x15\n", {enUTF8, false, pbLF}, u"a \x02" u"bold\x02 and \x15under\x15\r\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TTempFolder folder;
        folder.Write("doc", c.bytes);
        auto pad = MakeAppPad();
        const TOpenedFile opened = OpenDocument(*pad, folder.Path("doc"));
        EXPECT_EQ(opened.Format, c.format);
        EXPECT_FALSE(opened.CutAtZero);
        EXPECT_TRUE(opened.Changes.empty()) << opened.Changes.front();
        // Loading must not count as an edit, although it replaces the whole text.
        EXPECT_FALSE(pad->Modified());
        EXPECT_EQ(pad->Text(), c.text);
        EXPECT_EQ(CurrentFormat(*pad), opened.Format);

        SaveDocument(*pad, folder.Path("doc"), opened.Format);
        EXPECT_EQ(folder.Read("doc"), c.bytes);
        // Only the document itself may remain: a save that left a helper file beside it would show
        // here.
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"doc"});
    }
}

TEST(DocumentFile, EditsAreSavedWithTheFilesLineBreak) {
    TTempFolder folder;
    folder.Write("doc", "one\ntwo\n");
    auto pad = MakeAppPad();
    // Checked before opening, so that the check after it proves that OpenDocument turned the
    // option on.
    ASSERT_FALSE(pad->Options().Contains(kpoAutoLineBreak));
    const TOpenedFile opened = OpenDocument(*pad, folder.Path("doc"));
    EXPECT_TRUE(pad->Options().Contains(kpoAutoLineBreak));
    // Offset 3 is the end of "one". The inserted text uses the control's CR LF, yet the file must
    // get a bare LF there, like its other breaks.
    pad->SetSelStart(3);
    pad->SetSelText(u"\r\nnew");
    EXPECT_TRUE(pad->Modified());
    SaveDocument(*pad, folder.Path("doc"), opened.Format);
    EXPECT_EQ(folder.Read("doc"), "one\nnew\ntwo\n");
    EXPECT_FALSE(pad->Modified());
}

TEST(DocumentFile, SavingInAnotherFormatMakesItTheControls) {
    TTempFolder folder;
    folder.Write("doc", "a\nb\xC3\xA9");
    auto pad = MakeAppPad();
    OpenDocument(*pad, folder.Path("doc"));
    // Differs from the opened file in encoding, mark and line break alike, so each part of the
    // format has to come from the argument and not from what opening found.
    const TFileFormat unicode{enUnicode, true, pbCRLF};
    SaveDocument(*pad, folder.Path("copy"), unicode);
    EXPECT_EQ(folder.Read("copy"), Utf16Bytes(u"a\r\nb\u00E9", false));
    EXPECT_EQ(CurrentFormat(*pad), unicode);
    EXPECT_EQ(folder.Read("doc"), "a\nb\xC3\xA9");
}

TEST(DocumentFile, AZeroCharacterCutsTheTextUnlessReplaced) {
    struct TCase {
        const char* what;
        std::string bytes;
        char16_t replacement;
        std::u16string text;
        bool cut;
    };
    // The lengths are given because a string built from a bare literal would end at its first
    // zero. In the third case the bytes 68 00 69 00 carry no mark, so the zero after "h" is a zero
    // character and ends the text.
    const std::vector<TCase> cases = {
        {"UTF-8", std::string("ab\0cd\n", 6), 0, u"ab", true},
        {"UTF-16 with a mark", Utf16Bytes(std::u16string(u"a\0b", 3), false), 0, u"a", true},
        {"UTF-16 without a mark reads as UTF-8", std::string("h\0i\0", 4), 0, u"h", true},
        {"a replacement keeps the rest", std::string("ab\0cd\n", 6), u' ', u"ab cd\r\n", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TTempFolder folder;
        folder.Write("doc", c.bytes);
        auto pad = MakeAppPad();
        // Has to be set before opening, since the zeros are dealt with while the file is read. A
        // replacement of 0 means none.
        pad->SetNullReplacement(c.replacement);
        const TOpenedFile opened = OpenDocument(*pad, folder.Path("doc"));
        EXPECT_EQ(pad->Text(), c.text);
        EXPECT_EQ(opened.CutAtZero, c.cut);
    }
}

TEST(DocumentFile, FailedOpenLeavesTheText) {
    TTempFolder folder;
    std::filesystem::create_directory(folder.Path("sub"));
    // A pipe with no writer would make an ordinary blocking open for reading wait forever, so this
    // case also shows that OpenDocument returns with an error instead of hanging.
    ASSERT_EQ(::mkfifo(folder.Path("pipe").c_str(), 0644), 0);
    for (const std::string& name : {folder.Path("missing"), folder.Path("sub"), folder.Path("pipe")}) {
        SCOPED_TRACE(name);
        auto pad = MakeAppPad();
        test::LoadText(*pad, u"kept\r\ntext");
        // Gives the control a known line break, so that the last check can tell whether a failed
        // open touched the format as well as the text.
        pad->LineBreak = pbLF;
        try {
            OpenDocument(*pad, name);
            ADD_FAILURE() << "opened";
        } catch (const EStreamError& e) {
            EXPECT_NE(e.Message().find(name), std::string::npos) << e.Message();
        }
        EXPECT_EQ(pad->Text(), u"kept\r\ntext");
        EXPECT_EQ(pad->LineBreak, pbLF);
    }
}

TEST(DocumentFile, AFailedSaveKeepsTheControlsFormat) {
    TTempFolder folder;
    auto pad = MakeAppPad();
    test::LoadText(*pad, u"new text");
    const TFileFormat before = CurrentFormat(*pad);
    try {
        // The folder "none" does not exist, so the save fails with ENOENT. Negating the mark makes
        // the requested format differ from the current one whatever that is; otherwise the
        // comparison below could pass by accident.
        SaveDocument(*pad, folder.Path("none/doc"), {enUnicode, !before.WriteBOM, pbLF});
        ADD_FAILURE() << "saved";
    } catch (const EWriteError& e) {
        EXPECT_EQ(e.Message(), SaveError(folder.Path("none/doc"), std::strerror(ENOENT)));
    }
    EXPECT_EQ(CurrentFormat(*pad), before);
    // The text still counts as unsaved after the failure.
    EXPECT_TRUE(pad->Modified());
    EXPECT_TRUE(folder.Names().empty());
}

TEST(DocumentFile, AnErrorOfAProgressHandlerLeavesTheOldFile) {
    TTempFolder folder;
    folder.Write("doc", "old text\n");
    auto pad = MakeAppPad();
    test::LoadText(*pad, u"new text");
    // Throws a type that is not one of the stream errors, from inside the save. It must reach the
    // caller as it is, with the old file whole and nothing left beside it.
    pad->OnProgress = [](TComponent*) { throw std::runtime_error("stopped"); };
    EXPECT_THROW(SaveDocument(*pad, folder.Path("doc"), CurrentFormat(*pad)), std::runtime_error);
    EXPECT_EQ(folder.Read("doc"), "old text\n");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"doc"});
}

TEST(DocumentFile, UnencodableCount) {
    struct TCase {
        std::u16string text;
        std::int64_t ansi, ascii, utf8;  // none for the UTF-16 forms and UTF-7
    };
    // Characters are counted, not code units: the emoji is one, so the third text has 3 for enANSI
    // and enASCII. In the fifth, the first D83D has no partner, the second pairs with DE00 and the
    // last DE00 is alone: 3 for those two, but 2 for UTF-8, which can hold the pair.
    const std::vector<TCase> cases = {
        {u"plain\r\ntext \x02" u"codes\x02", 0, 0, 0},
        {u"caf\u00E9 \u00FF", 0, 2, 0},
        {u"\u4E2D\u6587 \U0001F600", 3, 3, 0},
        {u"a\xD800" u"b\xDC00", 2, 2, 2},
        {u"\xD83D\xD83D\xDE00 \xDE00", 3, 3, 2},
        {u"\u00E9\r\n\u00E9\r\n\u4E2D\r\n", 1, 3, 0},
        {u"\u20AC \u0080 \u0081", 1, 3, 0},  // the byte form has the euro sign at 0x80
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::vector<int>(c.text.begin(), c.text.end())));
        auto pad = MakeAppPad();
        test::LoadText(*pad, c.text);
        EXPECT_EQ(UnencodableCount(*pad, enANSI), c.ansi);
        EXPECT_EQ(UnencodableCount(*pad, enASCII), c.ascii);
        EXPECT_EQ(UnencodableCount(*pad, enUTF8), c.utf8);
        for (const TEncodingKind wide : {enUnicode, enBigEndianUnicode, enUTF7}) EXPECT_EQ(UnencodableCount(*pad, wide), 0);
    }
}

// The plain model of the count: the text's characters one by one, a pair being one.
std::int64_t ModelUnencodable(std::u16string_view text, TEncodingKind encoding) {
    std::int64_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool pair = i + 1 < text.size() && IsHighSurrogate(text[i]) && IsLowSurrogate(text[i + 1]);
        // For D83D DE00 this gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. An unpaired unit
        // keeps its own value, so anything still within D800..DFFF is a lone surrogate.
        const char32_t c = pair ? 0x10000 + ((text[i] - 0xD800) << 10) + (text[i + 1] - 0xDC00) : text[i];
        if (pair) ++i;
        const bool lone = c >= 0xD800 && c <= 0xDFFF;
        // The test for c > 0xFFFF must come first: the cast to char16_t would cut 0x1F600 down to
        // 0xF600 and ask about another character. A negative ByteFormByte means that the character
        // has no byte.
        n += encoding == enANSI ? c > 0xFFFF || ByteFormByte(static_cast<char16_t>(c)) < 0 : encoding == enASCII ? c > 0x7F : lone;
    }
    return n;
}

TEST(DocumentFile, UnencodableCountMatchesAPlainModelOnRandomTexts) {
    // The surrogate halves are separate units of the pool, so random picks produce whole pairs,
    // lone halves and halves in the wrong order.
    static const std::u16string pool = u"a \t\u00E9\u00FF\u0100\u4E2D\xD83D\xDE00\xDBFF\xDC00\u20AC\u0080\u0081\u0178";
    // A fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    auto pad = MakeAppPad();
    for (int round = 0; round < 300; ++round) {
        std::u16string text;
        for (std::size_t n = rng() % 40; n > 0; --n) {
            // Breaks go in as a whole CR LF, about one pick in eight; the pool has no single CR or
            // LF, which the control could turn into other text than the model sees.
            if (rng() % 8 == 0)
                text += u"\r\n";
            else
                text += pool[rng() % pool.size()];
        }
        test::LoadText(*pad, text);
        for (const TEncodingKind encoding : {enANSI, enASCII, enUTF8})
            ASSERT_EQ(UnencodableCount(*pad, encoding), ModelUnencodable(text, encoding))
                << TEncoding(encoding).Name() << " " << testing::PrintToString(std::vector<int>(text.begin(), text.end()));
    }
}

TEST(DocumentFile, WithDefaultExtension) {
    // Only a dot in the last part of the path counts, so "/home/a.b/notes" still gets the
    // extension. A dot at the end or the start of the name is enough to leave it alone, as
    // "notes." and ".profile" show.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"notes", "notes.TXT"},
        {"notes.", "notes."},
        {"notes.md", "notes.md"},
        {"archive.tar.gz", "archive.tar.gz"},
        {"/home/a.b/notes", "/home/a.b/notes.TXT"},
        {"/home/a.b/notes.pas", "/home/a.b/notes.pas"},
        {"dir.d/.profile", "dir.d/.profile"},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(WithDefaultExtension(name), expected) << name;
}

}  // namespace
}  // namespace kesto::app
