/*
 * Tests InsertBuf, which replaces the text between two navigators and reports the change in length
 * and lines. Fixed cases cover breaks, trimming, style codes, attribute records, block marks, line
 * tables, buffer sizes and refused edits. The random tests compute the expected result on a plain
 * string with ModelReplace, run InsertBuf, then MoveNavigatorsAfterEdit for the other navigators,
 * and compare text, navigators and store after each edit. A last test makes edits inside an offset
 * batch, where the store is checked as a whole once the batch has ended.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>

#include "control/Kestopad.h"
#include "support/PadFixture.h"
#include "support/StoreBuilder.h"
#include "support/StoreInvariants.h"
#include "textstore/DynRange.h"
#include "textstore/NavigatorEdits.h"
#include "textstore/StyleCodes.h"
#include "textstore/TextBuffer.h"

namespace kesto {
namespace {

constexpr char16_t CR = 13;
constexpr char16_t LF = 10;

// DynOffset keeps its default, so a caller that wants the record elsewhere sets the offset after
// storing it.
DynInfoRec Keyword(TColor colour) {
    DynInfoRec rec;
    rec.DynStyle = kDynActive | kDynContentDependent;
    rec.Foregnd = colour;
    return rec;
}

TEST(InsertBuf, DocumentedCases) {
    struct Case {
        const char* what;
        std::vector<std::u16string> before;
        // Both are positions in the flat text, where a paragraph break counts as two characters.
        std::int32_t start, stop;
        std::u16string text;
        bool staticFormat, trim, checkFormat;
        std::vector<std::u16string> after;
        std::int32_t lengthChange, linesChange;
    };
    // In the joining case the paragraphs start at 0, 8 and 16, so 3..18 takes "def", a break,
    // "middle", a break and "uv": 15 characters. In the bold case the range takes a code and the
    // b; the code is put back, so the length falls by 1 and not 2. Three style codes typed at once
    // are closed by three more, which makes 6. A break after "abc   " removes three blanks and
    // adds two characters, hence -1.
    const Case cases[] = {
        {"a break typed inside a paragraph", {u"xyz"}, 2, 2, u"a\r\nb", false, false, false, {u"xya", u"bz"}, 4, 1},
        {"LF CR is one break", {u"xyz"}, 1, 1, u"\n\r", false, false, false, {u"x", u"yz"}, 2, 1},
        {"CR CR is two", {u"xyz"}, 1, 1, u"\r\r", false, false, false, {u"x", u"", u"yz"}, 4, 2},
        {"a lone LF counts as a whole break", {u"xyz"}, 3, 3, u"\n", false, false, false, {u"xyz", u""}, 2, 1},
        {"joining three paragraphs", {u"abcdef", u"middle", u"uvwxyz"}, 3, 18, u"", false, false, false,
         {u"abcwxyz"}, -15, -2},
        {"a deleted bold code comes back", {u"a\x02" u"bc\x02" u"d"}, 1, 3, u"", true, false, true,
         {u"a\x02" u"c\x02" u"d"}, -1, 0},
        {"without CheckFormat it stays deleted", {u"a\x02" u"bc\x02" u"d"}, 1, 3, u"", true, false, false,
         {u"ac\x02" u"d"}, -2, 0},
        {"codes balance in their fixed order", {u"x"}, 1, 1, u"\x02\x01\x15", true, false, true,
         {u"x\x02\x01\x15\x15\x01\x02"}, 6, 0},
        {"TrimSpaces: a break after trailing blanks", {u"abc   "}, 6, 6, u"\r\n", false, true, false, {u"abc", u""}, -1, 1},
        {"TrimSpaces keeps blanks typed without a break", {u"a"}, 1, 1, u" ", false, true, false, {u"a "}, 1, 0},
        {"TrimSpaces trims only lines a break ends", {u"ab"}, 1, 1, u"x \t\r\ny ", false, true, false,
         {u"ax", u"y b"}, 5, 1},
    };
    for (const Case& c : cases) {
        TKestopad pad;
        test::FillStore(pad.IParList(), c.before);
        // Set before the edit, because the style codes are balanced just for a store with static
        // formatting.
        pad.IParList().fStaticFormat = c.staticFormat;
        const test::TReplaced r = test::ReplaceText(pad, c.start, c.stop, c.text, c.trim, c.checkFormat);
        EXPECT_EQ(test::ParagraphTexts(pad.IParList()), c.after) << c.what;
        EXPECT_EQ(r.lengthChange, c.lengthChange) << c.what;
        EXPECT_EQ(r.linesChange, c.linesChange) << c.what;
        EXPECT_STORE_OK(pad.IParList()) << c.what;
    }
}

// Records at either end of the replaced range go with it; one after the end moves with the text.
TEST(InsertBuf, RecordsAtTheRangeEndsAreRemoved) {
    struct Case {
        const char* what;
        std::int32_t recordOffset, start, stop;
        bool removed;
        std::int32_t offsetAfter;  // -1: gone
    };
    // The range 2..4 gives way to one character, so the text behind it moves by -1 and the record
    // at 5 ends at 4. In the last row the range is empty, and a record sitting right at the
    // insertion point still goes.
    const Case cases[] = {
        {"record at the range start", 2, 2, 4, true, -1},
        {"record at the range end", 4, 2, 4, true, -1},
        {"record after the range", 5, 2, 4, false, 4},
        {"record before the range", 1, 2, 4, false, 1},
        {"insertion at a record", 3, 3, 3, true, -1},
    };
    for (const Case& c : cases) {
        TKestopad pad;
        test::FillStore(pad.IParList(), {u"0123456789"});
        ParInfo* par = pad.IParList().ParPtr(0);
        ParSetDynCount(par, 1);
        par->ParExtra->DynCodes[0] = Keyword(clRed);
        par->ParExtra->DynCodes[0].DynOffset = c.recordOffset;
        const test::TReplaced r = test::ReplaceText(pad, c.start, c.stop, u"x");
        EXPECT_EQ(r.removedDyn, c.removed) << c.what;
        par = pad.IParList().ParPtr(0);
        if (c.offsetAfter < 0) {
            EXPECT_EQ(ParGetDynCount(par), 0) << c.what;
        } else {
            ASSERT_EQ(ParGetDynCount(par), 1) << c.what;
            EXPECT_EQ(par->ParExtra->DynCodes[0].DynOffset, c.offsetAfter) << c.what;
        }
        EXPECT_STORE_OK(pad.IParList()) << c.what;
    }
}

// A break inside an active keyword: the new paragraphs start with a shared copy of it, the tail
// records follow the text, and the store's sharing counts stay right.
TEST(InsertBuf, SplitParagraphCarriesAttributes) {
    TKestopad pad;
    TParagraphsList& list = pad.IParList();
    test::FillStore(list, {u"keyword rest"});
    ParInfo* par = list.ParPtr(0);
    ParSetDynCount(par, 2);
    par->ParExtra->DynCodes[0] = Keyword(clBlue);
    par->ParExtra->DynCodes[1] = DynInfoRec{};
    // The plain record at 7 ends the keyword that began at 0. After the break at 3 it belongs to
    // "word rest", at offset 7 - 3 = 4.
    par->ParExtra->DynCodes[1].DynOffset = 7;
    test::ReplaceText(pad, 3, 3, u"\r\n\r\n");
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(test::ParagraphTexts(list), (std::vector<std::u16string>{u"key", u"", u"word rest"}));
    const DynInfoRec* shared = ParGetStartDyn(list.ParPtr(1));
    EXPECT_EQ(shared->Foregnd, clBlue);
    EXPECT_EQ(ParGetStartDyn(list.ParPtr(2)), shared);
    // The count of paragraphs sharing this attribute: the empty one and the last.
    EXPECT_EQ(shared->DynOffset, 2);
    ASSERT_EQ(ParGetDynCount(list.ParPtr(2)), 1);
    EXPECT_EQ(list.ParPtr(2)->ParExtra->DynCodes[0].DynOffset, 4);
    EXPECT_STORE_OK(list, {.DynChain = true});
}

TEST(InsertBuf, StaticStylesRunIntoNewParagraphs) {
    TKestopad pad;
    TParagraphsList& list = pad.IParList();
    test::FillStore(list, {u"ab", u"cd"});
    list.fStaticFormat = true;
    // The text opens bold in its first line and italic in its second and closes neither. Both
    // codes are therefore added after z, so that b and the paragraph "cd" keep the styles they
    // had. The new paragraphs start with what is open at that point: bold, then bold and italic.
    test::ReplaceText(pad, 1, 1, u"\x02x\r\ny\x01\r\nz", false, true);
    EXPECT_EQ(test::ParagraphTexts(list), (std::vector<std::u16string>{u"a\x02x", u"y\x01", u"z\x01\x02" u"b", u"cd"}));
    EXPECT_EQ(ParGetStartAttrib(list.ParPtr(1)), TFontStyles{fsBold});
    EXPECT_EQ(ParGetStartAttrib(list.ParPtr(2)), (TFontStyles{fsBold, fsItalic}));
    EXPECT_STORE_OK(list, {.StyleChain = true});
}

// A level-1 block over paragraphs 1..3: edits keep each paragraph's outer level equal to the
// level left open by the one before.
TEST(InsertBuf, BlockMarksFollowTheParagraphs) {
    // In the expected values 0x01 is level 1, 0x80 the block start and 0x40 the block end. Thus
    // 0x81 opens the block, 0x41 closes it, and 0xC1 is a block of a single paragraph.
    const auto makeBlock = [](TParagraphsList& list) {
        list.ParPtr(1)->BlockState = {kpbLevel1, kpbStartBlock};
        list.ParPtr(2)->BlockState = {kpbLevel1};
        list.ParPtr(3)->BlockState = {kpbLevel1, kpbEndBlock};
    };
    struct Case {
        const char* what;
        std::int32_t start, stop;
        std::u16string text;
        std::vector<std::uint64_t> blockStates;
    };
    // Paragraph starts: 0, 4, 8, 12, 16 ("zz", "aa", "bb", "cc", "dd").
    const Case cases[] = {
        {"a break inside the block", 9, 9, u"\r\n", {0x00, 0x81, 0x01, 0x01, 0x41, 0x00}},
        {"a break at the block start", 4, 4, u"\r\n", {0x00, 0x81, 0x01, 0x01, 0x41, 0x00}},
        {"the block start joined to the text before", 1, 5, u"", {0x00, 0x81, 0x41, 0x00}},
        {"the head of the block deleted from outside", 1, 9, u"", {0x00, 0xC1, 0x00}},
        {"the block end joined to the text after", 13, 17, u"", {0x00, 0x81, 0x01, 0x41}},
    };
    for (const Case& c : cases) {
        TKestopad pad;
        TParagraphsList& list = pad.IParList();
        test::FillStore(list, {u"zz", u"aa", u"bb", u"cc", u"dd"});
        makeBlock(list);
        ASSERT_STORE_OK(list);
        test::ReplaceText(pad, c.start, c.stop, c.text);
        std::vector<std::uint64_t> states;
        for (std::int32_t i = 0; i < list.Count(); ++i) states.push_back(list.ParPtr(i)->BlockState.Bits());
        EXPECT_EQ(states, c.blockStates) << c.what;
        EXPECT_STORE_OK(list) << c.what;
    }
}

// A wrapped paragraph keeps its line table consistent through in-place edits.
TEST(InsertBuf, InPlaceEditPatchesTheLineTable) {
    TKestopad pad;
    TParagraphsList& list = pad.IParList();
    test::FillStore(list, {u"aaaa bbbb cccc", u"next"});
    TLinesList lines(list.ParPtr(0));
    lines.SetCount(3);
    lines.Put(0, {.Start = 0, .Stop = 5});
    lines.Put(1, {.Start = 5, .Stop = 10});
    lines.Put(2, {.Start = 10, .Stop = 14, .JustifyStart = 12});
    // Paragraph 0 now has three lines in place of one, so the line numbers of the paragraphs from
    // 1 on move by two. The totals on the next line become 3 + 1.
    list.UpdateLines(1, 2);
    list.fTrueLineCount = list.fVisibleLineCount = 4;
    ASSERT_STORE_OK(list);

    test::ReplaceText(pad, 2, 7, u"XYZXYZ");  // from line 0 into line 1
    EXPECT_EQ(test::ParagraphTexts(list)[0], u"aaXYZXYZbb cccc");
    TLinesList after(list.ParPtr(0));
    EXPECT_EQ(after.Get(0).Stop, 8);
    EXPECT_EQ(after.Get(1).Start, 8);
    EXPECT_EQ(after.Get(1).Stop, 11);
    EXPECT_EQ(after.Get(2).Start, 11);
    EXPECT_EQ(after.Get(2).JustifyStart, 13);
    EXPECT_TRUE(list.fNoCompleteFormat);
    EXPECT_STORE_OK(list);
}

// The buffer grows with a little slack and shrinks only when much of it would stay empty.
TEST(InsertBuf, OwnBufferGrowsAndShrinks) {
    TKestopad pad;
    TParagraphsList& list = pad.IParList();
    test::FillStore(list, {std::u16string(200, u'a')});
    ASSERT_EQ(TextBufferCapacity(list.ParPtr(0)->ParText), 204);
    test::ReplaceText(pad, 0, 0, u"bbbb");  // 204 characters and the terminator do not fit
    const char16_t* grown = list.ParPtr(0)->ParText;
    // The slack is a sixty-fourth of the length plus one, here 204 + 3 + 1 = 208. The next
    // insertion needs 205 characters and the terminator, which fits.
    EXPECT_EQ(TextBufferCapacity(grown), 204 + 204 / 64 + 1);
    test::ReplaceText(pad, 0, 0, u"c");  // fits the slack: same buffer
    EXPECT_EQ(list.ParPtr(0)->ParText, grown);
    // The remaining 195 characters and the terminator leave 12 of 208 places empty, less than an
    // eighth.
    test::ReplaceText(pad, 0, 10, u"");  // a little room left over: same buffer
    EXPECT_EQ(list.ParPtr(0)->ParText, grown);
    // Now 115 characters remain and 92 places would be empty, so the buffer is replaced by one of
    // 115 + 1 + 1 = 117.
    test::ReplaceText(pad, 0, 80, u"");  // more than an eighth would stay empty
    EXPECT_EQ(TextBufferCapacity(list.ParPtr(0)->ParText), 115 + 115 / 64 + 1);
    // An empty paragraph has no buffer at all.
    test::ReplaceText(pad, 0, 115, u"");
    EXPECT_EQ(list.ParPtr(0)->ParText, nullptr);
    EXPECT_STORE_OK(list);
}

// A refused edit changes nothing at all: store, bookkeeping and both navigators.
TEST(InsertBuf, TextTooLongChangesNothing) {
    TKestopad pad;
    TParagraphsList& list = pad.IParList();
    test::FillStore(list, {u"abc", u"def"});
    // An impossible stretch, starting behind the last paragraph and stopping before the first, so
    // any touch by the refused edit would show.
    list.fModStartPar = 2;
    list.fModStopPar = -1;
    TKestoNavigator nav1(&pad), nav2(&pad);

    const auto attempt = [&](std::int32_t start, std::int32_t stop, const char16_t* t) {
        nav1.SetPos(start);
        nav2.SetPos(stop);
        const std::int32_t par1 = nav1.ParNumber(), off1 = nav1.ParOffset(), par2 = nav2.ParNumber();
        // The value 7 is arbitrary. It lets the check at the end tell that a refused call leaves
        // lengthChange alone.
        std::int32_t lengthChange = 7, linesChange = 7;
        bool removedDyn = false;
        try {
            list.InsertBuf(t, nav1, nav2, true, true, lengthChange, linesChange, removedDyn);
            ADD_FAILURE() << "accepted";
        } catch (const EKestopadError& e) {
            EXPECT_EQ(e.Message(), "Text too long");
        }
        EXPECT_FALSE(list.fModified);
        EXPECT_EQ(list.fModStartPar, 2);
        EXPECT_EQ(list.fModStopPar, -1);
        EXPECT_EQ(nav1.Pos(), start);
        EXPECT_EQ(nav1.ParNumber(), par1);
        EXPECT_EQ(nav1.ParOffset(), off1);
        EXPECT_EQ(nav2.Pos(), stop);
        EXPECT_EQ(nav2.ParNumber(), par2);
        EXPECT_EQ(lengthChange, 7);
    };

    // The whole text would pass 2^31 - 1 characters.
    const std::int32_t realLength = list.fTextLen;
    // The total is set one below the limit without any such text existing, so two more characters
    // exceed it by one.
    list.fTextLen = kMaxTextLength - 1;
    attempt(1, 1, u"xy");
    list.fTextLen = realLength;

    // One paragraph would outgrow a 32-bit buffer size; its text is never read.
    ParInfo* par = list.ParPtr(0);
    ParSetLength(par, 2114445437);
    // The 5 is the break and "def", so total and paragraph length agree. That total is still below
    // 2^31 - 1, so the refusal must come from the paragraph's own size: with one character more,
    // the length plus a sixty-fourth plus one comes to 2^31.
    list.fTextLen = 2114445437 + 5;
    attempt(0, 0, u"x");
    // The real lengths go back in before FlatText reads the store.
    ParSetLength(par, 3);
    list.ParPtr(0)->ParExtra->FirstLine.Stop = 3;
    list.fTextLen = realLength;
    EXPECT_EQ(test::FlatText(list), u"abc\r\ndef");
}

// ---- Randomized replacements against a plain string model ----

// The flat text as the store must hold it after the same replacement, with the new range.
struct ModelEdit {
    std::u16string text;
    std::int32_t start, end, lengthChange;
};

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// Works on the string alone, in a fixed order: cut the new text at its breaks, trim, find which
// style codes are left unbalanced, join the pieces with CR LF and append the missing codes.
// Trimming comes before the toggles are counted because it can move start, which also bounds the
// removed text.
ModelEdit ModelReplace(const std::u16string& text, std::int32_t start, std::int32_t stop, const std::u16string& t,
                       bool staticFormat, bool trim, bool checkFormat) {
    std::vector<std::u16string> segments(1);
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char16_t c = t[i];
        if (c != CR && c != LF) {
            segments.back() += c;
            continue;
        }
        // A CR and an LF next to each other in either order are one break, so the second is
        // skipped. Two equal characters stay two breaks: CR LF CR makes a pair and a single one,
        // two in all.
        if (i + 1 < t.size() && ((c == CR && t[i + 1] == LF) || (c == LF && t[i + 1] == CR))) ++i;
        segments.emplace_back();
    }
    const std::size_t breaks = segments.size() - 1;
    if (trim && breaks > 0) {
        // If the first line typed is empty or blank, the blanks already standing before start
        // would end up at the end of a line, so they go too. With "abc   " and a break typed at 6,
        // start moves back to 3.
        if (std::all_of(segments[0].begin(), segments[0].end(), IsBlank))
            while (start > 0 && IsBlank(text[static_cast<std::size_t>(start) - 1])) --start;
        // The last segment is left out, since no break ends it.
        for (std::size_t i = 0; i < breaks; ++i)
            while (!segments[i].empty() && IsBlank(segments[i].back())) segments[i].pop_back();
    }
    // Each code flips its style, once for each time it is inserted or removed. A style left set
    // has changed an odd number of times, so the text behind the edit would switch to the opposite
    // without one more code.
    TFontStyles toggles;
    if (staticFormat) {
        for (char16_t c : t) ToggleStyleCode(toggles, c);
        for (std::int32_t i = start; i < stop; ++i) ToggleStyleCode(toggles, text[static_cast<std::size_t>(i)]);
    }
    std::u16string inserted;
    for (std::size_t i = 0; i < segments.size(); ++i) inserted += (i > 0 ? u"\r\n" : u"") + segments[i];
    if (checkFormat) {
        // The order must be the one InsertBuf uses, as the strings are compared exactly. Codes
        // typed as 2, 1, 21 are closed as 21, 1, 2.
        for (auto [style, code] : {std::pair{fsUnderline, kCodeUnderline}, {fsItalic, kCodeItalic}, {fsBold, kCodeBold},
                                   {fsHighlight, kCodeHighlight}, {fsAltFont, kCodeAltFont}})
            if (toggles.Contains(style)) inserted += code;
    }
    ModelEdit edit;
    edit.text = text.substr(0, static_cast<std::size_t>(start)) + inserted + text.substr(static_cast<std::size_t>(stop));
    edit.start = start;
    // The end lies behind the added codes, so they count as part of the new range.
    edit.end = start + static_cast<std::int32_t>(inserted.size());
    edit.lengthChange = static_cast<std::int32_t>(edit.text.size()) - static_cast<std::int32_t>(text.size());
    return edit;
}

// A position a navigator may take: not between a CR and its LF.
std::int32_t RandomPosition(std::mt19937& rng, const std::u16string& text) {
    // Both ends of the text are allowed, and any other position is drawn again if a CR stands
    // right before it.
    for (;;) {
        const auto p = static_cast<std::int32_t>(rng() % (text.size() + 1));
        if (p == 0 || p == static_cast<std::int32_t>(text.size()) || text[static_cast<std::size_t>(p) - 1] != CR) return p;
    }
}

std::u16string RandomText(std::mt19937& rng) {
    // Blanks and break characters appear more than once so that trimming and splitting happen
    // often. Zero is absent because the text is handed over as a terminated string.
    static const char16_t alphabet[] = {u'a', u'b', u'c', u' ', u' ', u'\t', CR, LF, CR, LF, 1, 2, 3, 4, 21, u'\u4E00'};
    // One text in eight may be up to 59 characters long, the others up to 7. Length 0 makes the
    // edit a pure deletion.
    const std::size_t length = rng() % 8 == 0 ? rng() % 60 : rng() % 8;
    std::u16string t;
    for (std::size_t i = 0; i < length; ++i) t += alphabet[rng() % std::size(alphabet)];
    return t;
}

// A navigator's cached answers agree with a fresh navigator at the same place.
void ExpectCachesRight(TKestopad& pad, TKestoNavigator& nav, const char* what) {
    TKestoNavigator fresh(&pad);
    fresh.SetPos(nav.Pos());
    ASSERT_EQ(nav.ParNumber(), fresh.ParNumber()) << what;
    ASSERT_EQ(nav.ParOffset(), fresh.ParOffset()) << what;
    ASSERT_EQ(nav.Par(), fresh.Par()) << what;
    ASSERT_EQ(nav.DynNb(), fresh.DynNb()) << what;
    // On a line boundary an earlier line that ends there (past empty lines) is right too.
    const std::int32_t line = fresh.ParLine();
    const std::int32_t cached = nav.ParLine();
    bool right = cached == line;
    if (cached < line && nav.NavLines().Get(cached).Start <= nav.ParOffset()) {
        right = true;
        for (std::int32_t k = cached; k < line; ++k) right = right && nav.NavLines().Get(k).Stop == nav.ParOffset();
    }
    ASSERT_TRUE(right) << what << ": line " << cached << ", expected " << line;
}

// Gives a random paragraph a table of several display lines, as the layout would.
void WrapRandomParagraph(std::mt19937& rng, TKestopad& pad) {
    TParagraphsList& list = pad.IParList();
    const auto p = static_cast<std::int32_t>(rng() % static_cast<std::uint32_t>(list.Count()));
    ParInfo* par = list.ParPtr(p);
    const std::int32_t length = ParGetLength(par);
    TLinesList lines(par);
    const std::int32_t before = lines.Count();
    // Cuts are line borders 1 to 6 characters apart. The loop stops at five of them and the length
    // is added if missing, so there are at most five lines.
    std::vector<std::int32_t> cuts{0};
    while (cuts.back() < length && cuts.size() < 5) cuts.push_back(std::min(length, cuts.back() + 1 + static_cast<std::int32_t>(rng() % 6)));
    if (cuts.back() != length) cuts.push_back(length);
    // An empty paragraph has the single cut 0 so far. A second 0 gives it the one empty line it
    // must have.
    if (cuts.size() < 2) cuts.push_back(length);
    const auto count = static_cast<std::int32_t>(cuts.size()) - 1;
    lines.SetCount(count);
    for (std::int32_t i = 0; i < count; ++i) {
        LineInfo line = lines.Get(i);
        line.Start = cuts[static_cast<std::size_t>(i)];
        line.Stop = cuts[static_cast<std::size_t>(i) + 1];
        line.JustifyStart = line.Stop;
        // The first line is stored through the paragraph itself, the later ones through the line
        // table.
        if (i == 0) ParSetFirstLine(par, line); else lines.Put(i, line);
    }
    const std::int32_t change = count - before;
    // The paragraphs behind p start at other line numbers now, and both totals of the list must
    // move by the same amount or the store check fails.
    list.UpdateLines(p + 1, change);
    list.fTrueLineCount += change;
    list.fVisibleLineCount += change;
    // Line indexes cached for this paragraph refer to the old table.
    ForgetNavIndexes(pad.Navigators(), par->StartOffset, p);
}

// What the model expects of one navigator. The position is brought up to date by the rules after
// each edit, not read back from the navigator.
struct Watched {
    std::int32_t pos;
    bool adjustRight, freeOnDelete;
};

// One step may rewrap a paragraph and may lay an attribute, then makes one edit and compares
// everything with the model. The model string is replaced at the end of the step, so all positions
// drawn within a step refer to the text before the edit.
void RunRandomEdits(std::uint32_t seed, int steps) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::set<TKestoNavigator*> freed;  // outlives the control, whose end frees navigators
    TKestopad pad;
    TParagraphsList& list = pad.IParList();
    std::vector<std::u16string> start;
    // The bound is drawn again on each pass. At least one paragraph comes out and at most six.
    for (int i = 0; i < 1 + static_cast<int>(rng() % 6); ++i) start.push_back(u"abc def");
    test::FillStore(list, start);
    list.fStaticFormat = rng() % 2 == 0;
    std::u16string model = test::FlatText(list);

    // Other navigators, each with its own way of following edits.
    std::map<TKestoNavigator*, Watched> watched;
    auto watch = [&](std::int32_t pos) {
        auto* nav = new TKestoNavigator(&pad);
        Watched w{pos, rng() % 2 == 0, rng() % 3 == 0};
        nav->SetPos(pos);
        nav->SetAdjustRight(w.adjustRight);
        nav->SetFreeOnDelete(w.freeOnDelete);
        nav->OnFree = [&freed](TKestoNavigator* sender) { freed.insert(sender); };
        if (rng() % 2 == 0) nav->ParLine();  // some know their indexes
        if (rng() % 2 == 0) nav->DynNb();
        watched[nav] = w;
    };
    for (int i = 0; i < 6; ++i) watch(RandomPosition(rng, model));

    DynInfoRec keyword = Keyword(clRed);
    for (int step = 0; step < steps; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        if (rng() % 10 == 0) WrapRandomParagraph(rng, pad);
        if (rng() % 6 == 0) {
            // Lay a dynamic attribute over a random stretch, so edits carry and cut records.
            TKestoNavigator a(&pad), b(&pad);
            a.SetPos(RandomPosition(rng, model));
            b.SetPos(RandomPosition(rng, model));
            keyword.Foregnd = static_cast<TColor>(rng() % 5);
            ApplyDynRange(list, a, b, keyword, rng() % 4 != 0, true);
            ForgetNavIndexes(pad.Navigators(), std::min(a.Pos(), b.Pos()), std::max(a.ParNumber(), b.ParNumber()));
        }
        std::int32_t a = RandomPosition(rng, model), b = RandomPosition(rng, model);
        if (a > b) std::swap(a, b);
        // About a third of the edits are pure insertions.
        if (rng() % 3 == 0) b = a;
        const std::u16string t = RandomText(rng);
        const bool trim = rng() % 2 == 0;
        const bool checkFormat = rng() % 4 != 0;
        const ModelEdit expected = ModelReplace(model, a, b, t, list.fStaticFormat, trim, checkFormat);

        auto* nav1 = new TKestoNavigator(&pad);
        auto* nav2 = new TKestoNavigator(&pad);
        nav1->SetPos(a);
        nav2->SetPos(b);
        if (rng() % 2 == 0) nav1->ParLine();
        // Must be read before the edit, because InsertBuf moves nav2. MoveNavigatorsAfterEdit
        // needs the old end, as position and paragraph, to tell which navigators stood inside or
        // behind the range.
        const std::int32_t oldStopPar = nav2->ParNumber();
        const std::int32_t linesBefore = list.fTrueLineCount;
        std::int32_t lengthChange = 0, linesChange = 0;
        bool removedDyn = false;
        list.InsertBuf(t.c_str(), *nav1, *nav2, trim, checkFormat, lengthChange, linesChange, removedDyn);
        MoveNavigatorsAfterEdit(pad, *nav1, *nav2, b, oldStopPar);

        ASSERT_EQ(test::FlatText(list), expected.text);
        ASSERT_EQ(lengthChange, expected.lengthChange);
        // Counts display lines, so a wrapped paragraph that disappears takes all its lines with
        // it.
        ASSERT_EQ(linesChange, list.fTrueLineCount - linesBefore);
        ASSERT_EQ(nav1->Pos(), expected.start);
        ASSERT_EQ(nav2->Pos(), expected.end);
        // Without checkFormat a deleted style code is not made up for, so the styles passed from
        // paragraph to paragraph need not match.
        ASSERT_STORE_OK(list, {.StyleChain = checkFormat});
        ExpectCachesRight(pad, *nav1, "start navigator");
        ExpectCachesRight(pad, *nav2, "end navigator");

        for (auto it = watched.begin(); it != watched.end();) {
            TKestoNavigator* nav = it->first;
            Watched& w = it->second;
            std::int32_t moved = w.pos;
            bool dies = false;
            // A navigator behind the old range moves with the text, and one before it stays. One
            // within goes to the end of the new text if it adjusts right, else to the start. With
            // freeOnDelete it survives just at the edge it adjusts to: for the range 4..9 that is
            // 9 when adjusting right and 4 otherwise. An insertion has no inside, so it frees
            // none. The range begins at expected.start, which includes trimmed blanks.
            if (w.pos > b) {
                moved = w.pos + expected.lengthChange;
            } else if (w.pos >= expected.start) {
                dies = w.freeOnDelete && (w.adjustRight ? w.pos < b : w.pos > expected.start);
                moved = w.adjustRight ? expected.end : expected.start;
            }
            ASSERT_EQ(freed.count(nav) == 1, dies) << "navigator at " << w.pos << " in [" << expected.start << ", " << b << "]";
            if (dies) {
                freed.erase(nav);  // its address may come back for a new navigator
                it = watched.erase(it);
                continue;
            }
            ASSERT_EQ(nav->Pos(), moved) << "navigator from " << w.pos;
            ExpectCachesRight(pad, *nav, "watched navigator");
            w.pos = moved;
            ++it;
        }
        ASSERT_TRUE(freed.empty()) << "a navigator was freed that no rule dooms";
        while (watched.size() < 6) watch(RandomPosition(rng, expected.text));
        delete nav1;
        delete nav2;
        model = expected.text;
        // Static formatting may go off between edits; the chain then need not hold.
        if (!checkFormat && list.fStaticFormat && !test::StoreViolation(list, {.StyleChain = true}).empty())
            list.fStaticFormat = false;
    }
    for (const auto& [nav, w] : watched) delete nav;
}

TEST(InsertBuf, RandomReplacementsMatchAStringModel) {
    for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) RunRandomEdits(seed, 1500);
}

// KESTO_LONG_RANDOM=<seeds> runs that many more seeds with longer sequences.
TEST(InsertBuf, LongRandomRun) {
    const char* seeds = std::getenv("KESTO_LONG_RANDOM");
    if (seeds == nullptr) GTEST_SKIP() << "set KESTO_LONG_RANDOM=<number of seeds> to run";
    // The seeds start at 100, apart from 1 to 8 of the regular test. A value of 2 runs seeds 100
    // and 101 with 10000 steps each, and text that is no number counts as 0 and runs none.
    for (std::uint32_t seed = 100; seed < 100 + static_cast<std::uint32_t>(std::atoi(seeds)); ++seed) RunRandomEdits(seed, 10000);
}

// Inside an offset batch the records after an edit are shifted later, but navigators find
// every place right all along, whichever way the edits go; the batch's end settles the store.
TEST(InsertBuf, EditsInAnOffsetBatch) {
    std::mt19937 rng(5);
    TKestopad pad;
    std::vector<std::u16string> pars;
    for (int i = 0; i < 300; ++i) pars.push_back(u"line " + std::u16string(static_cast<std::size_t>(i % 7), u'x'));
    test::FillStore(pad.IParList(), pars);
    TParagraphsList& list = pad.IParList();
    list.BeginOffsetBatch();
    std::int32_t p = 150;
    for (int step = 0; step < 400; ++step) {
        // The place wanders by up to three paragraphs in either direction, so an edit may fall
        // before or behind the previous one.
        p = std::clamp(p + std::uniform_int_distribution<int>(-3, 3)(rng), 0, list.Count() - 1);
        // Where paragraph p starts, found by position as an undo step does.
        std::int32_t start = 0;
        // Adds up the model's lengths with two characters for each break: paragraph 1 starts at 5
        // + 2 = 7 at first.
        for (std::int32_t q = 0; q < p; ++q) start += static_cast<std::int32_t>(pars[static_cast<std::size_t>(q)].size()) + 2;
        TKestoNavigator probe(&pad);
        probe.SetPos(start + 1);
        ASSERT_EQ(probe.ParNumber(), p) << "step " << step;
        ASSERT_EQ(probe.ParOffset(), 1);
        // Deleting needs two characters, so a paragraph keeps at least one and offset 1 stays a
        // valid place in it.
        const bool insert = std::uniform_int_distribution<int>(0, 1)(rng) == 1 || pars[static_cast<std::size_t>(p)].size() < 2;
        // Inserts two characters at offset 1 or deletes the one there; the next line does the same
        // to the model.
        test::ReplaceText(pad, start + 1, start + (insert ? 1 : 2), insert ? u"ab" : u"");
        pars[static_cast<std::size_t>(p)].replace(1, insert ? 0 : 1, insert ? u"ab" : u"");
    }
    list.EndOffsetBatch();
    EXPECT_EQ(test::ParagraphTexts(list), pars);
    EXPECT_STORE_OK(list);
}

}  // namespace
}  // namespace kesto
