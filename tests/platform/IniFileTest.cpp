/*
 * Checks that an INI file can be read, edited and written back with the untouched parts kept. Each
 * test parses text through Read, queries or changes the object, and compares the bytes it gives
 * back through Bytes, so comments, blank lines, line breaks and order are checked along with the
 * values. Writes that would read back as something else must throw and leave the content as it
 * was.
 */
#include "platform/Exceptions.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <string>

namespace kesto {
namespace {

TIniFile Read(std::string_view text) {
    return TIniFile::FromBytes({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

std::string Bytes(const TIniFile& ini) {
    const auto bytes = ini.ToBytes();
    return {bytes.begin(), bytes.end()};
}

// What nobody changed comes back byte for byte: comments, junk, blanks, order, breaks, marks.
TEST(IniFile, AFileNobodyChangedComesBackByteForByte) {
    // Between them these cover an empty file, both kinds of break, a repeated section, a last line
    // without a break, a byte order mark, and breaks mixed within one file.
    const char* files[] = {
        "",
        "[Window]\nWidth=640\n",
        "[Window]\r\nWidth=640\r\n\r\n[View]\r\nToolBar=1\r\n",
        "; a comment\njunk without equals\n\n[A]\n  spaced key  =  spaced value  \n#x=1\n[A]\nlast=no break",
        "\xEF\xBB\xBF[A]\nk=\xC3\xA9t\xC3\xA9\n",
        "[A]\r\nmixed=1\nbreaks=2\r\n",
    };
    for (const char* file : files) EXPECT_EQ(Bytes(Read(file)), file) << file;
}

TEST(IniFile, SectionsAndKeysAreFoundWithoutRegardToCaseAndValuesAreRaw) {
    // The value is whatever follows the first '=', with its leading space, quotes and backslashes
    // unchanged. The default stands in only for a missing key or section: "empty=" is found and
    // gives an empty string. Of two equal keys the first answers.
    const TIniFile ini = Read(
        "[Window]\nCustom delimiters=.,;:[]{}()/\nPath=C:\\dir\\\"x\"\nlead= two\nempty=\n"
        "dup=first\ndup=second\n[window]\nlater=1\n");
    EXPECT_TRUE(ini.SectionExists(u"WINDOW"));
    EXPECT_EQ(ini.ReadString(u"window", u"CUSTOM DELIMITERS", u""), u".,;:[]{}()/");
    EXPECT_EQ(ini.ReadString(u"Window", u"path", u""), u"C:\\dir\\\"x\"");
    EXPECT_EQ(ini.ReadString(u"Window", u"lead", u""), u" two");
    EXPECT_EQ(ini.ReadString(u"Window", u"empty", u"default"), u"");
    EXPECT_EQ(ini.ReadString(u"Window", u"dup", u""), u"first");
    EXPECT_EQ(ini.ReadString(u"Window", u"missing", u"default"), u"default");
    EXPECT_EQ(ini.ReadString(u"Nowhere", u"x", u"default"), u"default");
    EXPECT_FALSE(ini.ValueExists(u"Window", u"later"));  // the first of equal sections answers
}

TEST(IniFile, NumbersAndBooleans) {
    // Spaces around the number are allowed, but the rest must be a decimal number that fits 32
    // bits, otherwise the default is returned: 2147483647 is read, 2147483648 gives 7. For
    // booleans any number but 0 is true, and text that is not a number gives the default, here
    // also true.
    struct Case {
        const char* value;
        std::int32_t integer;  // read with default 7
        bool boolean;          // read with default true
    } cases[] = {
        {"42", 42, true},          {" -16777211 ", -16777211, true}, {"+3", 3, true},
        {"0", 0, false},           {"2", 2, true},                   {"abc", 7, true},
        {"12px", 7, true},         {"", 7, true},                    {"2147483647", 2147483647, true},
        {"-2147483648", INT32_MIN, true}, {"2147483648", 7, true},   {"99999999999999999999", 7, true},
        {"-", 7, true},            {"0x10", 7, true},
    };
    for (const Case& c : cases) {
        const TIniFile ini = Read(std::string("[S]\nk=") + c.value + "\n");
        EXPECT_EQ(ini.ReadInteger(u"S", u"k", 7), c.integer) << c.value;
        EXPECT_EQ(ini.ReadBool(u"S", u"k", true), c.boolean) << c.value;
    }
}

TEST(IniFile, WritingReplacesInPlaceAndAddsWhereTheSectionEnds) {
    // Width is found despite its other case and keeps the file's spelling. Height goes after the
    // comment but before the blank line, so the gap between the sections survives. Font does not
    // exist yet and is added at the end, after a blank line of its own.
    TIniFile ini = Read("; settings\n[Window]\nWidth=640\n; keep\n\n[View]\nToolBar=1\n");
    ini.WriteInteger(u"window", u"WIDTH", 800);
    ini.WriteInteger(u"Window", u"Height", 600);
    ini.WriteBool(u"View", u"Status", false);
    ini.WriteString(u"Font", u"Type", u"Arial");
    EXPECT_EQ(Bytes(ini),
              "; settings\n[Window]\nWidth=800\n; keep\nHeight=600\n\n[View]\nToolBar=1\nStatus=0\n\n"
              "[Font]\nType=Arial\n");
    EXPECT_EQ(ini.ReadInteger(u"Window", u"Height", 0), 600);
    EXPECT_EQ(ini.ReadString(u"font", u"type", u""), u"Arial");
}

TEST(IniFile, ANewFileIsWrittenWithLineFeedsAndACrLfFileKeepsItsBreaks) {
    TIniFile fresh;
    fresh.WriteInteger(u"Window", u"Width", 1);
    fresh.WriteInteger(u"View", u"Intro", 0);
    EXPECT_EQ(Bytes(fresh), "[Window]\nWidth=1\n\n[View]\nIntro=0\n");

    // The last line has no break, so one must be added before the new key, or both would run
    // together. It is CR LF, like the break already in the file.
    TIniFile crlf = Read("[Window]\r\nWidth=1");
    crlf.WriteInteger(u"Window", u"Height", 2);
    EXPECT_EQ(Bytes(crlf), "[Window]\r\nWidth=1\r\nHeight=2\r\n");
}

TEST(IniFile, TextThatIsNotUtf8IsReadAsBytesAndWrittenAsUtf8) {
    TIniFile ini = Read("[A]\nname=caf\xE9\n");
    EXPECT_EQ(ini.ReadString(u"A", u"name", u""), u"caf\u00E9");
    // Any write is enough to turn the whole file into UTF-8: the untouched name goes from the
    // single byte E9 to C3 A9.
    ini.WriteString(u"A", u"other", u"x");
    EXPECT_EQ(Bytes(ini), "[A]\nname=caf\xC3\xA9\nother=x\n");
}

// A break or a separator in a written name or value would add keys or sections on reading.
TEST(IniFile, EntriesThatWouldChangeTheFileOnReadingAreRefused) {
    struct Case {
        std::u16string section, key, value;
    } cases[] = {
        {u"S", u"k", u"a\nInjected=1"}, {u"S", u"k", u"a\rb"}, {u"S\n[T]", u"k", u"v"},
        {u"S]x", u"k", u"v"},           {u"S", u"k=v", u"v"},  {u"S", u"[T]", u"v"},
        {u"S", u"", u"v"},              {u"S", u";k", u"v"},   {u"S", u"k\n", u"v"},
    };
    for (const Case& c : cases) {
        TIniFile ini = Read("[S]\nk=old\n");
        EXPECT_THROW(ini.WriteString(c.section, c.key, c.value), EConvertError);
        // The refusal must come before any change, so a caller that catches the error still holds
        // the old content.
        EXPECT_EQ(Bytes(ini), "[S]\nk=old\n");
    }
}

// Sections that hold a list: their lines as they stand, with their numbers for messages, and
// rewritten as a whole with everything around them kept.
TEST(IniFile, ASectionOfLinesIsReadAndReplacedWhole) {
    TIniFile ini = Read("; top\n[Keys]\n;=1,2\n\n  x = 1\n[keys]\nlater=1\n[Other]\nk=v\n");
    const auto lines = ini.SectionLines(u"KEYS");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Number, 3);
    EXPECT_EQ(lines[0].Text, u";=1,2");
    EXPECT_EQ(lines[1].Number, 5);
    EXPECT_EQ(lines[1].Text, u"  x = 1");
    EXPECT_TRUE(ini.SectionLines(u"Missing").empty());

    // "[=2" is accepted because without a closing bracket it cannot be read as a section header.
    ini.ReplaceSectionLines(u"keys", {u"a=1", u"[=2"});
    EXPECT_EQ(Bytes(ini), "; top\n[Keys]\na=1\n[=2\n[keys]\nlater=1\n[Other]\nk=v\n");
    EXPECT_EQ(ini.ReadString(u"Keys", u"a", u""), u"1") << "the keys of the new lines are found";
    ini.ReplaceSectionLines(u"New", {u"n=1"});
    EXPECT_EQ(Bytes(ini), "; top\n[Keys]\na=1\n[=2\n[keys]\nlater=1\n[Other]\nk=v\n\n[New]\nn=1\n");

    TIniFile spaced = Read("[A]\r\nold=1\r\n\r\n[B]\r\n");
    spaced.ReplaceSectionLines(u"A", {});
    EXPECT_EQ(Bytes(spaced), "[A]\r\n\r\n[B]\r\n") << "the blank line before the next section stays";
}

TEST(IniFile, ReplacedLinesThatWouldChangeTheFileOnReadingAreRefused) {
    for (const std::u16string line : {u"[S]=1", u"  [T] x", u"a=1\nb=2", u"a\r"}) {
        TIniFile ini = Read("[S]\nk=old\n");
        // A good line comes before the bad one, so the unchanged file proves that the whole list
        // is checked before the first line is replaced.
        EXPECT_THROW(ini.ReplaceSectionLines(u"S", {u"fine=1", line}), EConvertError);
        EXPECT_EQ(Bytes(ini), "[S]\nk=old\n");
    }
    TIniFile ini = Read("");
    // The section name is checked even when there are no lines to write.
    EXPECT_THROW(ini.ReplaceSectionLines(u"S]", {}), EConvertError);
}

}  // namespace
}  // namespace kesto
