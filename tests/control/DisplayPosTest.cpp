// Display coordinates of navigators against the layout, on every character of wrapped text.
#include <gtest/gtest.h>

#include <string>

#include "support/PadFixture.h"
#include "textstore/StyleCodes.h"

namespace kesto {
namespace {

struct TPlacement {
    const char* what;
    TAlignment alignment;
    bool justified;
};

// Kerning pairs, a tab, bold and plain runs, a wide character and narrow ones.
const std::u16string kText =
    u"AVATo tab\there \x02" u"bold words\x02 and \u4E2D plain ones, iiii mmmm WAVE  two  blanks and a last line";

TEST(DisplayPos, EveryCharacterIsFoundAgainAtItsDisplayX) {
    for (const TPlacement& placement : {TPlacement{"left", taLeftJustify, false}, TPlacement{"right", taRightJustify, false},
                                        TPlacement{"centred", taCenter, false}, TPlacement{"justified", taLeftJustify, true}}) {
        SCOPED_TRACE(placement.what);
        auto pad = test::MakePad(160, 200, 6);
        pad->Font().SetSize(10);
        pad->SetStaticFormat(true);
        pad->SetAlignment(placement.alignment);
        pad->SetJustified(placement.justified);
        test::LoadText(*pad, kText + u"\r\n" + kText);
        ASSERT_GT(pad->LineCount(), 6);

        TKestoNavigator nav(pad.get());
        TKestoNavigator probe(pad.get());
        const std::int32_t length = static_cast<std::int32_t>(kText.size());
        for (std::int32_t pos = 0; pos < 2 * length + 2; ++pos) {
            nav.SetPos(pos);
            if (nav.ParOffset() >= ParGetLength(nav.Par()) || IsFormatCode(nav.Text())) continue;
            const std::int32_t x = nav.DisplayX();
            const std::int32_t y = nav.DisplayY();
            const std::int32_t line = nav.VisibleLineNumber();
            // The width the walk gives the character: up to the next one on the same line.
            probe.SetPos(pos + 1);
            const bool lastOnLine = probe.VisibleLineNumber() != line || probe.ParNumber() != nav.ParNumber();
            const std::int32_t w = lastOnLine ? nav.DisplayWidth() : probe.DisplayX() - x;
            ASSERT_GE(w, 2) << "at " << pos;
            probe.SetDisplayPos(x + w / 2 - 1, y);  // left of the middle: this character
            EXPECT_EQ(probe.Pos(), pos) << "left half at " << pos;
            if (!lastOnLine) {
                probe.SetDisplayPos(x + w / 2, y);  // from the middle on: the next one
                EXPECT_EQ(probe.Pos(), pos + 1) << "right half at " << pos;
            }
        }
    }
}

TEST(DisplayPos, LinesEndWhereTheLayoutMeasuredThem) {
    auto pad = test::MakePad(160, 200, 6);
    pad->Font().SetSize(10);
    pad->SetAlignment(taRightJustify);
    test::LoadText(*pad, u"some words that wrap over a few lines at this width");
    TKestoNavigator nav(pad.get());
    for (const LineInfo& line : test::LinesOf(*pad, 0)) {
        nav.SetPos(line.Start);
        EXPECT_EQ(nav.DisplayX(), 160 - 6 - line.LineWidth);
        std::int32_t end = line.Stop;
        while (end > line.Start && nav.Par()->ParText[end - 1] == u' ') --end;
        nav.SetPos(end - 1);
        EXPECT_EQ(nav.DisplayX() + nav.DisplayWidth(), 160 - 6) << "line " << line.Start;
    }
}

}  // namespace
}  // namespace kesto
