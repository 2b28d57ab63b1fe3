// The print preview of the main window on a real X server (Xvfb with Qt's xcb platform), driven
// by real X input from xdotool: a real Pascal file previewed from the toolbar, a page turned,
// the left margin dragged to the right with the mouse and the text laid out again narrower,
// checked on the printer's layout and on screenshots of the page.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include "app/FrmMain.h"
#include "platform/qt/QtGraphics.h"
#include "printing/FrmKPPrintPreview.h"
#include "support/CorpusFiles.h"
#include "support/PumpEvents.h"

namespace kesto {
namespace {

void ClickAt(QPoint Screen, bool Drag = false, QPoint To = {}) {
    if (!Drag) {
        test::RunPumping(KESTO_XDOTOOL, {"mousemove", QString::number(Screen.x()), QString::number(Screen.y()), "click", "1"});
        return;
    }
    test::RunPumping(KESTO_XDOTOOL, {"mousemove", QString::number(Screen.x()), QString::number(Screen.y()), "mousedown", "1"});
    test::RunPumping(KESTO_XDOTOOL, {"mousemove", QString::number((Screen.x() + To.x()) / 2), QString::number(To.y())});
    test::RunPumping(KESTO_XDOTOOL, {"mousemove", QString::number(To.x()), QString::number(To.y()), "mouseup", "1"});
}

QPoint Middle(QWidget& Widget) { return Widget.mapToGlobal(Widget.rect().center()); }

QImage Shot(QWidget& Widget, const std::string& Name) {
    const QImage shot = Widget.grab().toImage();
    std::filesystem::create_directories(KESTO_SCREENSHOTS);
    shot.save(QString::fromStdString(std::string(KESTO_SCREENSHOTS) + "/" + Name + ".png"));
    return shot;
}

// The leftmost column with ink on the page view.
int InkLeft(const QImage& Page) {
    for (int x = 0; x < Page.width(); ++x)
        for (int y = 0; y < Page.height(); ++y)
            if (qGray(Page.pixel(x, y)) < 100) return x;
    return -1;
}

TEST(FrmMainPrint, PreviewOfARealFileTurnsAPageAndLaysOutAgainAfterAMarginDrag) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs a real X server";
    TQtBackend backend;
    IGraphicsBackend* previous = SetGraphicsBackend(&backend);
    {
        app::TFrmMain window;
        window.move(0, 0);
        window.show();
        ASSERT_TRUE(test::Pump([&] { return window.windowHandle()->isExposed(); }));
        const std::string file = test::PascalSource("rtl/objpas/sysutils/sysstrh.inc");
        ASSERT_FALSE(file.empty()) << "fpc-source is missing";
        window.LoadFile(file);
        TKestopadPrinter& printer = window.KestopadPrinter1();

        bool checked = false;
        // The checks run inside the preview's own modal loop, once it stands.
        QTimer poll;
        poll.setInterval(50);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (form == nullptr) return;
            poll.stop();
            ASSERT_TRUE(test::Pump([&] { return form->windowHandle() && form->windowHandle()->isExposed(); }));
            auto* label = form->findChild<QLabel*>("PageLabel");
            auto* view = form->findChild<QWidget*>("PageView");
            ASSERT_TRUE(label && view);
            const int pages = printer.PageCount();
            ASSERT_GT(pages, 2);
            EXPECT_EQ(label->text(), "Page 1/" + QString::number(pages));

            ClickAt(Middle(*form->findChild<QToolButton*>("NextPage")));
            ASSERT_TRUE(test::Pump([&] { return label->text() == "Page 2/" + QString::number(pages); }));
            const QImage before = Shot(*view, "preview-page2");

            // The left margin line, shown by the Margins button, dragged a third of the page in.
            ClickAt(Middle(*form->findChild<QToolButton*>("Margins")));
            const double zoom = view->width() / double(printer.PageWidth());
            const int line = static_cast<int>(std::lround(printer.XPPI() * printer.MarginLeft() * zoom));
            const float oldMargin = printer.MarginLeft();
            const std::int32_t oldWidth = printer.ColumnWidth();
            ClickAt(view->mapToGlobal(QPoint(line, view->height() / 2)), true,
                    view->mapToGlobal(QPoint(view->width() / 3, view->height() / 2)));
            ASSERT_TRUE(test::Pump([&] { return printer.MarginLeft() != oldMargin; }));
            EXPECT_NEAR(printer.MarginLeft(), (view->width() / 3) / (printer.XPPI() * zoom), 0.02);
            EXPECT_LT(printer.ColumnWidth(), oldWidth);
            EXPECT_GT(printer.PageCount(), pages);  // narrower lines wrap into more pages
            ClickAt(Middle(*form->findChild<QToolButton*>("Margins")));  // the margin lines off again
            test::Pump([] { return false; }, std::chrono::seconds(1));
            const QImage after = Shot(*view, "preview-margin-dragged");
            // The text starts at the new margin (its numbers off, nothing stands left of it).
            EXPECT_NEAR(InkLeft(after), view->width() / 3, 6);
            EXPECT_LT(InkLeft(before), view->width() / 6);
            checked = true;
            form->accept();
        });
        poll.start();
        ClickAt(Middle(*window.findChild<QToolButton*>("PrintPreviewBtn")));
        EXPECT_TRUE(test::Pump([&] { return checked; }, std::chrono::seconds(60)));
    }
    SetGraphicsBackend(previous);
}

}  // namespace
}  // namespace kesto
