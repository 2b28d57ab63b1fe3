// The layout measured with a real font through Qt, against the same greedy model.
#include <gtest/gtest.h>

#include <QFontInfo>

#include "platform/qt/QtGraphics.h"
#include "support/LayoutChecks.h"
#include "support/PadFixture.h"

namespace kesto {
namespace {

class QtLayout : public testing::Test {
protected:
    void SetUp() override { fPrevious = SetGraphicsBackend(&fBackend); }
    void TearDown() override { SetGraphicsBackend(fPrevious); }

private:
    TQtBackend fBackend;
    IGraphicsBackend* fPrevious = nullptr;
};

TEST_F(QtLayout, RandomParagraphsWrapAsTheGreedyModelWithARealFont) {
    TFont font;
    font.SetName(u"Liberation Serif");
    font.SetSize(12);
    ASSERT_EQ(QFontInfo(ToQFont(font)).family(), "Liberation Serif");  // a real font, not a fallback

    std::mt19937 rng(99);
    for (int round = 0; round < 12; ++round) {
        const std::int32_t width = std::uniform_int_distribution<std::int32_t>(40, 500)(rng);
        auto pad = test::MakePad(width);
        pad->Font().Assign(font);
        std::vector<std::u16string> pars;
        for (int p = 0; p < 6; ++p) pars.push_back(test::RandomParagraph(rng));
        test::LoadText(*pad, test::JoinParagraphs(pars));
        // The window's scroll bar and border take their room: the text wraps in what is left.
        const std::int32_t client = pad->ClientWidth();
        test::TGreedyWrapModel model(std::make_unique<TQtCanvas>(), pad->Font(), client, u"");
        test::ExpectLayoutAsModel(*pad, model, pars, "width " + std::to_string(client));
        if (HasFatalFailure()) return;
    }
}

TEST_F(QtLayout, RealGlyphsMeasureByShapeAndStyle) {
    TQtCanvas canvas;
    canvas.Font().SetName(u"Liberation Sans");
    canvas.Font().SetSize(12);
    const std::int32_t narrow = canvas.TextWidth(u"iiii");
    const std::int32_t wide = canvas.TextWidth(u"mmmm");
    EXPECT_GT(narrow, 0);
    EXPECT_GT(wide, 2 * narrow);
    canvas.Font().SetStyle(TFontStyles{fsBold});
    EXPECT_GT(canvas.TextWidth(u"mmmm"), wide);
    const TTextMetric tm = canvas.TextMetrics();
    EXPECT_EQ(tm.Height, tm.Ascent + tm.Descent);
    EXPECT_GE(tm.Height, 16);  // 12 points at 96 pixels per inch
}

}  // namespace
}  // namespace kesto
