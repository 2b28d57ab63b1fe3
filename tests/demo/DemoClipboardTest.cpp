// The clipboard on a real X server, between real programs: what the control copies with
// Ctrl+C another program (xclip) reads and a Qt text field pastes; what another program
// copies the control pastes; a column block goes from one control to another as a block.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QApplication>
#include <QLineEdit>
#include <QWindow>

#include "demo/DemoWindow.h"
#include "platform/qt/QtWindowView.h"
#include "support/PumpEvents.h"

namespace kesto {
namespace {

// Puts up two demo windows and a plain text field, gives one of them the keyboard at a time and
// sends it key presses through the X server. Focus has to come before Keys, because the presses go
// to whichever widget holds the keyboard. What was copied is then read back through xclip or
// pasted into another widget.
class DemoClipboard : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs a real X server";
        fPrevious = SetGraphicsBackend(&fBackend);
        for (int i = 0; i < 2; ++i) {
            fWindows[i] = std::make_unique<demo::TDemoWindow>();
            fWindows[i]->resize(500, 300);
            fWindows[i]->move(i * 520, 0);
            fWindows[i]->show();
        }
        fField.resize(300, 30);
        fField.move(0, 400);
        fField.show();
    }
    void TearDown() override {
        // The windows go while the backend they were made under is still installed; only then is
        // the previous one put back.
        for (auto& w : fWindows) w.reset();
        SetGraphicsBackend(fPrevious);
    }

    TKestopad& Pad(int i) { return fWindows[i]->Pad(); }

    // Gives a widget the keyboard, with the pointer over it.
    void Focus(QWidget* target) {
        target->window()->activateWindow();
        target->setFocus();
        ASSERT_TRUE(test::Pump([&] { return target->window()->windowHandle()->isExposed() && QApplication::focusWidget() == target; }))
            << "the widget has the keyboard";
        const QPoint at = target->mapToGlobal(QPoint(10, 10));
        ASSERT_NO_FATAL_FAILURE(Run(KESTO_XDOTOOL, {"mousemove", QString::number(at.x()), QString::number(at.y())}));
    }
    // The keyboard focus sits on the focus proxy of the control's widget, and Focus waits for
    // exactly the widget it is given.
    void FocusPad(int i) { Focus(QtWidgetOf(Pad(i))->focusProxy()); }

    static QByteArray Run(const QString& program, const QStringList& arguments, const QByteArray& input = {}) {
        // When a control here owns the clipboard, this process must answer xclip's request itself,
        // which Qt does only while events are handled; a plain blocking wait would stall both.
        return test::RunPumping(program, arguments, input);
    }
    void Keys(const QStringList& keys) { Run(KESTO_XDOTOOL, QStringList{"key", "--delay", "30"} + keys); }
    QByteArray ClipboardSeenByXclip(const QString& target = "UTF8_STRING") {
        return Run(KESTO_XCLIP, {"-selection", "clipboard", "-t", target, "-o"});
    }

    QLineEdit fField;

private:
    TQtBackend fBackend;
    IGraphicsBackend* fPrevious = nullptr;
    std::unique_ptr<demo::TDemoWindow> fWindows[2];
};

TEST_F(DemoClipboard, TextTravelsBetweenTheControlAndOtherPrograms) {
    Pad(0).SetTextBuf(u"Hello wörld");
    ASSERT_NO_FATAL_FAILURE(FocusPad(0));
    Pad(0).SetSelStart(6);
    Pad(0).SetSelLength(5);
    ASSERT_NO_FATAL_FAILURE(Keys({"ctrl+c"}));
    EXPECT_EQ(QString::fromUtf8(ClipboardSeenByXclip()), QString::fromUtf8("wörld"));

    ASSERT_NO_FATAL_FAILURE(Focus(&fField));
    ASSERT_NO_FATAL_FAILURE(Keys({"ctrl+v"}));
    EXPECT_EQ(fField.text(), QString::fromUtf8("wörld"));

    // Another program's copy, pasted with the keys and cut back out.
    Run(KESTO_XCLIP, {"-selection", "clipboard", "-i"}, QString::fromUtf8("from elsewhere – ½").toUtf8());
    ASSERT_NO_FATAL_FAILURE(FocusPad(0));
    // The paste goes in at 0, and the expected text keeps the old "wörld", so the selection left
    // from the copy must be gone by then.
    Pad(0).SetSelStart(0);
    ASSERT_NO_FATAL_FAILURE(Keys({"shift+Insert"}));
    EXPECT_EQ(Pad(0).Text(), u"from elsewhere – ½Hello wörld");
    Pad(0).SetSelStart(0);
    Pad(0).SetSelLength(5);
    ASSERT_NO_FATAL_FAILURE(Keys({"ctrl+x"}));
    EXPECT_EQ(Pad(0).Text(), u"elsewhere – ½Hello wörld");
    // Compared as raw bytes, so the trailing space of the five characters cut has to survive.
    EXPECT_EQ(ClipboardSeenByXclip(), QByteArray("from "));
}

TEST_F(DemoClipboard, AColumnBlockGoesFromOneControlToAnotherAsABlock) {
    for (int i = 0; i < 2; ++i) {
        Pad(i).SetWordWrap(false);
        Pad(i).SetOptions(Pad(i).Options() + TKestopadOptions{kpoBlockSelection});
    }
    Pad(0).SetTextBuf(u"abcd\r\nefgh\r\nijkl");
    Pad(1).SetTextBuf(u"123\r\n456\r\n789");
    ASSERT_NO_FATAL_FAILURE(FocusPad(0));
    Pad(0).SelectBlock(1, 0, 3, 1);
    ASSERT_NO_FATAL_FAILURE(Keys({"ctrl+c"}));
    EXPECT_EQ(ClipboardSeenByXclip(), QByteArray("bc\nfg\n"));  // LF, as other programs here read text
    // The plain text reads the same as two ordinary lines; this extra format marks it as a block.
    EXPECT_TRUE(ClipboardSeenByXclip("TARGETS").contains("text/x-qscintilla-rectangular"));

    ASSERT_NO_FATAL_FAILURE(FocusPad(1));
    // Each row goes in at column 1 of its own line, so "123" becomes "1bc23" and "456" becomes
    // "4fg56"; the block has no third row, so "789" stays.
    Pad(1).SetSelStart(1);
    ASSERT_NO_FATAL_FAILURE(Keys({"ctrl+v"}));
    EXPECT_EQ(Pad(1).Text(), u"1bc23\r\n4fg56\r\n789");
}

}  // namespace
}  // namespace kesto
