// The main window on a real X server (run under Xvfb with Qt's xcb platform), driven by real
// X input from xdotool: a keystroke and a menu command that the control refuses with "Text too
// long" each show the message in the window's message box, and once it is closed the window
// goes on taking keys and commands, with nothing of the text lost.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <QApplication>
#include <QClipboard>
#include <QWindow>

#include "MessageBoxWatch.h"
#include "app/FrmMain.h"
#include "platform/Exceptions.h"
#include "platform/qt/QtGraphics.h"
#include "platform/qt/QtWindowView.h"
#include "support/SettledShot.h"

namespace kesto {
namespace {

class FrmMainErrors : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs a real X server";
        fPrevious = SetGraphicsBackend(&fBackend);
        fWindow = std::make_unique<app::TFrmMain>();
        fWindow->move(0, 0);
        fWindow->show();
        ASSERT_TRUE(test::Pump([&] { return fWindow->windowHandle()->isExposed(); }));
        ASSERT_NO_FATAL_FAILURE(FocusTheWindow());
    }
    void TearDown() override {
        fWindow.reset();
        SetGraphicsBackend(fPrevious);
    }

    TKestopad& Pad() { return fWindow->Kestopad1(); }

    static void Xdo(const QStringList& Arguments) { test::RunPumping(KESTO_XDOTOOL, Arguments); }
    // With no window manager, the keyboard goes back to the window by hand after a dialog.
    void FocusTheWindow() {
        ASSERT_NO_FATAL_FAILURE(Xdo({"windowfocus", "--sync", QString::number(fWindow->winId())}));
        QWidget* client = QtWidgetOf(Pad())->focusProxy();
        ASSERT_TRUE(test::Pump([&] { return QApplication::focusWidget() == client; })) << "the control has the keyboard";
    }

    std::unique_ptr<app::TFrmMain> fWindow;

private:
    TQtBackend fBackend;
    IGraphicsBackend* fPrevious = nullptr;
};

TEST_F(FrmMainErrors, AKeyOrCommandThatRaisesShowsTheMessageAndTheWindowKeepsWorking) {
    // The control refuses "#" as the store refuses text beyond its limit.
    Pad().OnBeforeChange = [](TComponent*, const char16_t*& Txt) {
        if (Txt != nullptr && std::u16string_view(Txt) == u"#") RaiseTextTooLong();
    };
    const std::u16string welcome = Pad().Text();
    ASSERT_FALSE(welcome.empty());
    QGuiApplication::clipboard()->setText("#");
    struct TCase {
        const char* Name;
        QStringList Raising;  // the input whose text is refused
        QString TypedAfter;
        std::u16string Expected;
    };
    const TCase cases[] = {
        {"a key", {"type", "--delay", "40", "ab#"}, "cd", u"abcd"},
        {"a menu command", {"key", "--delay", "60", "alt+e", "p"}, "ef", u"abcdef"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        {
            test::TMessageBoxWatch watch(KESTO_XDOTOOL, "error-message");
            ASSERT_NO_FATAL_FAILURE(Xdo(c.Raising));
            ASSERT_TRUE(test::Pump([&] { return !watch.Caption.isEmpty() && QApplication::activeModalWidget() == nullptr; }))
                << "the message showed and was closed";
            EXPECT_EQ(watch.Caption, "Kesto Editor");
            EXPECT_EQ(watch.Text, "Text too long");
            EXPECT_GT(test::Ink(watch.Shot, watch.Shot.rect()), 200) << "the message box is on the screen";
        }
        ASSERT_NO_FATAL_FAILURE(FocusTheWindow());
        ASSERT_NO_FATAL_FAILURE(Xdo({"type", "--delay", "40", c.TypedAfter}));
        // What was typed before and after the refused text is there, in its place.
        EXPECT_EQ(Pad().Text(), c.Expected + welcome);
        EXPECT_EQ(Pad().SelStart(), static_cast<std::int32_t>(c.Expected.size()));
    }
    // The window still takes commands: undo takes the typing back to the welcome text, whole.
    for (int i = 0; i < 3 && Pad().Text() != welcome; ++i) Xdo({"key", "ctrl+z"});
    EXPECT_EQ(Pad().Text(), welcome);
    const QImage screen = test::SettledShot(*fWindow);
    std::filesystem::create_directories(KESTO_SCREENSHOTS);
    EXPECT_TRUE(screen.save(QString::fromStdString(std::string(KESTO_SCREENSHOTS) + "/after-the-errors.png")));
}

}  // namespace
}  // namespace kesto
