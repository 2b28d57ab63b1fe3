// Drawing with QPainter: fills, inversion, lines, clipping and copies come out pixel for pixel
// as on the headless canvas, and text lands inside the advance the canvas measured for it.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/Utf16.h"
#include "platform/headless/HeadlessGraphics.h"
#include "platform/qt/QtGraphics.h"

namespace kesto {
namespace {

// Random drawing runs on a Qt bitmap and a headless one side by side, and the two are compared
// over their whole area after each step, so a mismatch is caught at the operation that caused it.
// The random choices are made once and applied to both canvases, which also keep their brush, pen
// and clip from step to step. Text is held to the canvas's own measurements instead: its ink, its
// filled cell, and the widths of its parts. The last tests cover clipping, a canvas without a
// target, an empty bitmap and resizing.
constexpr std::int32_t kW = 64, kH = 48;

// The first pixel that differs, or an empty string.
std::string FirstDifference(const TBitmap& a, const TBitmap& b) {
    // Only the bounds of a are walked, so both bitmaps must have the same size for an empty answer
    // to mean they are equal.
    for (std::int32_t y = 0; y < a.Height(); ++y)
        for (std::int32_t x = 0; x < a.Width(); ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y))
                return "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(a.Pixel(x, y)) +
                       " against " + std::to_string(b.Pixel(x, y));
    return {};
}

// The corner lies up to 8 pixels outside the canvas and the extents run from -2 to 30, so
// rectangles that are cut off, empty or turned inside out come up too. A left of 70 with a width
// of -2 gives a right of 68, wholly beyond the 64 columns.
TRect RandomRect(std::mt19937& rng) {
    std::uniform_int_distribution<std::int32_t> x(-8, kW + 8), y(-8, kH + 8);
    const std::int32_t l = x(rng), t = y(rng);
    return {l, t, l + std::uniform_int_distribution<std::int32_t>(-2, 30)(rng), t + std::uniform_int_distribution<std::int32_t>(-2, 30)(rng)};
}

// One random drawing operation, done alike on both canvases.
void RandomOperation(std::mt19937& rng, TCanvas& qt, TCanvas& model, const TBitmap& qtSource, const TBitmap& modelSource,
                     std::string& log) {
    static const TColor colors[] = {clRed, clNavy, clLime, clYellow, clBlack, clTeal, RGB(12, 200, 77), clBtnFace};
    const TColor color = colors[rng() % std::size(colors)];
    // Seven of the eight values have a case; 5 falls through to the default.
    switch (rng() % 8) {
        case 0: {
            const TRect r = RandomRect(rng);
            // All random values are drawn before this loop. Drawing one inside it would give the
            // two canvases different operations.
            for (TCanvas* c : {&qt, &model}) {
                c->Brush().Color = color;
                c->FillRect(r);
            }
            log += "fill;";
            break;
        }
        case 1: {
            const TRect r = RandomRect(rng);
            for (TCanvas* c : {&qt, &model}) c->InvertRect(r);
            log += "invert;";
            break;
        }
        case 2: {
            const TPenStyle style = static_cast<TPenStyle>(rng() % 6);
            const std::int32_t width = 1 + static_cast<std::int32_t>(rng() % 3);
            const TColor ink = rng() % 8 == 0 ? clNone : color;
            const TRect r = RandomRect(rng);
            // Straight lines are the common ones; every fourth goes slanted.
            const bool slanted = rng() % 4 == 0;
            // With r = {10, 5, 30, 9} the line starts at (10, 5) and ends at (30, 9) when slanted,
            // at (30, 5) when level and at (10, 9) when upright. Since r may have no extent or a
            // negative one, lines of no length and lines running backwards occur as well.
            const TPoint to = slanted ? TPoint{r.Right, r.Bottom} : rng() % 2 ? TPoint{r.Right, r.Top} : TPoint{r.Left, r.Bottom};
            for (TCanvas* c : {&qt, &model}) {
                c->Pen().SetColor(ink);
                c->Pen().SetStyle(style);
                c->Pen().SetWidth(width);
                c->MoveTo(r.Left, r.Top);
                c->LineTo(to.X, to.Y);
            }
            log += "line " + std::to_string(style) + "/" + std::to_string(width) + ";";
            break;
        }
        case 3: {
            const TRect r = RandomRect(rng);
            const bool clear = rng() % 3 == 0;
            // The clip stays in force for the operations that follow, until another one replaces
            // it or a null pointer lifts it.
            for (TCanvas* c : {&qt, &model}) c->SetClipRect(clear ? nullptr : &r);
            log += clear ? "unclip;" : "clip;";
            break;
        }
        case 4: {
            const TRect src = RandomRect(rng);
            // The cast comes before the subtraction because rng() is unsigned: 3 - 8 would wrap
            // around instead of giving -5. The target corner runs from -8 to 55 across and from -8
            // to 39 down.
            const std::int32_t x = static_cast<std::int32_t>(rng() % kW) - 8, y = static_cast<std::int32_t>(rng() % kH) - 8;
            qt.Draw(x, y, qtSource, src);
            model.Draw(x, y, modelSource, src);
            log += "draw;";
            break;
        }
        case 6: {
            const TRect r = RandomRect(rng);
            for (TCanvas* c : {&qt, &model}) c->MaskRect(r, color);
            log += "mask;";
            break;
        }
        case 7: {
            // Transparent: one colour of the source's pattern (the pattern of its first column).
            const TRect src = RandomRect(rng);
            const std::int32_t x = static_cast<std::int32_t>(rng() % kW) - 8, y = static_cast<std::int32_t>(rng() % kH) - 8;
            // The key is read from one bitmap and given to both canvases. When a round copies from
            // itself, column 0 may have been drawn over, and the key is whatever colour is there
            // by then.
            const TColor key = modelSource.Pixel(0, static_cast<std::int32_t>(rng() % kH));
            qt.DrawTransparent(x, y, qtSource, src, key);
            model.DrawTransparent(x, y, modelSource, src, key);
            log += "transparent;";
            break;
        }
        default: break;  // a pause: the state so far is compared once more
    }
}

// Paints a pattern no two neighbours share, so that a copy out of place shows.
void Pattern(TCanvas& c) {
    for (std::int32_t y = 0; y < kH; y += 4)
        for (std::int32_t x = 0; x < kW; x += 4) {
            // Red reaches 60 * 4 = 240 and green 44 * 5 = 220, so neither wraps and each of the 16
            // by 12 blocks has a colour of its own. Blue may wrap, as (60 + 44) * 3 = 312 becomes
            // 56, without making two blocks alike.
            c.Brush().Color = RGB(static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 5), static_cast<std::uint8_t>((x + y) * 3));
            c.FillRect({x, y, x + 4, y + 4});
        }
}

TEST(QtCanvas, RandomDrawingMatchesTheHeadlessCanvasPixelForPixel) {
    // The fixed seed makes a failure repeatable. The generator is shared by all rounds, so adding
    // or removing a single draw changes every operation after it.
    std::mt19937 rng(2024);
    for (int round = 0; round < 40; ++round) {
        TQtBitmap qt(kW, kH), qtSource(kW, kH);
        THeadlessBitmap model(kW, kH), modelSource(kW, kH);
        Pattern(qtSource.Canvas());
        Pattern(modelSource.Canvas());
        // Half the rounds copy from the bitmap itself, overlapping.
        const bool self = round % 2 == 1;
        std::string log;
        for (int step = 0; step < 30; ++step) {
            RandomOperation(rng, qt.Canvas(), model.Canvas(), self ? qt : qtSource, self ? static_cast<TBitmap&>(model) : modelSource, log);
            // Comparing after each step means the last entry in the log is the operation that
            // broke the match.
            const std::string diff = FirstDifference(qt, model);
            ASSERT_EQ(diff, "") << "round " << round << " after " << log;
        }
    }
}

TEST(QtCanvas, InvertingTwiceGivesTheImageBack) {
    TQtBitmap bitmap(kW, kH);
    Pattern(bitmap.Canvas());
    TQtBitmap copy(kW, kH);
    copy.Canvas().Draw(0, 0, bitmap, {0, 0, kW, kH});
    bitmap.Canvas().InvertRect({0, 0, kW, kH});
    // Checked halfway, because an InvertRect that did nothing would also give the image back.
    // Pixel (5, 9) lies in the block at (4, 8), coloured 16, 40, 36, and must turn into 239, 215,
    // 219. The mask drops the high bits that ~ sets above the three colour bytes.
    EXPECT_EQ(bitmap.Pixel(5, 9), ~copy.Pixel(5, 9) & 0xFFFFFF);
    bitmap.Canvas().InvertRect({0, 0, kW, kH});
    EXPECT_EQ(FirstDifference(bitmap, copy), "");
}

struct TTextCase {
    const char16_t* font;
    std::int32_t size;
    TFontStyles style;
    const char16_t* text;
};

// GoogleTest finds this by its name and the namespace of TTextCase, and prints the parameter with
// it. Each UTF-16 unit is narrowed to one char, so the fonts and texts of the cases have to stay
// ASCII to be readable.
void PrintTo(const TTextCase& c, std::ostream* os) {
    const std::u16string_view font(c.font), text(c.text);
    *os << std::string(font.begin(), font.end()) << " " << c.size << " \"" << std::string(text.begin(), text.end()) << "\"";
}

class QtCanvasText : public testing::TestWithParam<TTextCase> {};

// Runs are placed by their measured widths: each run's ink, and with a solid brush its cell,
// must stay inside its advance (less what the font's glyphs overhang), or neighbouring runs
// would overwrite each other.
TEST_P(QtCanvasText, InkAndCellStayInsideTheMeasuredAdvance) {
    const TTextCase& c = GetParam();
    TQtBitmap bitmap(400, 60);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Font().SetName(c.font);
    canvas.Font().SetSize(c.size);
    canvas.Font().SetStyle(c.style);
    canvas.Font().SetColor(clBlack);
    const std::int32_t x0 = 20, top = 10;
    const std::int32_t advance = canvas.TextWidth(c.text);
    const TTextMetric tm = canvas.TextMetrics();
    ASSERT_GT(advance, 0);
    const std::u16string_view text(c.text);
    const QRect glyphs = QFontMetrics(ToQFont(canvas.Font()))
                             .tightBoundingRect(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
    // QRect::right() is the last column inside the rectangle, hence the + 1 to get an exclusive
    // edge. With an advance of 80 and glyphs from -1 to 82, left is 19 and right is 20 + 83 = 103.
    const std::int32_t left = x0 + std::min(0, glyphs.left()), right = x0 + std::max(advance, glyphs.right() + 1);

    // With a clear brush only glyphs leave a mark, so any pixel that is not white counts as ink.
    canvas.Brush().Style = bsClear;
    EXPECT_EQ(canvas.TextOut(x0, top, c.text), advance);
    std::int32_t inkLeft = INT32_MAX, inkRight = INT32_MIN, inkTop = INT32_MAX, inkBottom = INT32_MIN;
    for (std::int32_t y = 0; y < bitmap.Height(); ++y)
        for (std::int32_t x = 0; x < bitmap.Width(); ++x)
            if (bitmap.Pixel(x, y) != clWhite) {
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x);
                inkTop = std::min(inkTop, y);
                inkBottom = std::max(inkBottom, y);
            }
    // This has to stop the test: with no ink the extremes keep their starting values and the
    // checks below would mean nothing.
    ASSERT_NE(inkLeft, INT32_MAX) << "no ink at all";
    EXPECT_GE(inkLeft, left);
    EXPECT_LT(inkRight, right);
    // For an advance of 80 the ink must reach past column 20 + 60 = 80.
    EXPECT_GT(inkRight, x0 + advance * 3 / 4) << "the text is drawn narrower than measured";
    EXPECT_GE(inkTop, top);
    EXPECT_LT(inkBottom, top + tm.Ascent + tm.Descent);

    // The same text on a solid brush at the baseline: the cell is filled whole, and nothing
    // around it is touched but by overhanging glyphs.
    bitmap.SetSize(400, 60);
    canvas.Brush().Style = bsSolid;
    canvas.Brush().Color = clYellow;
    canvas.TextBaseline = true;
    const std::int32_t base = 40;
    canvas.TextOut(x0, base, c.text);
    canvas.TextBaseline = false;
    // In baseline mode y names the baseline, not the top of the cell. An ascent of 12 and a
    // descent of 3 would give rows 28 to 42.
    const TRect cell{x0, base - tm.Ascent, x0 + advance, base + tm.Descent};
    for (std::int32_t y = 0; y < bitmap.Height(); ++y)
        for (std::int32_t x = 0; x < bitmap.Width(); ++x) {
            const bool rows = y >= cell.Top && y < cell.Bottom;
            const bool inside = rows && x >= cell.Left && x < cell.Right;
            const bool overhang = rows && x >= left && x < right;
            const bool white = bitmap.Pixel(x, y) == clWhite;
            // Two things fail: a white pixel within the cell, which is a gap in the fill, and a
            // coloured one beyond the columns that glyphs may reach. Overhang is allowed sideways
            // only, never above or below the cell.
            if ((inside && white) || (!overhang && !white)) {
                ADD_FAILURE() << "(" << x << ", " << y << ") is " << (white ? "white inside" : "drawn outside") << " the cell";
                return;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, QtCanvasText,
    testing::Values(TTextCase{u"Liberation Sans", 10, {}, u"Hello, world"}, TTextCase{u"Liberation Serif", 12, {fsBold}, u"AVAVAV Toast"},
                    TTextCase{u"Liberation Mono", 11, {}, u"begin x := 1; end;"},
                    TTextCase{u"Liberation Sans", 14, {fsItalic}, u"fjord gypsy"},
                    TTextCase{u"Liberation Sans", 9, {fsUnderline}, u"underlined words"}));

// The layout adds the widths of words and blanks measured apart; a line is drawn as one run.
// Both agree only when a text measures the sum of its parts.
TEST(QtCanvas, ATextMeasuresTheSumOfItsParts) {
    std::mt19937 random(7);
    const std::u16string letters = u"abcdefghijklmnopqrstuvwxyzAVWT.,;'éß";
    TQtCanvas canvas;
    for (const char16_t* name : {u"Arial", u"Times New Roman", u"Courier New"}) {
        for (const TFontStyles style : {TFontStyles{}, TFontStyles{fsBold}, TFontStyles{fsItalic}}) {
            canvas.Font().SetName(name);
            canvas.Font().SetHeight(-13);
            canvas.Font().SetStyle(style);
            for (int round = 0; round < 50; ++round) {
                std::u16string line;
                std::int32_t parts = 0;
                for (int w = 0; w < 12; ++w) {
                    std::u16string word;
                    // The limit is drawn anew at each turn, so short words are the more frequent:
                    // the first letter is certain, the second comes 7 times in 8, and a word ends
                    // at eight letters at the latest.
                    for (int k = 0; k < 1 + static_cast<int>(random() % 8); ++k) word += letters[random() % letters.size()];
                    const std::u16string blanks(1 + random() % 2, u' ');
                    parts += canvas.TextWidth(word) + canvas.TextWidth(blanks);
                    line += word + blanks;
                }
                // Rounding each part on its own would break this: a word of 20.4 and a blank of
                // 3.4 pixels measure 20 + 3 = 23 apart but 24 together. Kerning between a letter
                // and a blank would break it too.
                ASSERT_EQ(canvas.TextWidth(line), parts) << ToUtf8(name) << " style " << style.Bits() << ": " << ToUtf8(line);
            }
        }
    }
}

TEST(QtCanvas, ClippedTextLeavesEverythingOutsideTheClip) {
    TQtBitmap bitmap(200, 40);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Font().SetName(u"Liberation Sans");
    canvas.Font().SetSize(14);
    const TRect clip{30, 5, 70, 20};
    canvas.SetClipRect(&clip);
    canvas.Brush().Color = clAqua;
    // The text starts left of and above the clip. For the final count its cell must reach at least
    // 60 pixels right and 18 down from here, to the clip's far corner.
    canvas.TextOut(10, 2, u"Clipped text here");
    canvas.SetClipRect(nullptr);
    int inside = 0;
    for (std::int32_t y = 0; y < bitmap.Height(); ++y)
        for (std::int32_t x = 0; x < bitmap.Width(); ++x) {
            const bool in = x >= clip.Left && x < clip.Right && y >= clip.Top && y < clip.Bottom;
            if (!in) {
                ASSERT_EQ(bitmap.Pixel(x, y), clWhite) << x << ", " << y;
            }
            if (in && bitmap.Pixel(x, y) != clWhite) ++inside;
        }
    // The clip is 40 by 15, so 600 pixels must be coloured, by the brush or by the glyphs.
    EXPECT_EQ(inside, clip.Width() * clip.Height());  // the cell covers the whole clip
}

TEST(QtCanvas, WithoutATargetItMeasuresAndDrawsNothing) {
    TQtCanvas canvas;
    canvas.Font().SetName(u"Liberation Sans");
    const std::int32_t advance = canvas.TextWidth(u"measure me");
    EXPECT_GT(advance, 0);
    // The advance is returned even though nothing can be drawn, so a caller may place runs by it
    // with or without a target.
    EXPECT_EQ(canvas.TextOut(0, 0, u"measure me"), advance);
    canvas.FillRect({0, 0, 10, 10});
    canvas.LineTo(20, 20);

    TQtBitmap empty(0, 0);
    EXPECT_TRUE(empty.Empty());
    empty.Canvas().FillRect({0, 0, 10, 10});
    // An empty bitmap has no pixel (0, 0), so it reads as black like any position outside an
    // image.
    EXPECT_EQ(empty.Pixel(0, 0), clBlack);
}

TEST(QtCanvas, ResizingGivesAWhiteImageAndPixelsOutsideAreBlack) {
    TQtBitmap bitmap(10, 10);
    bitmap.Canvas().Brush().Color = clRed;
    bitmap.Canvas().FillRect({0, 0, 10, 10});
    EXPECT_EQ(bitmap.Pixel(3, 3), clRed);
    bitmap.SetSize(20, 5);
    // The far corner of the new size, which lay outside the old 10 by 10 image.
    EXPECT_EQ(bitmap.Pixel(19, 4), clWhite);
    EXPECT_EQ(bitmap.Pixel(20, 0), clBlack);
    EXPECT_EQ(bitmap.Pixel(-1, 0), clBlack);
    // Drawing goes on after a resize, through a painter on the new image.
    bitmap.Canvas().FillRect({0, 0, 20, 5});
    // The brush was not set again, so its red has to outlive the resize.
    EXPECT_EQ(bitmap.Pixel(19, 4), clRed);
    // The image handed out is a snapshot: later drawing does not reach into it.
    const QImage snapshot = bitmap.Image();
    bitmap.Canvas().Brush().Color = clBlue;
    bitmap.Canvas().FillRect({0, 0, 20, 5});
    // Copies of a QImage share their pixels until one is written to, so the blue fill must not go
    // into the buffer the snapshot holds.
    EXPECT_EQ(snapshot.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(bitmap.Pixel(0, 0), clBlue);
}

}  // namespace
}  // namespace kesto
