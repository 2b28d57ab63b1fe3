// Layout cases that carry weight, on the headless canvas at size 10: 'a'..'f' are 7 pixels
// wide, a blank 4, a CJK character 14; tab stops every 8 blanks (32 pixels).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/HeadlessGraphics.h"
#include "support/PadFixture.h"
#include "support/StoreInvariants.h"

namespace kesto {
namespace {

using TBreaks = std::vector<std::pair<std::int32_t, std::int32_t>>;

// Checks where the control breaks paragraphs into lines, against offsets worked out from the
// headless canvas's fixed character widths. The table test loads a text, applies a setup, may make
// one edit and compares the breaks of paragraph 0. The later tests compare a control changed after
// loading with one set up before it, follow changes of width through an outside canvas and a
// resize, and look for breaks inside surrogate pairs.
struct TLayoutCase {
    const char* what;
    std::int32_t width;
    std::function<void(TKestopad&)> setup;
    std::u16string text;
    // An edit of paragraph 0 after the first layout, laid out as edits are: start, stop, text.
    std::int32_t editStart = -1, editStop = -1;
    std::u16string editText;
    TBreaks breaks;  // of paragraph 0, after the edit
    std::function<void(TKestopad&)> check;
};

// Start is included and Stop excluded, and blanks at a break belong to the line before it, so each
// pair starts where the one before stops.
TBreaks BreaksOf(TKestopad& pad, std::int32_t par) {
    TBreaks breaks;
    for (const LineInfo& line : test::LinesOf(pad, par)) breaks.emplace_back(line.Start, line.Stop);
    return breaks;
}

// The table loop calls setup without testing it, and an empty std::function would throw; check, in
// contrast, may be left empty.
const auto kNoSetup = [](TKestopad&) {};

TEST(LayoutCases, Table) {
    // The offsets follow from the widths: at 30 pixels four 'a' take 28 and a fifth would need 35.
    // Deleting 5 to 10 from "aaaa bbbbbbb cc" leaves "aaaa bb cc": "aaaa bb" takes 46 and all of
    // it 64, so at width 50 "cc" stays below and at 64 everything just fits. With -300, nine words
    // take 9 * 28 + 8 * 4 = 284 and ten would take 316, hence the break at 45.
    const std::vector<TLayoutCase> cases = {
        {"an empty paragraph has one empty line", 50, kNoSetup, u"", -1, -1, u"", {{0, 0}}},
        {"blanks ending a paragraph stay on its last line and never wrap it", 25, kNoSetup, u"abc      ", -1, -1, u"",
         {{0, 9}},
         [](TKestopad& pad) { EXPECT_EQ(test::LinesOf(pad, 0)[0].LineWidth, 21 + 6 * 4); }},
        {"a word longer than the line breaks after the last character that fits", 30, kNoSetup, u"aaaaaaaaaa", -1, -1,
         u"", {{0, 4}, {4, 8}, {8, 10}}},
        {"a character wider than the line still makes a line", 10, kNoSetup, u"\u4E2D\u4E2D", -1, -1, u"",
         {{0, 1}, {1, 2}}},
        {"a word-wrap character lets a word break after it and stays on the first line", 35,
         [](TKestopad& pad) { pad.SetWordWrapChars(u"-"); }, u"abc-def", -1, -1, u"", {{0, 4}, {4, 7}}},
        {"without word-wrap characters the same word breaks inside", 35, kNoSetup, u"abc-def", -1, -1, u"",
         {{0, 5}, {5, 7}},
         [](TKestopad& pad) { EXPECT_EQ(test::LinesOf(pad, 0)[0].JustifyStart, 5); }},  // a break inside a word
        {"a positive column wrap counts characters", 500, [](TKestopad& pad) { pad.SetColumnWrap(10); },
         u"aaaa bbbb cccc", -1, -1, u"", {{0, 10}, {10, 14}}},
        {"format codes count as columns", 500,
         [](TKestopad& pad) {
             // The text has 9 visible characters and would fit 10 columns; its two codes make it
             // 11, so it wraps.
             pad.SetStaticFormat(true);
             pad.SetColumnWrap(10);
         },
         u"\x02" u"aaaa\x02 bbbb", -1, -1, u"", {{0, 7}, {7, 11}}},
        {"a negative column wrap is a pixel width whatever the window", 100,
         [](TKestopad& pad) { pad.SetColumnWrap(-300); },
         u"aaaa aaaa aaaa aaaa aaaa aaaa aaaa aaaa aaaa aaaa aaaa aaaa", -1, -1, u"", {{0, 45}, {45, 59}}},
        {"centred text wraps at the window even without word wrap", 50,
         [](TKestopad& pad) {
             pad.SetWordWrap(false);
             pad.SetAlignment(taCenter);
         },
         u"aaaa bbbb cccc", -1, -1, u"", {{0, 5}, {5, 10}, {10, 14}}},
        {"left-aligned text without word wrap never wraps", 50, [](TKestopad& pad) { pad.SetWordWrap(false); },
         u"aaaa bbbb cccc", -1, -1, u"", {{0, 14}}},
        {"a paragraph marked not to wrap never wraps", 50,
         [](TKestopad& pad) {
             pad.IParList().ParPtr(0)->ParState.Include(kppNoWrap);
             // The flag is set directly on the stored paragraph, past the control's setters, so
             // the new layout has to be asked for.
             pad.ReformatAll();
         },
         u"aaaa bbbb cccc", -1, -1, u"", {{0, 14}}},
        {"a blank typed at the start of a continuation line goes to the line before", 50, kNoSetup, u"aaaa bbbb cccc",
         5, 5, u" ", {{0, 6}, {6, 11}, {11, 15}}},
        {"a first word that fits the line above after a deletion moves up", 50, kNoSetup, u"aaaa bbbbbbb cc", 5, 10,
         u"", {{0, 8}, {8, 10}}},
        {"after a deletion the shortened first word and the next one both move up", 64, kNoSetup,
         u"aaaa bbbbbbb cc", 5, 10, u"", {{0, 10}}},
        {"a deletion in a word broken over lines lets what is left join the line before it", 60, kNoSetup,
         u" \u4E2D\u4E2D\u4E2D\u4E2D\u4E2D\u4E2D\u4E2D\u4E2D\u4E2D\u4E2D", 5, 11, u"", {{0, 5}}},
        {"blanks before a tab are not stretched on a justified line; the last line is aligned", 80,
         [](TKestopad& pad) {
             pad.SetJustified(true);
             pad.SetAlignment(taRightJustify);
         },
         u"a b\tcc dd ee ff", -1, -1, u"", {{0, 10}, {10, 15}},
         [](TKestopad& pad) {
             const LineInfo first = test::LinesOf(pad, 0)[0];
             // Offset 3 is the tab. Only blanks behind it are stretched, which leaves the one
             // between "cc" and "dd".
             EXPECT_EQ(first.JustifyStart, 3);
             EXPECT_EQ(first.Spaces, 1);
             // 'a', blank and 'b' take 18, the tab goes on to 32, and "cc dd" adds 32. The blank
             // at the break is not counted.
             EXPECT_EQ(first.LineWidth, 64);
             TKestoNavigator nav(&pad);
             nav.SetPos(2);  // 'b', before the tab
             EXPECT_EQ(nav.DisplayX(), 11);
             nav.SetPos(7);  // 'd', after the stretched blank
             // Without stretching 'd' would be at 50; the single blank takes the whole 80 - 64 =
             // 16 pixels left over, giving 66.
             EXPECT_EQ(nav.DisplayX(), 50 + (80 - 64));
             nav.SetPos(10);  // the last line, "ee ff", right-aligned
             EXPECT_EQ(nav.DisplayX(), 80 - 32);
         }},
        {"the line height shrinks so that all lines fit 32 bits", 50,
         [](TKestopad& pad) { pad.Font().SetHeight(-40000); }, std::u16string(70000, u'\n'), -1, -1, u"", {{0, 0}},
         [](TKestopad& pad) {
             EXPECT_EQ(pad.LineCount(), 70001);
             // Multiplied in 64 bits, as the product could overflow in the check itself.
             EXPECT_LE(std::int64_t{pad.LineCount()} * pad.LineHeight(), INT32_MAX);
             // The largest height that fits: 70001 lines of 30677 stay within the limit, and one
             // pixel more would pass it.
             EXPECT_EQ(pad.LineHeight(), INT32_MAX / 70001);
             pad.SetLineHeight(65535);
             EXPECT_LE(std::int64_t{pad.LineCount()} * pad.LineHeight(), INT32_MAX);
         }},
    };
    for (const TLayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto pad = test::MakePad(c.width);
        pad->Font().SetSize(10);
        // Loaded before the setup, so a setting has to lay out text that is already there.
        test::LoadText(*pad, c.text);
        c.setup(*pad);
        if (c.editStart >= 0) {
            test::ReplaceText(*pad, c.editStart, c.editStop, c.editText);
            // Completes the edit, so that the breaks compared below are those of the changed text.
            pad->UpdateAfterChange();
        }
        EXPECT_EQ(BreaksOf(*pad, 0), c.breaks);
        EXPECT_STORE_OK(pad->IParList());
        if (c.check) c.check(*pad);
    }
}

// Each setting that changes how wide lines are lays the text out again, with word wrap and
// without it (where centred and right-aligned text still wraps at the window, and tabs and the
// alternate font still change widths): afterwards every line, and the widest one that sets the
// horizontal range, is what a control given the setting before the text has.
TEST(LayoutCases, EverySettingThatChangesLineWidthsLaysOutAgain) {
    struct TSetting {
        const char* what;
        std::function<void(TKestopad&)> apply;
    };
    // The starting values in the names are those that make gives the pad. A new entry must differ
    // from them, or it would change nothing.
    const std::vector<TSetting> settings = {
        {"left margin 8 to 60", [](TKestopad& pad) { pad.SetLeftMargin(60); }},
        {"right margin 8 to 60", [](TKestopad& pad) { pad.SetRightMargin(60); }},
        {"tab stops 2 to 8", [](TKestopad& pad) { pad.SetTabStops(8); }},
        {"column wrap 10", [](TKestopad& pad) { pad.SetColumnWrap(10); }},
        {"wrapping after hyphens", [](TKestopad& pad) { pad.SetWordWrapChars(u"-"); }},
        {"a bigger alternate font", [](TKestopad& pad) { pad.AltFont().SetSize(20); }},
    };
    struct TMode {
        const char* what;
        bool wrap;
        TAlignment alignment;
    };
    const TMode modes[] = {{"word wrap", true, taLeftJustify},
                           {"no wrap", false, taLeftJustify},
                           {"no wrap, centred", false, taCenter},
                           {"no wrap, right-aligned", false, taRightJustify}};
    // Static format code 4 switches to the alternate font and back.
    const std::u16string text =
        u"aaaa bbbb cccc dddd eeee ffff aaaa bbbb cccc\r\n\ta\tb\tc\td\te\r\nab\u0004cdef cd\u0004ef\r\n"
        u"abcdefab-cdefabcd-efabcdef-abcdefab-cdefabcd";
    const auto make = [&](const TMode& mode) {
        auto pad = test::MakePad(200, 200, 8);
        pad->Font().SetSize(10);
        // Needed for code 4 in the text to switch fonts, without which the setting for the
        // alternate font would have nothing to act on.
        pad->SetStaticFormat(true);
        pad->SetTabStops(2);
        pad->SetWordWrap(mode.wrap);
        pad->SetAlignment(mode.alignment);
        return pad;
    };
    for (const TMode& mode : modes) {
        for (const TSetting& setting : settings) {
            SCOPED_TRACE(std::string(mode.what) + ", " + setting.what);
            auto pad = make(mode);
            test::LoadText(*pad, text);
            setting.apply(*pad);
            auto fresh = make(mode);
            // The reverse order of the first pad: this one has the setting before any text is
            // there, so its layout serves as the reference.
            setting.apply(*fresh);
            test::LoadText(*fresh, text);
            EXPECT_EQ(pad->LineCount(), fresh->LineCount());
            for (std::int32_t p = 0; p < pad->ParagraphCount(); ++p) EXPECT_EQ(test::LinesOf(*pad, p), test::LinesOf(*fresh, p)) << p;
            // A maximum kept from the old layout would leave the horizontal range wrong even with
            // every line right.
            EXPECT_EQ(pad->fMaxLineWidth, fresh->fMaxLineWidth);
            EXPECT_STORE_OK(pad->IParList());
        }
    }
}

// The layout follows the window's width, or an outside canvas's page width while one is set.
TEST(LayoutCases, OutsideCanvasAndResizing) {
    auto pad = test::MakePad(500);
    pad->Font().SetSize(10);
    test::LoadText(*pad, u"aaaa bbbb cccc dddd");
    EXPECT_EQ(BreaksOf(*pad, 0), (TBreaks{{0, 19}}));

    THeadlessCanvas page;
    // "aaaa bbbb" takes 60 of the 70 pixels and a third word would need 92, so two words go on a
    // line.
    pad->FormatText(&page, 70);
    EXPECT_EQ(BreaksOf(*pad, 0), (TBreaks{{0, 10}, {10, 19}}));
    // Gives the layout back to the window's width, before the page, declared after the pad, is
    // destroyed.
    pad->FormatText(nullptr, 0);
    EXPECT_EQ(BreaksOf(*pad, 0), (TBreaks{{0, 19}}));

    // Two words need 60 pixels, so at 40 each stands alone. Resizing by itself must bring this
    // about.
    pad->SetBounds(0, 0, 40, 200);
    EXPECT_EQ(BreaksOf(*pad, 0), (TBreaks{{0, 5}, {5, 10}, {10, 15}, {15, 19}}));
    EXPECT_STORE_OK(pad->IParList());
}

// A word too long for a line is broken between characters, never between the two halves of
// a character beyond U+FFFF.
TEST(LayoutCases, LongWordsBreakBetweenWholeCharacters) {
    for (const std::int32_t width : {30, 45, 60, 101}) {
        auto pad = test::MakePad(width);
        // The single 'a' in front shifts the pairs to odd offsets: they start at 1, 3, 5 and so
        // on, so an even line start would lie inside one.
        std::u16string word = u"a";
        for (int i = 0; i < 20; ++i) word += u"\U0001F600";
        test::LoadText(*pad, word);
        const std::vector<LineInfo> lines = test::LinesOf(*pad, 0);
        // Makes sure there are breaks to look at. The first line starts at 0 and is left out of
        // the loop.
        ASSERT_GT(lines.size(), 2u) << width;
        for (std::size_t i = 1; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].Start % 2, 1) << "line " << i << " starts inside a pair at width " << width;
    }
}

}  // namespace
}  // namespace kesto
