// Styling commands: static code pairs against a model that applies the codes, fixed dynamic
// attributes laid and taken away, and text with attributes copied out and put back.
#include <gtest/gtest.h>

#include <random>

#include "platform/Utf16.h"
#include "support/PadFixture.h"
#include "support/StoreInvariants.h"
#include "textstore/StyleCodes.h"

namespace kesto {
namespace {

std::unique_ptr<TKestopad> StyledPad(const std::u16string& text) {
    auto pad = test::MakePad(400);
    pad->SetStaticFormat(true);
    test::LoadText(*pad, text);
    return pad;
}

// The static style before every position: each code toggles its style from there on, across
// paragraph ends.
std::vector<TFontStyles> ModelStyles(const std::u16string& text) {
    std::vector<TFontStyles> styles;
    TFontStyles style;
    for (const char16_t c : text) {
        styles.push_back(style);
        ToggleStyleCode(style, c);
    }
    styles.push_back(style);
    return styles;
}

TEST(Styling, StaticCommandsWrapTheSelectionInAPairOfCodes) {
    struct TCommand {
        void (TKestopad::*Run)();
        char16_t Code;
    };
    const TCommand commands[] = {{&TKestopad::SetBold, 2}, {&TKestopad::SetItalic, 1}, {&TKestopad::SetUnderline, 21},
                                 {&TKestopad::SetHighlight, 3}, {&TKestopad::SetAltFont, 4}};
    const std::u16string texts[] = {u"plain text\r\nand more", u"a\x02" u"bold\x02 b\r\nc\x01it\r\nalic\x01 d", u"\x03x\x15y\r\n\x15\x03z"};
    for (const std::u16string& text : texts) {
        const auto n = static_cast<std::int32_t>(text.size());
        for (const TCommand& command : commands) {
            for (const auto& [from, to] : {std::pair{0, n}, std::pair{2, 9}, std::pair{9, 2}, std::pair{n - 3, 4}, std::pair{5, 5}}) {
                SCOPED_TRACE(ToUtf8(text) + " code " + std::to_string(command.Code) + " " + std::to_string(from) + ".." + std::to_string(to));
                auto pad = StyledPad(text);
                pad->SetSelStart(from);
                pad->SetSelLength(to - from);
                const std::int32_t start = pad->SelStart() + std::min(0, pad->SelLength());
                const std::int32_t stop = start + std::abs(pad->SelLength());
                ((*pad).*command.Run)();
                const std::u16string code(1, command.Code);
                const std::u16string expected = text.substr(0, static_cast<std::size_t>(start)) + code +
                                                text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(stop - start)) +
                                                code + text.substr(static_cast<std::size_t>(stop));
                // A pair that meets a code of its kind may cancel out with it; what shows is the
                // same either way: every character in the style the codes give it.
                const std::u16string actual = pad->Text();
                ASSERT_EQ(ToUtf8(StripFormatCodes(actual)), ToUtf8(StripFormatCodes(expected)));
                const std::vector<TFontStyles> model = ModelStyles(expected);
                std::vector<std::uint64_t> shown, wanted;
                TKestoNavigator nav(pad.get());
                for (std::size_t i = 0; i < actual.size(); ++i) {
                    if (IsFormatCode(actual[i])) continue;
                    nav.SetPos(static_cast<std::int32_t>(i));
                    shown.push_back(nav.Style().Bits());
                }
                for (std::size_t i = 0; i < expected.size(); ++i)
                    if (!IsFormatCode(expected[i])) wanted.push_back(model[i].Bits());
                EXPECT_EQ(shown, wanted);
                if (actual != expected) continue;
                // The new text selected, the caret at the end it was at; an empty pair keeps the
                // caret between its codes.
                if (from == to) {
                    EXPECT_EQ(pad->SelStart(), start + 1);
                    EXPECT_EQ(pad->SelLength(), 0);
                } else {
                    EXPECT_EQ(pad->SelStart(), from < to ? start : stop + 2);
                    EXPECT_EQ(pad->SelLength(), from < to ? stop - start + 2 : start - stop - 2);
                }
                EXPECT_NO_THROW(pad->CheckIntegrity());
            }
        }
    }
    // Nothing without static formatting.
    auto pad = test::MakePad(400);
    test::LoadText(*pad, u"abc");
    pad->SelectAll();
    pad->SetItalic();
    EXPECT_EQ(ToUtf8(pad->Text()), "abc");
}

using test::Looks;
using test::TLook;

TEST(Styling, FixedAttributesAreLaidAndTakenAway) {
    auto pad = test::MakePad(400);
    test::LoadText(*pad, u"0123456789abcdef");
    pad->SetDynStyle(10, 5, {fsBold}, false, 7, -21, clRed, clBlue, false);
    test::TDynamicAttributes a = test::DynamicAttributes(*pad, 0);
    ASSERT_EQ(a.records.size(), 2u);
    EXPECT_EQ(a.records[0].DynOffset, 5);
    EXPECT_EQ(a.records[0].DynStyle, kDynActive | 1);
    EXPECT_EQ(a.records[0].Level, -1);
    EXPECT_EQ(a.records[0].Context, 7);
    EXPECT_EQ(a.records[1].DynOffset, 10);
    EXPECT_FALSE(a.records[1].IsActive());

    // Typing inside extends it; clearing it brings back what was before.
    pad->SetSelStart(7);
    pad->SetSelText(u"xy");
    std::vector<TLook> looks = Looks(*pad, 0, pad->CharCount());
    for (std::int32_t i = 0; i < pad->CharCount(); ++i) EXPECT_EQ(looks[static_cast<std::size_t>(i)].Active, i >= 5 && i < 12) << i;
    pad->ClearStyle(8);
    EXPECT_EQ(test::DynamicAttributes(*pad, 0).records.size(), 0u);

    // A range to the text end has no closing record; clearing it takes it all.
    pad->SetDynStyle(3, pad->CharCount(), {fsItalic}, false, 0, 0, clNone, clNone, false);
    EXPECT_EQ(test::DynamicAttributes(*pad, 0).records.size(), 1u);
    pad->ClearStyle(pad->CharCount() - 1);
    EXPECT_EQ(test::DynamicAttributes(*pad, 0).records.size(), 0u);

    // Across paragraphs: the inner ones share the attribute; clearing a range inside restores
    // the look after it.
    test::LoadText(*pad, u"aaaa\r\nbbbb\r\ncccc\r\ndddd\r\neeee");
    pad->SetDynStyle(14, 27, {fsUnderline}, false, 1, 0, clNone, clGreen, false);
    EXPECT_TRUE(test::DynamicAttributes(*pad, 3).start.IsActive());
    EXPECT_EQ(ParGetStartDyn(pad->IParList().ParPtr(3)), ParGetStartDyn(pad->IParList().ParPtr(4)));
    const std::vector<TLook> before = Looks(*pad, 0, pad->CharCount());
    pad->ClearStyleRange(13, 15);
    const std::vector<TLook> after = Looks(*pad, 0, pad->CharCount());
    const TLook none{false, 0, 0, 0, 0, 0};
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], i >= 13 && i < 15 ? none : before[i]) << i;
    EXPECT_NO_THROW(pad->CheckIntegrity());

    // An end between a CR and its LF takes the whole break: no record stands past a paragraph.
    test::LoadText(*pad, u"\r\n\x01\r\nz");
    pad->SetDynStyle(2, 4, {fsBold}, false, 0, 0, clNone, clNone, false);
    EXPECT_STORE_OK(pad->IParList());
    EXPECT_EQ(test::DynamicAttributes(*pad, 1).records.size(), 1u);
    EXPECT_TRUE(test::DynamicAttributes(*pad, 2).records.front().DynOffset == 0 && !test::DynamicAttributes(*pad, 2).records.front().IsActive());
    pad->SetDynStyle(4, 1, {fsItalic}, false, 0, 0, clNone, clNone, false);
    EXPECT_STORE_OK(pad->IParList());
}

TEST(Styling, ClearingAFoldedSectionShowsItsTextAgain) {
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "ClearStyle" : "ClearStyleRange");
        auto pad = test::MakePad(400);
        pad->SetWordWrap(false);  // sections fold only in unwrapped text
        test::LoadText(*pad, u"head\r\nbody one\r\nbody two\r\ntail");
        pad->SetDynStyle(2, 26, {fsBold}, false, 0, 0, clNone, clNone, true);
        pad->SetSelStart(3);
        ASSERT_TRUE(pad->CollapseSel());
        ASSERT_LT(pad->VisibleLineCount(), 4);
        if (whole)
            pad->ClearStyle(3);
        else
            pad->ClearStyleRange(0, pad->CharCount());
        EXPECT_EQ(pad->VisibleLineCount(), 4);
        EXPECT_EQ(test::DynamicAttributes(*pad, 0).records.size(), 0u);
        EXPECT_NO_THROW(pad->CheckIntegrity());
    }
}

std::unique_ptr<TKestopad> HighlightedPad() {
    auto pad = test::MakePad(400);
    pad->SetStaticFormat(true);
    test::UsePascalHighlighting(*pad);
    test::LoadText(*pad, u"procedure P; { a comment\r\nover lines } begin\r\n  if x then \x02y\x02 := 'str'; // end\r\n"
                         u"end;\r\nvar q: integer;\r\n(* more *) begin end.");
    pad->SetDynStyle(30, 52, {fsBold, fsAltFont}, true, 3, -21, clYellow, clNone, false);
    return pad;
}

TEST(Styling, TextWithAttributesRoundTrips) {
    auto from = HighlightedPad();
    std::mt19937 random(1221);
    for (int round = 0; round < 60; ++round) {
        const auto a = static_cast<std::int32_t>(random() % (from->CharCount() + 1));
        const auto b = static_cast<std::int32_t>(random() % (from->CharCount() + 1));
        std::int32_t start = std::min(a, b), stop = std::max(a, b);
        SCOPED_TRACE(std::to_string(start) + ".." + std::to_string(stop));
        const std::u16string d = from->DynText(b, a);
        if (start == stop) {
            EXPECT_TRUE(d.empty());
            continue;
        }
        // An end between a CR and its LF takes the whole break.
        const auto betweenCrLf = [&](std::int32_t pos) { return from->GetTextPart(pos - 1, pos + 1) == u"\r\n"; };
        if (betweenCrLf(start)) --start;
        if (betweenCrLf(stop)) ++stop;
        const std::u16string text = from->GetTextPart(start, stop);
        // Into another control, without highlighting of its own, over a range of its text.
        auto to = test::MakePad(400);
        to->SetStaticFormat(true);
        test::LoadText(*to, u"head\r\ntail");
        to->SetDynStyle(2, 8, {fsItalic}, false, 9, 0, clNone, clNone, false);
        const std::vector<TLook> tailBefore = Looks(*to, 3, to->CharCount());
        to->SetDynText(3, 3, d);
        EXPECT_EQ(ToUtf8(to->GetTextPart(3, 3 + stop - start)), ToUtf8(text));
        EXPECT_EQ(Looks(*to, 3, 3 + stop - start), Looks(*from, start, stop));
        EXPECT_EQ(Looks(*to, 3 + stop - start, to->CharCount()), tailBefore);
        EXPECT_NO_THROW(to->CheckIntegrity());
        to->Undo();
        EXPECT_EQ(ToUtf8(to->Text()), "head\r\ntail");
    }
    // Without records inside: one slot and 66 units before the text.
    auto plain = test::MakePad(400);
    test::LoadText(*plain, u"abcdef");
    EXPECT_EQ(plain->DynText(1, 4).size(), 66u + 3u);
    // Beyond the text the range is what there is.
    EXPECT_EQ(plain->DynText(4, 1000), plain->DynText(4, 6));
}

// A range put back over itself keeps the look of the whole text: the range's own attributes
// (parsed ones come back fixed), and after it what the text had there, also where the range
// ends inside a section or keyword or starts at one, and when it is put back twice.
TEST(Styling, ARangePutBackOverItselfKeepsTheLook) {
    struct TCase {
        const char* what;
        std::u16string text;
        std::int32_t start, stop;
        std::int32_t boldTo = 0;  // a fixed bold style from the start up to here
    };
    const std::vector<TCase> cases = {
        {"ending inside a section", u"x { abc } begin end", 0, 6},
        {"a section's first character", u"x { abc } begin end", 2, 3},
        {"ending inside a section over paragraphs", u"x { ab\r\ncd } begin\r\nend", 0, 6},
        {"ending inside a keyword", u"x begin end", 0, 4},
        {"from inside a section past its end", u"x { abc } begin end", 5, 12},
        {"fixed text ending where a section opens", u"x { abc } begin end", 0, 2, 2},
        {"ending where a string opens again", u"x 'ab''cd''ef' y", 3, 6},
        {"ending where a string opens again, twice", u"x 'ab''cd''ef' y", 3, 10},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto pad = test::MakePad(400);
        test::UsePascalHighlighting(*pad);
        test::LoadText(*pad, c.text);
        if (c.boldTo > 0) pad->SetDynStyle(0, c.boldTo, {fsBold}, false, 0, 0, clNone, clNone, false);
        const std::vector<TLook> before = Looks(*pad, 0, pad->CharCount());
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            pad->SetDynText(c.start, c.stop, pad->DynText(c.start, c.stop));
            EXPECT_EQ(ToUtf8(pad->Text()), ToUtf8(c.text));
            EXPECT_EQ(Looks(*pad, 0, pad->CharCount()), before);
            EXPECT_NO_THROW(pad->CheckIntegrity());
        }
    }
    // Fixed text put in over a section's start leaves the section going on after it from a
    // record that opens no key; put in over its stop, a key just after it opens from the fixed
    // text. Put back over itself, that text still ends where the section goes on or the key opens.
    const TCase overFixed[] = {
        {"fixed text over a section's start", u"x { abc } begin end", 0, 6},
        {"fixed text over a section's stop, a key after it", u"{ a }\r\n's'", 4, 7},
    };
    for (const TCase& c : overFixed) {
        SCOPED_TRACE(c.what);
        auto fixed = test::MakePad(400);
        test::LoadText(*fixed, u"fixed!");
        fixed->SetDynStyle(0, 6, {fsBold}, false, 4, 0, clNone, clNone, false);
        auto pad = test::MakePad(400);
        test::UsePascalHighlighting(*pad);
        test::LoadText(*pad, c.text);
        pad->SetDynText(c.start, c.stop, fixed->DynText(0, 6));
        const std::vector<TLook> before = Looks(*pad, 0, pad->CharCount());
        pad->SetDynText(c.start, c.start + 6, pad->DynText(c.start, c.start + 6));
        EXPECT_EQ(Looks(*pad, 0, pad->CharCount()), before);
        EXPECT_NO_THROW(pad->CheckIntegrity());
    }
    // Anywhere in a highlighted text with a fixed style of its own.
    std::mt19937 random(1912);
    for (int round = 0; round < 200; ++round) {
        auto pad = HighlightedPad();
        const std::vector<TLook> before = Looks(*pad, 0, pad->CharCount());
        const auto a = static_cast<std::int32_t>(random() % (pad->CharCount() + 1));
        const auto b = static_cast<std::int32_t>(random() % (pad->CharCount() + 1));
        SCOPED_TRACE(std::to_string(a) + ".." + std::to_string(b));
        pad->SetDynText(std::min(a, b), std::max(a, b), pad->DynText(a, b));
        EXPECT_EQ(Looks(*pad, 0, pad->CharCount()), before);
        EXPECT_NO_THROW(pad->CheckIntegrity());
    }
}

TEST(Styling, ImportedAttributesAreFixedOnesAndNothingMore) {
    auto from = test::MakePad(400);
    test::LoadText(*from, u"abcdef");
    from->SetDynStyle(1, 3, {fsBold}, false, 5, 0, clNone, clNone, false);
    std::u16string d = from->DynText(0, 6);
    // Slot 1 (the bold record) made to claim fold state, keyword data and content dependence.
    auto* bytes = reinterpret_cast<unsigned char*>(d.data()) + 8 + 124;
    bytes[4] |= kDynContentDependent;  // DynStyle
    bytes[5] = 3;                      // Level
    bytes[6] = 4;                      // CollpsLevel
    bytes[7] = 3;                      // CollpsState: collapsible, collapsed
    bytes[22] = 7;                     // KeyIndex[0]
    bytes[54] = 2;                     // StartKlen
    auto to = test::MakePad(400);
    to->SetDynText(0, 0, d);
    const test::TDynamicAttributes a = test::DynamicAttributes(*to, 0);
    ASSERT_EQ(a.records.size(), 2u);
    const DynInfoRec& r = a.records[0];
    EXPECT_EQ(r.DynOffset, 1);
    EXPECT_EQ(r.DynStyle, kDynActive | 1);
    EXPECT_EQ(r.Level, -1);
    EXPECT_EQ(r.CollpsLevel, 0);
    EXPECT_TRUE(r.CollpsState.Empty());
    EXPECT_EQ(r.KeyIndex[0], 0);
    EXPECT_EQ(r.Klen(), 0u);
    EXPECT_EQ(r.Context, 5);
}

// Text with attributes written by hand: each slot a record and its position in the text.
std::u16string WithAttributes(const std::vector<std::pair<DynInfoRec, std::int32_t>>& slots, const std::u16string& text) {
    std::u16string d(4 + 62 * slots.size(), u'\0');
    auto* bytes = reinterpret_cast<unsigned char*>(d.data());
    const auto putInt32 = [&](std::size_t at, std::int32_t v) {
        for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(static_cast<std::uint32_t>(v) >> (8 * i));
    };
    putInt32(0, static_cast<std::int32_t>(slots.size()));
    for (std::size_t k = 0; k < slots.size(); ++k) {
        const TDynInfoImage image = WriteDynInfoImage(slots[k].first);
        std::copy(image.begin(), image.end(), bytes + 8 + 124 * k);
        putInt32(8 + 124 * k + 116, slots[k].second);
    }
    return d + text;
}

DynInfoRec FixedBold() {
    DynInfoRec rec;
    rec.DynStyle = kDynActive | 1;
    rec.Level = -1;
    return rec;
}

// Text put back without an attribute is parsed like typed text, also inside a fixed style,
// where typing takes the style on and asks for no parse, and where fixed text follows it.
TEST(Styling, TextPutBackWithoutAttributesIsParsed) {
    auto comment = test::MakePad(400);
    test::UsePascalHighlighting(*comment);
    test::LoadText(*comment, u"{x}");
    for (const bool inFixed : {false, true}) {
        SCOPED_TRACE(inFixed ? "inside a fixed style" : "in plain text");
        auto pad = test::MakePad(400);
        test::UsePascalHighlighting(*pad);
        test::LoadText(*pad, u"abcdef");
        if (inFixed) pad->SetDynStyle(0, 6, {fsBold}, false, 0, 0, clNone, clNone, false);
        pad->SetDynText(2, 2, WithAttributes({{NullDyn, 0}, {FixedBold(), 5}}, u"{x}\r\nbold"));
        EXPECT_EQ(Looks(*pad, 2, 5), Looks(*comment, 0, 3));
        EXPECT_NO_THROW(pad->CheckIntegrity());
    }
}

// Records stay inside their paragraphs whatever the import's ends and breaks: an empty range
// between a CR and its LF puts the text before the CR, every form of break in the text becomes
// a CR LF with the attributes after it where they belong, an attribute between the two units
// of a break starts with the break, and of slots at one place the last one holds.
TEST(Styling, ImportsNextToBreaksStayInTheirParagraphs) {
    const auto expectSound = [](TKestopad& pad, const std::string& what) {
        EXPECT_NO_THROW(pad.CheckIntegrity()) << what;
        EXPECT_STORE_OK(pad.IParList()) << what;
    };
    {
        auto pad = test::MakePad(400);
        test::LoadText(*pad, u"ab\r\ncd");
        EXPECT_TRUE(pad->DynText(3, 3).empty());
        pad->SetDynText(3, 3, WithAttributes({{FixedBold(), 0}}, u"XY"));
        EXPECT_EQ(ToUtf8(pad->Text()), "abXY\r\ncd");
        const std::vector<TLook> looks = Looks(*pad, 0, pad->CharCount());
        for (std::size_t i = 0; i < looks.size(); ++i) EXPECT_EQ(looks[i].Active, i == 2 || i == 3) << i;
        expectSound(*pad, "between CR and LF");
    }
    struct TCase {
        const char* what;
        std::u16string text;
        std::int32_t boldAt;  // in the text as given
        std::int32_t storedBoldFrom;
    };
    const TCase cases[] = {
        {"after a lone LF", u"a\nbc", 2, 3},
        {"after a lone CR", u"a\rbc", 2, 3},
        {"after LF CR", u"a\n\rbc", 3, 3},
        {"after CR LF", u"a\r\nbc", 3, 3},
        {"between CR and LF", u"a\r\nbc", 2, 1},
        {"after CR LF and a lone LF", u"a\r\n\nbc", 4, 5},
    };
    for (const TCase& c : cases) {
        const std::string what = c.what;
        auto pad = test::MakePad(400);
        test::LoadText(*pad, u"[]");
        pad->SetDynText(1, 1, WithAttributes({{NullDyn, 0}, {FixedBold(), c.boldAt}}, c.text));
        expectSound(*pad, what);
        // The new text, without the brackets around it.
        const std::vector<TLook> looks = Looks(*pad, 1, pad->CharCount() - 1);
        for (std::size_t i = 0; i < looks.size(); ++i)
            EXPECT_EQ(looks[i].Active, static_cast<std::int32_t>(i) >= c.storedBoldFrom) << what << " at " << i;
        pad->Undo();
        EXPECT_EQ(ToUtf8(pad->Text()), "[]") << what;
        expectSound(*pad, what + ", undone");
    }
    {
        // Bold laid over nothing, then plain: the text takes the comment it stands in.
        auto pad = test::MakePad(400);
        test::UsePascalHighlighting(*pad);
        test::LoadText(*pad, u"// ab\r\n// cd");
        pad->SetDynText(4, 10, WithAttributes({{FixedBold(), 0}, {NullDyn, 0}}, u"N"));
        const std::vector<TLook> looks = Looks(*pad, 0, pad->CharCount());
        EXPECT_EQ(looks, std::vector<TLook>(looks.size(), looks[0]));
        pad->SetDynText(4, 5, pad->DynText(4, 5));
        EXPECT_EQ(Looks(*pad, 0, pad->CharCount()), looks);
        expectSound(*pad, "slots at one place");
    }
}

TEST(Styling, DamagedTextWithAttributesIsRefused) {
    auto from = HighlightedPad();
    const std::u16string good = from->DynText(5, 60);
    std::mt19937 random(2112);
    for (int round = 0; round < 400; ++round) {
        std::u16string d;
        switch (round % 3) {
            case 0:  // random units
                d.resize(random() % 300);
                for (char16_t& c : d) c = static_cast<char16_t>(random());
                if (d.size() >= 2 && round % 2 == 0) d[0] = static_cast<char16_t>(random() % 6), d[1] = 0;
                break;
            case 1:  // cut short
                d = good.substr(0, random() % good.size());
                break;
            default:  // a few units changed
                d = good;
                for (int k = 0; k < 3; ++k) d[random() % d.size()] = static_cast<char16_t>(random());
                break;
        }
        auto to = test::MakePad(400);
        test::LoadText(*to, u"some text\r\nto replace");
        try {
            to->SetDynText(2, 12, d);
        } catch (const EKestopadError& e) {
            EXPECT_EQ(ToUtf8(to->Text()), "some text\r\nto replace") << e.what();
            EXPECT_TRUE(std::string(e.what()).starts_with("Text with attributes damaged: ")) << e.what();
        }
        ASSERT_NO_THROW(to->CheckIntegrity()) << round;
    }
}

}  // namespace
}  // namespace kesto
