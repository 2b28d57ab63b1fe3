// The keyword editor's keys and files: the keys as the editor holds them, and a list as plain
// text, as an ini file's section and as a binary ".kbn" file, read as outside input.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "formatting/EditedKeys.h"
#include "formatting/KeyListChecks.h"
#include "formatting/KeyListFiles.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"
#include "platform/TaggedValues.h"
#include "platform/Utf16.h"

namespace kesto {
namespace {

using namespace std::string_literals;
using test::KeywordListViolation;
using test::StartStopViolation;

// Takes a view, so a std::string keeps its zero bytes while a plain literal would end at the first
// one. Cases with zero bytes therefore carry the s suffix.
TFileBytes B(std::string_view Text) { return TFileBytes(Text.begin(), Text.end()); }
std::string S(const TFileBytes& Bytes) { return std::string(Bytes.begin(), Bytes.end()); }

TEditedKey Key(std::u16string Text, std::u16string Stop = {}) { return {std::move(Text), std::move(Stop), {}}; }

// The second key gives almost every field a value of its own: negative context and cursor, a
// non-ASCII letter, and a priority of 300 that does not fit in one byte. A swapped or shortened
// field then shows.
void FillSample(TKeywordList& List) {
    List.AddKeyWord(u"begin", {woWholeWordsOnly}, 1, 1, 0, clNone, clBlack);
    List.AddKeyWord(u"caf\u00E9", {woMatchCase, woStartPar}, 6, -7, -21, RGB(1, 2, 3), clNone);
    List.Key(1).Scope = 3;
    List.Key(1).Priority = 300;
}

// Covers the shapes a start-stop key can have beyond a keyword: a stop at the paragraph end with
// an empty stop key, a section option set afterwards, and a negative scope.
void FillSample(TStartStopKeyList& List) {
    List.AddStartStopKey(u"{", u"}", {woWholeWordsOnly}, 2, 3, 4, clNone, clRed, false);
    List.AddStartStopKey(u"//", u"", {woMatchCase}, 1, 0, -2, clBtnFace, clNone, true);
    List.Key(1).ssOptions.Include(ssoCollapsible);
    List.Key(1).Scope = -1;
    List.Key(1).Priority = 9;
}

// Compares the lists in the editor's form, which holds key, stop key and record, so one check
// serves both kinds of list.
template <class TList>
void ExpectSameKeys(const TList& A, const TList& B) { EXPECT_EQ(EditedKeysOf(A), EditedKeysOf(B)); }

// Keys as the editor holds them

TEST(EditedKeys, ListsGoOutAndComeBackWithoutTheirEmptyKeys) {
    TKeywordList keywords;
    FillSample(keywords);
    TEditedKeys keys = EditedKeysOf(keywords);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[1].Key, u"caf\u00E9");
    EXPECT_EQ(keys[1].Record, (TKeyWorkRecord{{{woMatchCase, woStartPar}, 6, -7, -21, RGB(1, 2, 3), clNone}, {}, 3, 300}));
    // Placed between the two real keys, so that dropping it must also close the gap in the
    // numbering.
    keys.insert(keys.begin() + 1, Key(u""));  // an item added and never named
    TKeywordList back;
    // A key that must be gone afterwards: filling replaces the contents and does not add to them.
    back.Add(u"old");
    FillKeyList(back, keys);
    ExpectSameKeys(keywords, back);
    EXPECT_EQ(KeywordListViolation(back), "");

    TStartStopKeyList sections;
    FillSample(sections);
    TEditedKeys sectionKeys = EditedKeysOf(sections);
    // The paragraph stop was given as AddStartStopKey's last argument and comes out as a section
    // option, next to the one that was set directly.
    EXPECT_EQ(sectionKeys[1].Record.SectionOptions, (TssOptions{ssoParStop, ssoCollapsible}));
    // A stop key alone does not make a key; the empty start is what gets the item dropped.
    sectionKeys.push_back(Key(u"", u"stop without a start"));
    TStartStopKeyList sectionsBack;
    FillKeyList(sectionsBack, sectionKeys);
    ExpectSameKeys(sections, sectionsBack);
    EXPECT_EQ(StartStopViolation(sectionsBack), "");
    EXPECT_EQ(sectionsBack.LongestStopKey(), 2) << "the paragraph stop of the record counts";
}

// The limits are checked before the list is touched, so a refused fill leaves both sample keys in
// place. The file readers further down differ: they leave the list empty.
TEST(EditedKeys, KeysThatDoNotFitLeaveTheListAsItWas) {
    TEditedKeys tooMany(kMaxKeyCount + 1, Key(u"k"));
    // The valid key in front shows that nothing is taken over before a later key fails.
    TEditedKeys tooLong = {Key(u"a"), Key(std::u16string(kMaxKeyLength + 1, u'x'))};
    // A stop key that is too long is refused for a keyword list as well, not only for sections.
    TEditedKeys longStop = {Key(u"a", std::u16string(kMaxKeyLength + 1, u'x'))};
    for (const TEditedKeys* keys : {&tooMany, &tooLong, &longStop}) {
        TKeywordList keywords;
        FillSample(keywords);
        EXPECT_THROW(FillKeyList(keywords, *keys), EKestopadError);
        EXPECT_EQ(keywords.Count(), 2);
        TStartStopKeyList sections;
        FillSample(sections);
        EXPECT_THROW(FillKeyList(sections, *keys), EKestopadError);
        EXPECT_EQ(sections.Count(), 2);
    }
    // Exactly the limit, plus one empty key, which would go over it if empty keys were counted.
    TEditedKeys fits(kMaxKeyCount, Key(u"k"));
    fits.push_back(Key(u""));  // empty keys do not count
    TKeywordList full;
    FillKeyList(full, fits);
    EXPECT_EQ(full.Count(), kMaxKeyCount);
}

// Plain text lists

TEST(KeyTextList, LinesBecomeKeysAndBlankLinesAreSkipped) {
    // With startStop set, a line is split at its first "|" only, so "<|>|x" gives "<" and ">|x",
    // and a line without a bar gets an empty stop key. Without it the bar is ordinary text. A line
    // of blanks or tabs is skipped, and a lone "\r" ends a line too.
    const struct {
        std::string bytes;
        bool startStop;
        std::vector<TEditedKey> keys;
    } cases[] = {
        {"begin\nend\n", false, {Key(u"begin"), Key(u"end")}},
        {"begin\r\n\r\n   \r\n\t\r\nend", false, {Key(u"begin"), Key(u"end")}},
        {"a|b\n", false, {Key(u"a|b")}},
        {"(*|*)\n//\n<|>|x\n|only a stop\n", true, {Key(u"(*", u"*)"), Key(u"//"), Key(u"<", u">|x"), Key(u"", u"only a stop")}},
        {"\xEF\xBB\xBF" "caf\xC3\xA9\n", false, {Key(u"caf\u00E9")}},
        {"caf\xE9\rna\xEFve\n", false, {Key(u"caf\u00E9"), Key(u"na\u00EFve")}},  // not UTF-8: the byte form
        {"\xFF\xFE" "a\0\n\0"s, false, {Key(u"a")}},
        {"\xFF\xFE" "a\0\x00\xD8\n\0"s, false, {Key(u"a\uFFFD")}},  // half a character
        {"", false, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadKeyTextList(B(c.bytes), c.startStop), c.keys) << c.bytes;
}

TEST(KeyTextList, IsWrittenAsUtf8LinesThatReadBack) {
    // Empty start keys are left out even when they have a stop key, so three of the five are
    // written. Blanks around a key are part of it and stay.
    const TEditedKeys keys = {Key(u"begin"), Key(u""), Key(u" padded "), Key(u"caf\u00E9", u"a|b"), Key(u"", u"dropped")};
    EXPECT_EQ(S(KeyTextListBytes(keys, false)), "begin\n padded \ncaf\xC3\xA9\n");
    // The bar is written for each key, also when the stop key is empty. The line with two bars
    // reads back correctly because the first one divides it.
    EXPECT_EQ(S(KeyTextListBytes(keys, true)), "begin|\n padded |\ncaf\xC3\xA9|a|b\n");
    const TEditedKeys back = ReadKeyTextList(KeyTextListBytes(keys, true), true);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[2], Key(u"caf\u00E9", u"a|b"));
    EXPECT_EQ(S(KeyTextListBytes({}, false)), "");
    // The key's own first character looks like a byte order mark. The writer puts another mark in
    // front, so the reader takes off that one and the key keeps its own.
    const TEditedKeys marked = {Key(u"\uFEFFmarked")};
    EXPECT_EQ(S(KeyTextListBytes(marked, false)), "\xEF\xBB\xBF\xEF\xBB\xBFmarked\n");
    EXPECT_EQ(ReadKeyTextList(KeyTextListBytes(marked, false), false), marked);
}

TEST(KeyTextList, KeysThatWouldReadBackAsOthersAreRefused) {
    // Each of these would come back changed: a line break makes two keys, a blank line is skipped,
    // "a|b" with a stop key would be split after the "a", and half a character has no UTF-8 form.
    const struct {
        TEditedKey key;
        bool startStop;
    } cases[] = {
        {Key(u"two\nlines"), false}, {Key(u"cr\r"), false}, {Key(u"   "), false},
        {Key(u"a|b", u"c"), true},   {Key(u"a", u"b\r\nc"), true}, {Key(u"half \xD800"), false},
    };
    for (const auto& c : cases)
        EXPECT_THROW(KeyTextListBytes({Key(u"fine"), c.key}, c.startStop), EWriteError) << ToUtf8(c.key.Key);
    // A blank start key stands before its "|": its line is no blank one.
    const TEditedKeys blank = {Key(u"\t"), Key(u" ", u"x")};
    EXPECT_EQ(ReadKeyTextList(KeyTextListBytes(blank, true), true), blank);
}

TEST(KeyTextList, KeysBeyondTheListsLimitsNameTheirLine) {
    const std::string longLine = "a\n\n" + std::string(kMaxKeyLength + 1, 'x') + "\n";
    try {
        ReadKeyTextList(B(longLine), false);
        ADD_FAILURE() << "no error";
    } catch (const EKestopadError& e) {
        EXPECT_STREQ(e.what(), "Key too long (line 3)");
    }
    std::string many;
    // The loop includes its upper bound and so writes one key too many. Each line is two bytes,
    // and cutting two off below leaves exactly the limit.
    for (int i = 0; i <= kMaxKeyCount; ++i) many += "k\n";
    EXPECT_THROW(ReadKeyTextList(B(many), false), EKestopadError);
    many.resize(many.size() - 2);
    EXPECT_EQ(ReadKeyTextList(B(many), false).size(), static_cast<std::size_t>(kMaxKeyCount));
}

// Ini files

TEST(IniKeyList, OnlyTheListsSectionIsRewritten) {
    // The section is found although its name is in small letters here, and that spelling stays.
    // Its old key and its comment are replaced together, while the text before it and the section
    // after it come through unchanged.
    const std::string old =
        "; my settings\r\n[Window]\r\nWidth=640\r\n\r\n[keywords]\r\nold=0,0,0,0,0,0,0,0,\r\n; note\r\n\r\n"
        "[Sections]\r\n(*|*)=0,0,1,0,-1,-1,0,0,0,\r\n";
    TKeywordList keywords;
    FillSample(keywords);
    const TFileBytes written = IniKeyListBytes(B(old), keywords);
    // After each key come options, style, context, cursor, the two colours, scope and priority.
    // RGB(1, 2, 3) is 1 + 2 * 256 + 3 * 65536 = 197121. The new lines end in "\r\n" like those of
    // the old file.
    EXPECT_EQ(S(written),
              "; my settings\r\n[Window]\r\nWidth=640\r\n\r\n[keywords]\r\nbegin=2,1,1,0,536870911,0,0,0,\r\n"
              "caf\xC3\xA9=17,6,-7,-21,197121,536870911,3,300,\r\n\r\n"
              "[Sections]\r\n(*|*)=0,0,1,0,-1,-1,0,0,0,\r\n");
    TKeywordList back;
    ReadIniKeyList(written, back);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.GetKeyInfo(1), keywords.GetKeyInfo(1));
    EXPECT_EQ(back.Key(1).Scope, 0) << "the plain list's reader takes no scope";

    TStartStopKeyList sections;
    FillSample(sections);
    const TFileBytes both = IniKeyListBytes(written, sections);
    // Writing the second list into the same file must leave everything before its own section as
    // it was, including the keywords written just before.
    EXPECT_EQ(S(both).substr(0, S(written).find("[Sections]")), S(written).substr(0, S(written).find("[Sections]")));
    TStartStopKeyList sectionsBack;
    ReadIniKeyList(both, sectionsBack);
    EXPECT_EQ(sectionsBack.Count(), 2);
    EXPECT_EQ(sectionsBack.Key(1).Attributes, sections.Key(1).Attributes);

    // A new file holds the section alone.
    EXPECT_EQ(S(IniKeyListBytes({}, sections)), "[Sections]\n{|}=2,2,3,4,536870911,255,0,0,0,\n//|=1,1,0,-2,-16777201,536870911,5,-1,9,\n");
}

TEST(IniKeyList, ABadNumberNamesItsLineAndReadsNothing) {
    // The comment, the empty line and the line without "=" inside the section are passed over but
    // counted, which makes the bad number's line the eighth.
    const std::string file =
        "[Other]\nx=1\n[Keywords]\n; begin\nbegin=2,1,1,0,536870911,0,\n\nwithout a number\nend=2,1,oops,0,0,0\n";
    TKeywordList list;
    // Filled beforehand so that the count of 0 below means something: the old keys are gone, and
    // so is "begin", which was read before the error.
    FillSample(list);
    try {
        ReadIniKeyList(B(file), list);
        ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "Line 8 of the file: 'oops' is not a valid integer value");
    }
    EXPECT_EQ(list.Count(), 0);
    // The exception must not leave the update bracket open, or the list would stay in its updating
    // state.
    EXPECT_FALSE(list.Updating());

    TStartStopKeyList sections;
    // One number is too few for a section key, which counts as a conversion error just as a
    // malformed number does.
    EXPECT_THROW(ReadIniKeyList(B("[Sections]\na|b=1\n"), sections), EConvertError);
    EXPECT_EQ(sections.Count(), 0);
}

// A missing section is an error, while a section without keys is a valid empty list. The other
// list's section does not stand in for the missing one.
TEST(IniKeyList, AFileWithoutTheSectionIsRefused) {
    TKeywordList keywords;
    EXPECT_THROW(ReadIniKeyList(B("[Sections]\na|b=0,0,0,0,0,0,0\n"), keywords), EReadError);
    TStartStopKeyList sections;
    EXPECT_THROW(ReadIniKeyList(B("[Keywords]\na=0,0,0,0,0,0\n"), sections), EReadError);
    ReadIniKeyList(B("[Keywords]\n"), keywords);
    EXPECT_EQ(keywords.Count(), 0) << "an empty section is an empty list";

    // A lone carriage return is no line break of an ini file, and no key could be written with it.
    try {
        ReadIniKeyList(B("[Keywords]\r\nbegin=0,0,1,0,-1,-1\r\nm\r,ax=0,0,1,0,-1,-1\r\n"), keywords);
        ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
        EXPECT_STREQ(e.what(), "Line 3 of the file holds a carriage return");
    }
    EXPECT_EQ(keywords.Count(), 0);
}

TEST(IniKeyList, KeysThatWouldBreakTheFileAreRefused) {
    // The first two would read back as section headers, the second even with blanks in front; the
    // third would spread over two lines.
    for (const char16_t* key : {u"[x]", u"  [a]b", u"two\nlines"}) {
        TKeywordList keywords;
        keywords.Add(key);
        EXPECT_THROW(IniKeyListBytes(B("[Keywords]\nold=0,0,0,0,0,0\n"), keywords), EConvertError) << ToUtf8(key);
    }
    TKeywordList half;
    // Half a character raises the write error, not the conversion error of the keys above.
    half.Add(u"\xDC00 half a character");
    EXPECT_THROW(IniKeyListBytes({}, half), EWriteError);
    TKeywordList fine;
    // A bracket that is not closed makes no header, and a ";" key with its numbers comes back as a
    // key, so both may be written.
    fine.Add(u"[");
    fine.Add(u";");
    TKeywordList back;
    ReadIniKeyList(IniKeyListBytes({}, fine), back);
    ExpectSameKeys(fine, back);
}

// Binary files

TEST(BinaryKeyList, KeywordFilesAreByteExact) {
    TKeywordList list;
    list.AddKeyWord(u"begin", {woWholeWordsOnly}, 1, 1, 0, clNone, clBlack);
    list.Key(0).Priority = 300;
    // Tag 6 and a length byte of 17 come before the text. The literal is split there because the
    // "E" would otherwise be read as another hex digit of the escape.
    const std::string header = std::string("\x06\x11") + "Extended keywords";
    // Each number takes the smallest signed form that holds it, low byte first: tag 2 for one
    // byte, 3 for two, 4 for four. Options 2 + 128 = 130 no longer fit in a signed byte and become
    // 03 82 00; the priority 300 becomes 03 2C 01.
    EXPECT_EQ(S(BinaryKeyListBytes(list)), header + "\x01"                         // list start
                                                     "\x06\x05" "begin"             // keyword
                                                     "\x03\x82\x00"                 // options + 128
                                                     "\x02\x01\x02\x01\x02\x00"     // style, context, cursor
                                                     "\x04\xFF\xFF\xFF\x1F\x02\x00" // colours
                                                     "\x02\x00\x03\x2C\x01\x02\x00" // scope, priority, extra
                                                     "\x00"s);                       // list end
    TKeywordList empty;
    EXPECT_EQ(S(BinaryKeyListBytes(empty)), header + "\x01\x00"s);
}

TEST(BinaryKeyList, StartStopFilesAreByteExact) {
    TStartStopKeyList list;
    list.AddStartStopKey(u"(*", u"*)", {woMatchCase}, 2, 3, -21, clNone, clRed, true);
    list.Key(0).ssOptions.Include(ssoCollapsible);
    list.Key(0).Scope = 1;
    // The paragraph stop is stored twice, as a truth value of its own (tag 9) and inside the last
    // number, where 5 stands for both section options. The cursor -21 fits in one signed byte, EB.
    EXPECT_EQ(S(BinaryKeyListBytes(list)), "\x06\x18" "Extended start-stop keys"
                                           "\x01"
                                           "\x06\x02(*\x06\x02*)"          // start and stop key
                                           "\x03\x81\x00"                  // options + 128
                                           "\x02\x02\x02\x03\x02\xEB"      // style, context, cursor
                                           "\x04\xFF\xFF\xFF\x1F\x03\xFF\x00"  // colours (red is 255)
                                           "\x09"                          // ends at the paragraph end
                                           "\x02\x01\x02\x00"              // scope, priority
                                           "\x02\x05"                      // section options + 16 x extra
                                           "\x00"s);
}

TEST(BinaryKeyList, FilesReadBackAsTheyWereWritten) {
    TKeywordList keywords;
    FillSample(keywords);
    // Set here because FillSample leaves it alone; a negative value also tests the sign. It gets
    // its own check after the lists are compared.
    keywords.Key(0).Extra = -5;
    TKeywordList keywordsBack;
    keywordsBack.Add(u"old");
    ReadBinaryKeyList(BinaryKeyListBytes(keywords), keywordsBack);
    ExpectSameKeys(keywords, keywordsBack);
    EXPECT_EQ(keywordsBack.Key(0).Extra, -5);
    // Writing the list read back must give the same bytes, which also covers what the editor's
    // form of the keys may leave out.
    EXPECT_EQ(BinaryKeyListBytes(keywordsBack), BinaryKeyListBytes(keywords));

    TStartStopKeyList sections;
    FillSample(sections);
    TStartStopKeyList sectionsBack;
    ReadBinaryKeyList(BinaryKeyListBytes(sections), sectionsBack);
    ExpectSameKeys(sections, sectionsBack);
    EXPECT_EQ(BinaryKeyListBytes(sectionsBack), BinaryKeyListBytes(sections));
}

// The two kinds differ in their header text, so each reader refuses the other's file. Both lists
// start with keys and must end up empty.
TEST(BinaryKeyList, AFileOfTheOtherKindIsRefusedAndReadsNothing) {
    TKeywordList keywords;
    FillSample(keywords);
    TStartStopKeyList sections;
    FillSample(sections);
    const TFileBytes keywordFile = BinaryKeyListBytes(keywords), sectionFile = BinaryKeyListBytes(sections);
    try {
        ReadBinaryKeyList(sectionFile, keywords);
        ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
        EXPECT_STREQ(e.what(), "File does not contain valid keyword list");
    }
    EXPECT_EQ(keywords.Count(), 0);
    try {
        ReadBinaryKeyList(keywordFile, sections);
        ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
        EXPECT_STREQ(e.what(), "File does not contain valid start-stop list");
    }
    EXPECT_EQ(sections.Count(), 0);
    // Any string tag may carry the header.
    TMemoryStream wide;
    TValueWriter writer(wide);
    // Tag 18 announces two-byte characters and has a four-byte length, here 17. The size is passed
    // as 5 because the literal contains zero bytes.
    wide.WriteBuffer("\x12\x11\0\0\0", 5);
    // Writes each letter followed by a zero byte, its UTF-16 form with the low byte first.
    for (const char c : std::string("Extended keywords")) wide.WriteBuffer(std::string{c, 0}.data(), 2);
    writer.WriteListBegin();
    writer.WriteListEnd();
    ReadBinaryKeyList(TFileBytes(wide.Memory(), wide.Memory() + wide.Size()), keywords);
    EXPECT_EQ(keywords.Count(), 0);
}

TEST(BinaryKeyList, DamagedFilesAreRefusedWithTheirReason) {
    TKeywordList sample;
    FillSample(sample);
    const std::string good = S(BinaryKeyListBytes(sample));
    // The 19 bytes are the tag, the length byte and the 17 letters of the header.
    const std::string header = good.substr(0, 19);
    // Damage up to the end of the header gives the general message; after it the message says what
    // was wrong. A length is compared with the bytes left, so a claimed 2147483647 is refused with
    // 0 left. The last two cases cut off the list end and add a byte behind it.
    const struct {
        std::string bytes;
        const char* message;
    } cases[] = {
        {"", "File does not contain valid keyword list"},
        {"\x02\x05", "File does not contain valid keyword list"},                       // a number first
        {std::string("\x06\x30") + "Extended keywords", "File does not contain valid keyword list"},  // a length past the end
        {header, "Invalid stream format: the stream ends where a value was expected"},
        {header + "\x01\x06\x05" "beg", "Invalid stream format: length 5 of a string exceeds the 3 bytes left"},
        {header + "\x01\x14\xFF\xFF\xFF\x7F", "Invalid stream format: length 2147483647 of a string exceeds the 0 bytes left"},
        {header + "\x01\x07", "Invalid stream format: expected a string (tag 6, 12, 18 or 20), found value tag 7"},
        {good.substr(0, good.size() - 1), "Invalid stream format: the stream ends where a value was expected"},
        {good + "x", "Invalid stream format: 1 bytes follow the end of the list"},
    };
    for (const auto& c : cases) {
        TKeywordList list;
        // Starts with a key, so that the count of 0 after the error shows the list was cleared and
        // not merely left unfilled.
        list.Add(u"kept only by the caller");
        try {
            ReadBinaryKeyList(B(c.bytes), list);
            ADD_FAILURE() << "no error";
        } catch (const EReadError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(list.Count(), 0);
        // Holds for each kind of damage, including files that break off in the middle of a key.
        EXPECT_FALSE(list.Updating());
    }
}

// Numbers keep their defined bits; counts stay within what key numbers can name.
TEST(BinaryKeyList, NumbersAreMaskedAndCountsCapped) {
    TMemoryStream file;
    TValueWriter writer(file);
    writer.WriteString(std::u16string(kKeywordsFileHeader));
    writer.WriteListBegin();
    writer.WriteString(u"k");
    // In file order: options, style, context, cursor, two colours, scope, priority and extra.
    // Options 0xFF keep 0x1F, style 0xFF keeps 0x3F and cursor 0x12345 keeps its low 16 bits,
    // 0x2345, while the context 70000 comes through whole.
    for (const std::int32_t v : {0xFF, 0xFF, 70000, 0x12345, 0, 0, 0, 0, 0}) writer.WriteInteger(v);
    writer.WriteListEnd();
    TKeywordList list;
    ReadBinaryKeyList(TFileBytes(file.Memory(), file.Memory() + file.Size()), list);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetKeyInfo(0), (TKeywordInfo{TWordOptions::FromBits(0x1F), 0x3F, 70000, 0x2345, 0, 0}));

    TMemoryStream many;
    TValueWriter manyWriter(many);
    manyWriter.WriteString(std::u16string(kKeywordsFileHeader));
    manyWriter.WriteListBegin();
    // One key more than the limit, each with six numbers, options to colours.
    for (int i = 0; i <= kMaxKeyCount; ++i) {
        manyWriter.WriteString(u"k");
        for (int n = 0; n < 6; ++n) manyWriter.WriteInteger(0);
    }
    manyWriter.WriteListEnd();
    EXPECT_THROW(ReadBinaryKeyList(TFileBytes(many.Memory(), many.Memory() + many.Size()), list), EKestopadError);
    // The key read successfully above is gone too: a refused file leaves no keys, neither old ones
    // nor those read before the limit.
    EXPECT_EQ(list.Count(), 0);
}

}  // namespace
}  // namespace kesto
