// The gutter and the fold marks of the main window on a real X server (Xvfb with Qt's xcb
// platform), driven by real X input from xdotool: a real Pascal file's procedures folded and
// unfolded by clicks on their signs, checked on screenshots (the lines hidden, the gutter's
// numbers skipping them), and a bookmark set with Ctrl+Shift+3 and reached with Ctrl+3 after
// scrolling away, on a US and on a German keyboard layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <QApplication>
#include <QRadioButton>
#include <QWindow>

#include "app/FrmMain.h"
#include "platform/qt/QtGraphics.h"
#include "platform/qt/QtWindowView.h"
#include "support/PumpEvents.h"
#include "support/CorpusFiles.h"
#include "support/SettledShot.h"

namespace kesto {
namespace {

class FrmMainGutter : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs a real X server";
        fPrevious = SetGraphicsBackend(&fBackend);
        fWindow = std::make_unique<app::TFrmMain>();
        fWindow->findChild<QRadioButton*>("EmptyPicture")->click();  // plain white behind the text
        fWindow->move(0, 0);
        fWindow->show();
        ASSERT_TRUE(test::Pump([&] { return fWindow->windowHandle()->isExposed(); }));
    }
    void TearDown() override {
        fWindow.reset();
        SetGraphicsBackend(fPrevious);
    }

    TKestopad& Pad() { return fWindow->Kestopad1(); }
    QWidget& PadWidget() { return *QtWidgetOf(Pad()); }
    QWidget& GutterWidget() { return *QtWidgetOf(fWindow->KestoGutter1()); }
    std::int32_t LineHeight() { return Pad().LineHeightRT(); }

    // The screen, without the caret's blinking: the text and gutter side by side.
    QImage Shot(const std::string& Name) {
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        const QImage shot = test::SettledShot(*fWindow);
        std::filesystem::create_directories(KESTO_SCREENSHOTS);
        shot.save(QString::fromStdString(std::string(KESTO_SCREENSHOTS) + "/" + Name + ".png"));
        return shot;
    }
    // The strip of visible line Line in the text (past the margin) or in the gutter.
    QRect TextLine(std::int32_t Line) {
        const QPoint at = PadWidget().mapTo(fWindow.get(), QPoint(Pad().LeftMargin(), 0));
        return {at.x(), at.y() + Line * LineHeight() - Pad().TopOrigin() % LineHeight(), 500, LineHeight()};
    }
    QRect GutterLine(std::int32_t Line) {
        const QPoint at = GutterWidget().mapTo(fWindow.get(), QPoint(0, 0));
        return {at.x(), at.y() + Line * LineHeight() - Pad().TopOrigin() % LineHeight(), GutterWidget().width(), LineHeight()};
    }
    // A point of the text's client area on the screen.
    QPoint OnScreen(std::int32_t X, std::int32_t Y) { return PadWidget().mapToGlobal(QPoint(X, Y)); }
    void ClickAt(QPoint Screen) {
        // The X server takes the move before the click: both come on one connection.
        test::RunPumping(KESTO_XDOTOOL, {"mousemove", QString::number(Screen.x()), QString::number(Screen.y()), "click", "1"});
    }
    void Keys(const QString& Keys) {
        test::RunPumping(KESTO_XDOTOOL, {"windowfocus", "--sync", QString::number(fWindow->winId()), "key", Keys});
    }

    std::unique_ptr<app::TFrmMain> fWindow;

private:
    TQtBackend fBackend;
    IGraphicsBackend* fPrevious = nullptr;
};

TEST_F(FrmMainGutter, APascalFilesProceduresFoldAndUnfoldByClicksOnTheirSigns) {
    const std::string file = test::PascalSource("packages/fcl-sound/src/fpwavreader.pas");
    ASSERT_FALSE(file.empty()) << "the Free Pascal sources (fpc-source) are missing";
    fWindow->LoadFile(file);
    TKestopad& pad = Pad();
    // Each routine, from its heading to its "end;", becomes a block.
    std::int32_t first = -1, last = -1;
    for (std::int32_t p = 0, start = -1; p < pad.ParagraphCount(); ++p) {
        const std::u16string text = pad.GetParText(p);
        if (text.starts_with(u"procedure ") || text.starts_with(u"function ")) start = p;
        if (start >= 0 && text == u"end;") {
            pad.MakeCollapsibleBlock(start, p);
            if (first < 0) first = start, last = p;
            start = -1;
        }
    }
    ASSERT_GE(first, 0);
    TKestoNavigator at(&pad);
    at.SetParNumber(first);
    const std::int32_t line = 2;  // the routine's heading on the screen
    const std::int32_t top = at.VisibleLineNumber() - line;
    pad.SetTopLeft(top * LineHeight(), 0, 0);
    at.SetParNumber(last + 1);
    const std::int32_t after = at.VisibleLineNumber() - top;  // what follows the routine
    const QImage open = Shot("gutter-unfolded");
    const QImage textAfter = open.copy(TextLine(after)), numberAfter = open.copy(GutterLine(after));

    // The sign of level 1: x 0..6, rows 4..10 of the line.
    const QPoint sign = OnScreen(3, line * LineHeight() + LineHeight() / 2);
    ClickAt(sign);
    ASSERT_TRUE(test::Pump([&] { return pad.IParList().ParPtr(first + 1)->ParState.Contains(kppHidden); }));
    for (std::int32_t p = first + 1; p <= last; ++p) EXPECT_TRUE(pad.IParList().ParPtr(p)->ParState.Contains(kppHidden));
    const QImage folded = Shot("gutter-folded");
    // The line after the heading now shows what followed the routine, numbered as it was.
    EXPECT_EQ(folded.copy(TextLine(line + 1)), textAfter);
    EXPECT_EQ(folded.copy(GutterLine(line + 1)), numberAfter);
    EXPECT_NE(folded.copy(GutterLine(line + 1)), open.copy(GutterLine(line + 1)));
    // The sign is crossed: its vertical stroke at x 3.
    const QPoint cross = PadWidget().mapTo(fWindow.get(), QPoint(3, line * LineHeight() + LineHeight() / 2 - 2));
    EXPECT_EQ(folded.pixelColor(cross), QColor(Qt::black));
    EXPECT_NE(open.pixelColor(cross), QColor(Qt::black));

    ClickAt(sign);
    ASSERT_TRUE(test::Pump([&] { return !pad.IParList().ParPtr(first + 1)->ParState.Contains(kppHidden); }));
    EXPECT_EQ(Shot("gutter-unfolded-again"), open);
}

class FrmMainBookmarks : public FrmMainGutter, public testing::WithParamInterface<const char*> {};

TEST_P(FrmMainBookmarks, CtrlShift3SetsABookmarkThatCtrl3ReachesAfterScrollingAway) {
    test::RunPumping("setxkbmap", {GetParam()});
    std::u16string text;
    for (int i = 0; i < 400; ++i) text += u"line " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u"\r\n";
    TKestopad& pad = Pad();
    pad.SetText(text);
    pad.SetSelStart(pad.IParList().ParPtr(6)->StartOffset + 2);
    PadWidget().setFocus();
    Keys("ctrl+shift+3");
    ASSERT_TRUE(test::Pump([&] { return fWindow->KestoGutter1().Bookmark(3) != nullptr; })) << GetParam();
    EXPECT_EQ(fWindow->KestoGutter1().GetBookmarkFromLine(6), 3);
    // Its icon shows in the gutter on that line (the ribbon's blue).
    const QImage shot = Shot(std::string("bookmark-") + GetParam());
    const QRect strip = GutterLine(6);
    int blue = 0;
    for (int y = strip.top(); y <= strip.bottom(); ++y)
        for (int x = strip.left(); x <= strip.right(); ++x) blue += shot.pixelColor(x, y) == QColor(28, 84, 196) ? 1 : 0;
    EXPECT_GT(blue, 20);

    PadWidget().setFocus();
    Keys("ctrl+End");
    ASSERT_TRUE(test::Pump([&] { return pad.TopOrigin() > 100 * LineHeight(); }));
    Keys("ctrl+3");
    ASSERT_TRUE(test::Pump([&] { return pad.SelStart() == pad.IParList().ParPtr(6)->StartOffset + 2; })) << GetParam();
    EXPECT_LE(pad.TopOrigin(), 6 * LineHeight());
    test::RunPumping("setxkbmap", {"us"});
}

INSTANTIATE_TEST_SUITE_P(Layouts, FrmMainBookmarks, testing::Values("us", "de"));

}  // namespace
}  // namespace kesto
