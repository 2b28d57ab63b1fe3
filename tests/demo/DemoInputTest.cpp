// The demo window on a real X server (run under Xvfb with Qt's xcb platform), driven by real
// X input from xdotool: typing, arrow keys, Shift with arrows, a mouse drag and the wheel
// arrive at the control as its messages, with the modifier keys held; the same input edits
// the control's text, moves its caret and selects; and drags carry text between the control
// and other windows.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QTextEdit>
#include <QWindow>

#include "demo/DemoWindow.h"
#include "platform/qt/QtWindowView.h"
#include "support/PumpEvents.h"
#include "support/ShiftText.h"

namespace kesto {
namespace {

using test::ShiftText;

// Writes down the input messages that reach the control, as its message listeners see them.
class TInputLog final : public IkpsNotify {
public:
    explicit TInputLog(TKestopad& Pad) : fPad(Pad) { fPad.MsgList().Add(this); }
    ~TInputLog() { fPad.MsgList().Remove(this); }

    std::vector<std::string> Keys;   // key and character messages
    std::vector<std::string> Mouse;  // button and wheel messages, and the move before each
    std::u16string Typed;            // the characters

    void Notify(TComponent*, TkpEvents Events) override {
        if (!Events.Contains(kpeMessage)) return;
        const TMessage& m = fPad.WinMsg;
        const std::string held = " /" + ShiftText(KeyboardState());
        const std::string at = " " + std::to_string(ParamX(m.LParam)) + "," + std::to_string(ParamY(m.LParam));
        const std::string buttons = (m.WParam & MK_LBUTTON) != 0 ? " L" : "";
        const std::string key = " " + std::to_string(m.WParam) + ((m.LParam & KF_REPEAT) != 0 ? " repeat" : "") + held;
        switch (m.Msg) {
            case WM_KEYDOWN: Keys.push_back("down" + key); break;
            case WM_KEYUP: Keys.push_back("up" + key); break;
            case WM_SYSKEYDOWN: Keys.push_back("sysdown" + key); break;
            case WM_SYSKEYUP: Keys.push_back("sysup" + key); break;
            case WM_CHAR:
                Keys.push_back("char " + std::to_string(m.WParam));
                Typed += static_cast<char16_t>(m.WParam);
                break;
            case WM_MOUSEMOVE: fLastMove = "move" + buttons + at; break;
            case WM_LBUTTONDOWN:
            case WM_LBUTTONUP:
                if (!fLastMove.empty()) Mouse.push_back(fLastMove);
                fLastMove.clear();
                Mouse.push_back((m.Msg == WM_LBUTTONDOWN ? "ldown" : "lup") + buttons + at);
                break;
            case WM_MOUSEWHEEL: Mouse.push_back("wheel " + std::to_string(WheelDelta(m.WParam))); break;
            default: break;
        }
    }

private:
    TKestopad& fPad;
    std::string fLastMove;
};

class DemoInput : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs a real X server";
        fPrevious = SetGraphicsBackend(&fBackend);
        fWindow = std::make_unique<demo::TDemoWindow>();
        fWindow->move(0, 0);
        fWindow->show();
        fWindow->activateWindow();
        fClient = QtWidgetOf(Pad())->focusProxy();
        ASSERT_NE(fClient, nullptr);
        ASSERT_TRUE(Pump([&] { return fWindow->windowHandle()->isExposed() && QApplication::focusWidget() == fClient; }))
            << "the control has the keyboard";
        fLog = std::make_unique<TInputLog>(Pad());
    }
    void TearDown() override {
        fLog.reset();
        fWindow.reset();
        SetGraphicsBackend(fPrevious);
    }

    TKestopad& Pad() { return fWindow->Pad(); }

    static bool Pump(const std::function<bool()>& done) { return test::Pump(done); }

    static void Xdo(const QStringList& arguments) { test::RunPumping(KESTO_XDOTOOL, arguments); }

    // A point of the client area in screen coordinates, for xdotool.
    QStringList ScreenPoint(int x, int y) const {
        const QPoint at = fClient->mapToGlobal(QPoint(x, y));
        return {QString::number(at.x()), QString::number(at.y())};
    }

    // The client x of the boundary before character Index of the first line.
    std::int32_t BoundaryX(std::u16string_view Line, std::size_t Index) {
        TQtCanvas measure;
        measure.Font().Assign(Pad().Font());
        return Pad().LeftMargin() + measure.TextWidth(Line.substr(0, Index)) - Pad().LeftOrigin();
    }

    std::unique_ptr<TInputLog> fLog;
    QWidget* fClient = nullptr;

private:
    TQtBackend fBackend;
    IGraphicsBackend* fPrevious = nullptr;
    std::unique_ptr<demo::TDemoWindow> fWindow;
};

TEST_F(DemoInput, RealKeysAndTheMouseArriveAsTheControlsMessages) {
    ASSERT_NO_FATAL_FAILURE(Xdo({"type", "--delay", "30", "Hi, you"}));
    EXPECT_EQ(fLog->Typed, u"Hi, you");
    // Letters are their capitals, typed with Shift held or not; the comma has no key code.
    // xdotool lets Shift go before the key it modifies.
    const std::vector<std::string> typing = {
        "down 16 /S", "down 72 /S", "char 72", "up 16 /", "up 72 /",  "down 73 /",  "char 105", "up 73 /",
        "char 44",    "down 32 /",  "char 32", "up 32 /",  "down 89 /", "char 121", "up 89 /",   "down 79 /",
        "char 111",   "up 79 /",    "down 85 /", "char 117", "up 85 /"};
    EXPECT_EQ(fLog->Keys, typing);

    fLog->Keys.clear();
    ASSERT_NO_FATAL_FAILURE(Xdo({"key", "--delay", "30", "Left", "shift+Left", "BackSpace", "Return", "Tab", "shift+Tab",
                                 "ctrl+c", "alt+Right", "Escape", "Delete"}));
    EXPECT_EQ(fLog->Keys, (std::vector<std::string>{
                              "down 37 /", "up 37 /",                                                      // Left
                              "down 16 /S", "down 37 /S", "up 16 /", "up 37 /",                            // Shift+Left
                              "down 8 /", "char 8", "up 8 /", "down 13 /", "char 13", "up 13 /",           // Backspace, Return
                              "down 9 /", "char 9", "up 9 /",                                              // Tab
                              "down 16 /S", "down 9 /S", "char 9", "up 16 /", "up 9 /",                    // Shift+Tab
                              "down 17 /C", "down 67 /C", "char 3", "up 17 /", "up 67 /",                  // Ctrl+C
                              "sysdown 18 /A", "sysdown 39 /A", "sysup 18 /", "up 39 /",                   // Alt+Right
                              "down 27 /", "char 27", "up 27 /", "down 46 /", "up 46 /"}));               // Escape, Delete

    // A key held down repeats its press, and goes up once. Qt tells a repeat by the press
    // that follows its release at once; now and then it reads the release alone and reports a
    // real release and press, so only a repeat it told must come without its release.
    fLog->Keys.clear();
    ASSERT_NO_FATAL_FAILURE(Xdo({"keydown", "a", "sleep", "1.2", "keyup", "a"}));
    const std::vector<std::string>& held = fLog->Keys;
    ASSERT_GE(held.size(), 6u) << "the X server repeats a held key";
    EXPECT_EQ(held.front(), "down 65 /");
    EXPECT_EQ(held.back(), "up 65 /");
    int repeats = 0;
    for (std::size_t i = 0; i + 1 < held.size(); ++i) {
        if (held[i].starts_with("down")) {
            EXPECT_EQ(held[i + 1], "char 97") << i;
        }
        if (held[i] != "down 65 repeat /") continue;
        ++repeats;
        EXPECT_NE(held[i - 1], "up 65 /") << "a repeat's release reached the control";
    }
    EXPECT_GE(repeats, 2);

    // A drag with the left button, then the wheel one notch each way.
    const int y = Pad().LineHeightRT() / 2;
    ASSERT_NO_FATAL_FAILURE(Xdo(QStringList{"mousemove"} + ScreenPoint(20, y) + QStringList{"mousedown", "1", "mousemove"} +
                                ScreenPoint(35, y + 1) + QStringList{"mousemove"} + ScreenPoint(60, y + 2) +
                                QStringList{"mouseup", "1", "click", "4", "click", "5"}));
    const std::string Y = std::to_string(y);
    EXPECT_EQ(fLog->Mouse, (std::vector<std::string>{"move 20," + Y, "ldown L 20," + Y, "move L 60," + std::to_string(y + 2),
                                                     "lup 60," + std::to_string(y + 2), "wheel 120", "wheel -120"}));
}

// Registered disabled: it runs once the control handles keys and the mouse.
TEST_F(DemoInput, RealInputEditsTheTextMovesTheCaretAndSelects) {
    ASSERT_NO_FATAL_FAILURE(Xdo({"type", "--delay", "30", "Hello world"}));
    EXPECT_EQ(Pad().Text(), u"Hello world");
    EXPECT_EQ(Pad().SelStart(), 11);

    ASSERT_NO_FATAL_FAILURE(Xdo({"key", "--delay", "30", "Left", "Left", "Left", "Left", "Left"}));
    EXPECT_EQ(Pad().SelStart(), 6);
    EXPECT_EQ(Pad().SelLength(), 0);
    ASSERT_NO_FATAL_FAILURE(Xdo({"key", "--delay", "30", "shift+Right", "shift+Right", "shift+Right", "shift+Right", "shift+Right"}));
    EXPECT_EQ(Pad().SelText(), u"world");
    EXPECT_EQ(Pad().SelStart(), 11);

    // A drag from before the first letter to after "Hello" selects it; typing replaces it.
    const int y = Pad().LineHeightRT() / 2;
    const std::u16string line = Pad().GetLineText(0);
    ASSERT_NO_FATAL_FAILURE(Xdo(QStringList{"mousemove"} + ScreenPoint(BoundaryX(line, 0), y) +
                                QStringList{"mousedown", "1", "mousemove"} + ScreenPoint(BoundaryX(line, 3), y) +
                                QStringList{"mousemove"} + ScreenPoint(BoundaryX(line, 5), y) + QStringList{"mouseup", "1"}));
    EXPECT_EQ(Pad().SelText(), u"Hello");
    EXPECT_EQ(Pad().SelStart(), 5);
    ASSERT_NO_FATAL_FAILURE(Xdo({"type", "--delay", "30", "Howdy"}));
    EXPECT_EQ(Pad().Text(), u"Howdy world");
    EXPECT_EQ(Pad().SelStart(), 5);
}

// What another program would start: a press drags "world", allowed to be copied or moved; the
// widget keeps what the target did.
class TDragSource : public QWidget {
public:
    Qt::DropAction Result = Qt::IgnoreAction;

protected:
    void mousePressEvent(QMouseEvent*) override {
        auto* drag = new QDrag(this);
        auto* dragged = new QMimeData;
        dragged->setText("world");
        drag->setMimeData(dragged);
        Result = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    }
};

// Drags between the control and widgets of other windows beside the demo window go through
// the desktop's drag and drop as between two programs.
TEST_F(DemoInput, RealDragsMoveTextToAndFromAnotherWindowAndBack) {
    QTextEdit target;
    target.setGeometry(1000, 0, 260, 200);
    target.show();
    TDragSource source;
    source.setGeometry(1000, 300, 200, 100);
    source.show();
    ASSERT_TRUE(Pump([&] { return target.windowHandle()->isExposed() && source.windowHandle()->isExposed(); }));
    Pad().SetText(u"Hello wide world");
    const int y = Pad().LineHeightRT() / 2;
    const auto padPoint = [&](std::size_t index) { return ScreenPoint(BoundaryX(Pad().GetLineText(0), index), y); };
    const auto screen = [](QWidget& w, int x, int yy) {
        const QPoint at = w.mapToGlobal(QPoint(x, yy));
        return QStringList{QString::number(at.x()), QString::number(at.y())};
    };
    // Press, then moves along the path, with time for each step to be seen, and the release.
    const auto drag = [&](const QStringList& from, const std::vector<QStringList>& path) {
        QStringList args = QStringList{"mousemove"} + from + QStringList{"mousedown", "1", "sleep", "0.3"};
        for (const QStringList& to : path) args += QStringList{"mousemove"} + to + QStringList{"sleep", "0.3"};
        Xdo(args + QStringList{"mouseup", "1"});
    };

    // "world" dragged out to the other window, which takes it as a move: it goes from here.
    Pad().SetSelStart(11);
    Pad().SetSelLength(5);
    ASSERT_NO_FATAL_FAILURE(
        drag(padPoint(13), {padPoint(12), ScreenPoint(960, y), screen(*target.viewport(), 20, 20), screen(*target.viewport(), 30, 20)}));
    EXPECT_EQ(target.toPlainText().toStdString(), "world");
    EXPECT_EQ(Pad().Text(), u"Hello wide ");

    // Dragged in from the other window and dropped after "Hello ": a move, as the source proposed.
    ASSERT_NO_FATAL_FAILURE(drag(screen(source, 20, 20), {screen(source, 30, 20), ScreenPoint(600, y), padPoint(6)}));
    EXPECT_EQ(Pad().Text(), u"Hello worldwide ");
    EXPECT_EQ(Pad().SelText(), u"world");
    EXPECT_EQ(source.Result, Qt::MoveAction);

    // Out of the window and back in, dropped at the start: as a drop inside, the text goes once.
    ASSERT_NO_FATAL_FAILURE(drag(padPoint(8), {padPoint(9), ScreenPoint(960, y), ScreenPoint(600, y), padPoint(0)}));
    EXPECT_EQ(Pad().Text(), u"worldHello wide ");
    EXPECT_EQ(Pad().SelText(), u"world");
}

}  // namespace
}  // namespace kesto
