// The main window on a real X server (run under Xvfb with Qt's xcb platform): at its first
// start with the welcome text, and with a Pascal file of the corpus opened. Each screenshot is
// kept in the test's output folder, and the layout is checked on it: the menu bar, the three
// toolbar rows in order, the text, and the status panels with their widths and texts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>

#include "app/FrmMain.h"
#include "app/StatusPanels.h"
#include "platform/qt/QtGraphics.h"
#include "support/SettledShot.h"

namespace kesto {
namespace {

class FrmMainScreen : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs a real X server";
        fPrevious = SetGraphicsBackend(&fBackend);
        fWindow = std::make_unique<app::TFrmMain>();
    }
    void TearDown() override {
        fWindow.reset();
        SetGraphicsBackend(fPrevious);
    }

    void Show() {
        fWindow->move(0, 0);
        fWindow->show();
        ASSERT_TRUE(test::Pump([&] { return fWindow->windowHandle()->isExposed(); }));
        // Without the focus there is no blinking caret: the screen settles.
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    }

    // The window as the X screen shows it once it has stopped changing, kept as Name.png.
    QImage Shot(const std::string& Name) {
        const QImage last = test::SettledShot(*fWindow);
        std::filesystem::create_directories(KESTO_SCREENSHOTS);
        EXPECT_TRUE(last.save(QString::fromStdString(std::string(KESTO_SCREENSHOTS) + "/" + Name + ".png")));
        return last;
    }

    // Where a child stands in the window.
    QRect Place(const char* Name) {
        auto* child = fWindow->findChild<QWidget*>(Name);
        if (child == nullptr) {
            ADD_FAILURE() << "no " << Name;
            return {};
        }
        EXPECT_TRUE(child->isVisible()) << Name;
        return {child->mapTo(fWindow.get(), QPoint(0, 0)), child->size()};
    }

    // The menu bar, then the toolbar rows in order, then the text, then the status bar; the
    // panels have their widths, and ink exactly where they have text.
    void ExpectTheLayout(const QImage& Shot) {
        const QRect bar = {fWindow->menuBar()->mapTo(fWindow.get(), QPoint(0, 0)), fWindow->menuBar()->size()};
        const QRect row1 = Place("ToolbarRow1"), row2 = Place("ToolbarRow2"), row3 = Place("ToolbarRow3");
        const QRect text = Place("Kestopad1"), status = Place("StatusBar1");
        EXPECT_LE(bar.bottom(), row1.top());
        EXPECT_LT(row1.bottom(), row2.top());
        EXPECT_LT(row2.bottom(), row3.top());
        EXPECT_LT(row3.bottom(), text.top());
        EXPECT_LT(text.bottom(), status.top());
        EXPECT_LE(status.bottom(), fWindow->height());
        for (const QRect& row : {row1, row2, row3}) EXPECT_GT(test::Ink(Shot, row), 200) << "a row of buttons shows";
        EXPECT_GT(test::Ink(Shot, text), 2000) << "the text shows";

        const app::TStatusPanels& panels = fWindow->StatusBar1();
        const std::vector<int> widths = {80, 80, 80, 55, 15, 80, 4, 150, 135, 50};
        ASSERT_EQ(panels.Count(), 10);
        for (int i = 0; i < panels.Count(); ++i) {
            const QRect r = panels.PanelRect(i);
            EXPECT_EQ(r.width(), widths[i]) << "panel " << i;
            // Inside the bevel.
            const QRect inside = r.translated(status.topLeft()).adjusted(2, 2, -2, -2);
            if (inside.isEmpty()) continue;
            if (panels.Panel(i).Text.isEmpty())
                EXPECT_EQ(test::Ink(Shot, inside), 0) << "panel " << i << " is empty";
            else
                EXPECT_GT(test::Ink(Shot, inside), 20) << "panel " << i << " shows \"" << panels.Panel(i).Text.toStdString() << "\"";
        }
    }

    std::unique_ptr<app::TFrmMain> fWindow;

private:
    TQtBackend fBackend;
    IGraphicsBackend* fPrevious = nullptr;
};

TEST_F(FrmMainScreen, TheFirstStartShowsTheWelcomeText) {
    ASSERT_NO_FATAL_FAILURE(Show());
    EXPECT_EQ(fWindow->windowTitle(), "Kesto Editor - Untitled");
    const QImage shot = Shot("welcome");
    ExpectTheLayout(shot);
    EXPECT_EQ(fWindow->StatusBar1().Panel(0).Text, " Pos: 0");
    EXPECT_EQ(fWindow->StatusBar1().Panel(5).Text, "INSERT");
}

TEST_F(FrmMainScreen, APascalFileOpens) {
    const char* corpus = std::getenv("KESTO_CORPUS");
    ASSERT_NE(corpus, nullptr) << "KESTO_CORPUS names the corpus folder";
    const std::string file = std::string(corpus) + "/pascal-1mb.pas";
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    fWindow->LoadFile(file);
    ASSERT_NO_FATAL_FAILURE(Show());
    EXPECT_EQ(fWindow->windowTitle(), "Kesto Editor - pascal-1mb.pas <" + QString(TEncoding(fWindow->FileFormat().Encoding).Name()) + ">");
    const QString breaks = fWindow->findChild<QLabel*>("LineBreakLabel")->text();
    EXPECT_EQ(breaks, fWindow->FileFormat().LineBreak == pbCRLF ? "CRLF" : "LF");
    const QImage shot = Shot("pascal");
    ExpectTheLayout(shot);
    EXPECT_EQ(fWindow->StatusBar1().Panel(1).Text, " parg: 1");
}

}  // namespace
}  // namespace kesto
