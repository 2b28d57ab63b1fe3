// Qt's key, mouse, wheel and input-method events arrive at the control as the messages the
// classic platform sends, with the modifier keys held as KeyboardState tells them.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>

#include "platform/qt/QtWindowView.h"
#include "support/ShiftText.h"

namespace kesto {
namespace {

using test::ShiftText;

// Qt events are sent straight to a control's client widget, and the messages that come out are
// compared as short strings with expected lists. The fixture installs the Qt backend, clears the
// keyboard state and finds the client widget; a test then sends events, the recording control
// writes a string for each message it knows, and the test takes the list, which empties it.
// Sending is synchronous, so the strings are there as soon as the call returns. The wording and
// spacing of the strings are part of the expected values, so both must change together.
std::string KeyName(std::uintptr_t key) {
    static const std::map<std::uintptr_t, std::string> names = {
        {VK_BACK, "Back"},   {VK_TAB, "Tab"},       {VK_RETURN, "Return"}, {VK_SHIFT, "Shift"},   {VK_CONTROL, "Control"},
        {VK_MENU, "Menu"},   {VK_ESCAPE, "Escape"}, {VK_SPACE, "Space"},   {VK_PRIOR, "Prior"},   {VK_NEXT, "Next"},
        {VK_END, "End"},     {VK_HOME, "Home"},     {VK_LEFT, "Left"},     {VK_UP, "Up"},         {VK_RIGHT, "Right"},
        {VK_DOWN, "Down"},   {VK_INSERT, "Insert"}, {VK_DELETE, "Delete"}, {VK_APPS, "Apps"}};
    if (auto found = names.find(key); found != names.end()) return found->second;
    // The key codes of letters and digits are their ASCII codes, so 'A' (65) gives "A".
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::string(1, static_cast<char>(key));
    // A code that is not expected stays visible as a number, so a failed comparison tells which
    // one arrived.
    return "?" + std::to_string(key);
}

// Letters come in the fixed order L, R, M, S, C, whatever the order of pressing: left button with
// Shift gives "LS". No flags give an empty string, which is why lists below hold two spaces, as in
// "move  3,4 /".
std::string MouseText(std::uintptr_t flags) {
    std::string t;
    for (auto [flag, name] : {std::pair{MK_LBUTTON, 'L'}, {MK_RBUTTON, 'R'}, {MK_MBUTTON, 'M'}, {MK_SHIFT, 'S'}, {MK_CONTROL, 'C'}})
        if ((flags & flag) != 0) t += name;
    return t;
}

// A control that writes down its input messages: the message, its parameters, and the
// modifier keys held (after '/'); composition messages show the preedit text and cursor.
class TInputRecorder : public TWinControl {
public:
    std::vector<std::string> Seen;
    std::intptr_t WheelResult = 1;

    // Nothing is passed on to the base class, and messages without a branch here are dropped
    // unrecorded. A test that expects another kind of message has to add its branch first.
    void WndProc(TMessage& Msg) override {
        const std::string held = " /" + ShiftText(KeyboardState());
        const std::string point = " " + std::to_string(ParamX(Msg.LParam)) + "," + std::to_string(ParamY(Msg.LParam));
        // Used by the key messages alone. The parameter must be exactly zero or KF_REPEAT; other
        // values add " lparam?", which no expected list contains, so the test fails.
        const std::string repeat = Msg.LParam == KF_REPEAT ? " repeat" : Msg.LParam != 0 ? " lparam?" : "";
        static const std::map<std::uint32_t, std::string> keys = {
            {WM_KEYDOWN, "down"}, {WM_KEYUP, "up"}, {WM_SYSKEYDOWN, "sysdown"}, {WM_SYSKEYUP, "sysup"}};
        static const std::map<std::uint32_t, std::string> mouse = {
            {WM_MOUSEMOVE, "move"},        {WM_LBUTTONDOWN, "ldown"}, {WM_LBUTTONUP, "lup"},   {WM_LBUTTONDBLCLK, "ldbl"},
            {WM_RBUTTONDOWN, "rdown"},     {WM_RBUTTONUP, "rup"},     {WM_RBUTTONDBLCLK, "rdbl"}, {WM_MBUTTONDOWN, "mdown"},
            {WM_MBUTTONUP, "mup"},         {WM_MBUTTONDBLCLK, "mdbl"}};
        // Reads the view while the message is being handled, so the strings also prove when the
        // preedit text changes: it is still empty at the start message and already new at the
        // composition message.
        const auto preedit = [&] {
            const TPreedit p = View()->Preedit();
            return " " + QString::fromStdU16String(p.Text).toStdString() + "@" + std::to_string(p.Cursor);
        };
        if (auto k = keys.find(Msg.Msg); k != keys.end())
            Seen.push_back(k->second + " " + KeyName(Msg.WParam) + repeat + held);
        else if (auto m = mouse.find(Msg.Msg); m != mouse.end())
            Seen.push_back(m->second + " " + MouseText(Msg.WParam) + point + held);
        else if (Msg.Msg == WM_CHAR)
            Seen.push_back("char " + std::to_string(Msg.WParam));
        else if (Msg.Msg == WM_MOUSEWHEEL) {
            // The parameter holds two things: the signed turn of the wheel, and in its low 16 bits
            // the button and key flags.
            Seen.push_back("wheel " + std::to_string(WheelDelta(Msg.WParam)) + " " + MouseText(Msg.WParam & 0xFFFF) + point + held);
            // Zero tells the window that the control did not use the wheel; the test reads the
            // outcome from the Qt event.
            Msg.Result = WheelResult;
        } else if (Msg.Msg == WM_IME_STARTCOMPOSITION)
            Seen.push_back("start" + preedit());
        else if (Msg.Msg == WM_IME_COMPOSITION)
            Seen.push_back("compose" + preedit());
        else if (Msg.Msg == WM_IME_ENDCOMPOSITION)
            Seen.push_back("end" + preedit());
        else if (Msg.Msg == WM_KILLFOCUS)
            Seen.push_back("killfocus");
    }
};

using Seen = std::vector<std::string>;

class QtInput : public testing::Test {
protected:
    // The backend must be in place before the control's window is made by asking for its widget.
    // The keyboard state is cleared so that keys held in an earlier test do not show up in this
    // one's strings.
    void SetUp() override {
        fPrevious = SetGraphicsBackend(&fBackend);
        SetKeyboardState({});
        c.SetBounds(0, 0, 200, 100);
        client = QtWidgetOf(c)->focusProxy();
        ASSERT_NE(client, nullptr);
    }
    void TearDown() override { SetGraphicsBackend(fPrevious); }

    void Send(QEvent&& e) { QCoreApplication::sendEvent(client, &e); }
    // Leaves the list empty, so each comparison sees only what was sent since the one before.
    Seen Take() { return std::exchange(c.Seen, {}); }

    // Declared before the control, so it is destroyed after it.
    TQtBackend fBackend;
    IGraphicsBackend* fPrevious = nullptr;
    TInputRecorder c;
    QWidget* client = nullptr;
};

// Each row is sent as a press and a release with the same text, but characters are expected from
// the press alone. Ctrl+Shift+E comes with no text and still types 5, E being the fifth letter, so
// the code is derived from the key. U+1F600 arrives as its two UTF-16 units, 0xD83D (55357) and
// 0xDE00 (56832).
TEST_F(QtInput, KeysBecomeKeyAndCharacterMessages) {
    const auto none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier, alt = Qt::AltModifier;
    struct TCase {
        int key;
        Qt::KeyboardModifiers modifiers;  // of the release as well, but for the modifier keys themselves
        QString text;
        Seen expected;  // for a press and a release
    } cases[] = {
        {Qt::Key_Left, none, "", {"down Left /", "up Left /"}},
        {Qt::Key_Right, shift, "", {"down Right /S", "up Right /S"}},
        {Qt::Key_Up, ctrl, "", {"down Up /C", "up Up /C"}},
        {Qt::Key_Down, none, "", {"down Down /", "up Down /"}},
        {Qt::Key_Home, none, "", {"down Home /", "up Home /"}},
        {Qt::Key_End, ctrl | shift, "", {"down End /SC", "up End /SC"}},
        {Qt::Key_PageUp, none, "", {"down Prior /", "up Prior /"}},
        {Qt::Key_PageDown, none, "", {"down Next /", "up Next /"}},
        {Qt::Key_Insert, none, "", {"down Insert /", "up Insert /"}},
        {Qt::Key_Delete, none, "\x7F", {"down Delete /", "up Delete /"}},
        {Qt::Key_Menu, none, "", {"down Apps /", "up Apps /"}},
        // Control keys type their codes whatever text came with them.
        {Qt::Key_Backspace, none, "", {"down Back /", "char 8", "up Back /"}},
        {Qt::Key_Tab, none, "\t", {"down Tab /", "char 9", "up Tab /"}},
        {Qt::Key_Backtab, shift, "", {"down Tab /S", "char 9", "up Tab /S"}},
        {Qt::Key_Return, none, "\r", {"down Return /", "char 13", "up Return /"}},
        {Qt::Key_Enter, Qt::KeypadModifier, "\r", {"down Return /", "char 13", "up Return /"}},
        {Qt::Key_Escape, none, "\x1B", {"down Escape /", "char 27", "up Escape /"}},
        // Letters are their capitals, digits their digits; the text is typed.
        {Qt::Key_A, none, "a", {"down A /", "char 97", "up A /"}},
        {Qt::Key_A, shift, "A", {"down A /S", "char 65", "up A /S"}},
        {Qt::Key_7, none, "7", {"down 7 /", "char 55", "up 7 /"}},
        {Qt::Key_Space, none, " ", {"down Space /", "char 32", "up Space /"}},
        // Ctrl with a letter types its control code; other Ctrl or Alt keys are shortcuts.
        {Qt::Key_C, ctrl, "\x03", {"down C /C", "char 3", "up C /C"}},
        {Qt::Key_E, ctrl | shift, "", {"down E /SC", "char 5", "up E /SC"}},
        {Qt::Key_5, ctrl, "5", {"down 5 /C", "up 5 /C"}},
        {Qt::Key_Space, ctrl, " ", {"down Space /C", "up Space /C"}},
        {Qt::Key_F, alt, "f", {"sysdown F /A", "sysup F /A"}},
        {Qt::Key_Left, shift | alt, "", {"sysdown Left /SA", "sysup Left /SA"}},
        // Ctrl+Alt is how some keyboards type characters (AltGr).
        {Qt::Key_Q, ctrl | alt, "@", {"down Q /CA", "char 64", "up Q /CA"}},
        // Keys without a code type only their text, a surrogate pair as two units.
        {Qt::Key_Comma, none, ",", {"char 44"}},
        {Qt::Key_Eacute, none, "\u00E9", {"char 233"}},
        {Qt::Key_unknown, none, QString::fromUtf8("\U0001F600"), {"char 55357", "char 56832"}},
    };
    for (const TCase& t : cases) {
        Send(QKeyEvent(QEvent::KeyPress, t.key, t.modifiers, t.text));
        Send(QKeyEvent(QEvent::KeyRelease, t.key, t.modifiers, t.text));
        // The hex format stays set in the stream, so the modifiers are printed in hexadecimal too.
        EXPECT_EQ(Take(), t.expected) << "key " << std::hex << t.key << " with " << t.modifiers.toInt();
    }

    // The modifier keys: held from their press, up from their release, whether the platform
    // counts the key itself in the event's modifiers or not.
    Send(QKeyEvent(QEvent::KeyPress, Qt::Key_Shift, none));
    // Here the event counts Control itself, while the Shift press above did not count Shift; both
    // must read as held.
    Send(QKeyEvent(QEvent::KeyPress, Qt::Key_Control, shift | ctrl));
    // The event still counts Control, yet the expected state is "/S": the released key is taken
    // out.
    Send(QKeyEvent(QEvent::KeyRelease, Qt::Key_Control, shift | ctrl));
    Send(QKeyEvent(QEvent::KeyRelease, Qt::Key_Shift, none));
    Send(QKeyEvent(QEvent::KeyPress, Qt::Key_Alt, none));
    // The release is still a system message, though Alt no longer counts as held when it arrives.
    Send(QKeyEvent(QEvent::KeyRelease, Qt::Key_Alt, alt));
    EXPECT_EQ(Take(), (Seen{"down Shift /S", "down Control /SC", "up Control /S", "up Shift /", "sysdown Menu /A", "sysup Menu /"}));
}

TEST_F(QtInput, AHeldKeyRepeatsItsPressAndGoesUpOnce) {
    Send(QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x"));
    // Qt reports auto-repeat as pairs of release and press. The flagged releases must vanish,
    // while each flagged press gives a repeated key message and another character: three presses,
    // three times 120, one "up".
    for (int i = 0; i < 2; ++i) {
        Send(QKeyEvent(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, "x", true));
        Send(QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x", true));
    }
    Send(QKeyEvent(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, "x"));
    EXPECT_EQ(Take(), (Seen{"down X /", "char 120", "down X repeat /", "char 120", "down X repeat /", "char 120", "up X /"}));
}

// Tab and Shift+Tab would move the focus to the next widget; they are the control's.
TEST_F(QtInput, TabAndBacktabReachTheControlWithAnotherWidgetInTheFocusChain) {
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    layout->addWidget(QtWidgetOf(c));
    // Gives the focus somewhere to go. With the control alone in the window, the keys could reach
    // it even if Qt were free to use them for moving the focus.
    layout->addWidget(new QLineEdit);
    window.show();
    client->setFocus();
    Send(QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, "\t"));
    Send(QKeyEvent(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier, ""));
    EXPECT_EQ(Take(), (Seen{"down Tab /", "char 9", "down Tab /S", "char 9"}));
}

TEST_F(QtInput, MouseButtonsAndMovesCarryTheirFlagsAndClientPixels) {
    using enum Qt::MouseButton;
    // The buttons are those held after the event, as Qt reports them, so a release no longer
    // includes its own button.
    const auto mouse = [&](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons,
                           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Send(QMouseEvent(type, at, client->mapToGlobal(at), button, buttons, modifiers));
    };
    mouse(QEvent::MouseMove, {3, 4}, NoButton, NoButton);
    mouse(QEvent::MouseButtonPress, {10, 20}, LeftButton, LeftButton, Qt::ShiftModifier);
    // Coordinates travel as signed 16-bit halves, so 40000 is held at 32767; cut to 16 bits it
    // would turn into -25536. Alt has no mouse flag and shows only in the keyboard state, hence
    // "LC" but "/CA".
    mouse(QEvent::MouseMove, {-6, 40000}, NoButton, LeftButton, Qt::ControlModifier | Qt::AltModifier);
    mouse(QEvent::MouseButtonRelease, {-40000, 7}, LeftButton, NoButton);
    mouse(QEvent::MouseButtonPress, {1, 2}, LeftButton, LeftButton);
    mouse(QEvent::MouseButtonRelease, {1, 2}, LeftButton, NoButton);
    mouse(QEvent::MouseButtonDblClick, {1, 2}, LeftButton, LeftButton);
    mouse(QEvent::MouseButtonPress, {1, 2}, RightButton, LeftButton | RightButton);
    // The left button goes up while the right one is held, so the flags are "R" alone.
    mouse(QEvent::MouseButtonRelease, {1, 2}, LeftButton, RightButton);
    mouse(QEvent::MouseButtonDblClick, {5, 6}, RightButton, RightButton);
    mouse(QEvent::MouseButtonRelease, {5, 6}, RightButton, NoButton);
    mouse(QEvent::MouseButtonPress, {8, 9}, MiddleButton, MiddleButton);
    mouse(QEvent::MouseButtonDblClick, {8, 9}, MiddleButton, MiddleButton);
    mouse(QEvent::MouseButtonRelease, {8, 9}, MiddleButton, NoButton);
    mouse(QEvent::MouseButtonPress, {8, 9}, BackButton, BackButton);  // a button the control knows nothing of
    EXPECT_EQ(Take(), (Seen{"move  3,4 /", "ldown LS 10,20 /S", "move LC -6,32767 /CA", "lup  -32768,7 /", "ldown L 1,2 /",
                            "lup  1,2 /", "ldbl L 1,2 /", "rdown LR 1,2 /", "lup R 1,2 /", "rdbl R 5,6 /", "rup  5,6 /",
                            "mdown M 8,9 /", "mdbl M 8,9 /", "mup  8,9 /"}));
}

TEST_F(QtInput, TheWheelCarriesItsDeltaAndGoesOnToTheParentsWhenTheControlLeavesIt) {
    // Returns whether the event was accepted; Qt offers an unaccepted wheel event to the parent
    // widgets.
    const auto wheel = [&](QPoint angle, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
        QWheelEvent e({30, 40}, client->mapToGlobal(QPointF(30, 40)), {}, angle, buttons, modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(client, &e);
        return e.isAccepted();
    };
    EXPECT_TRUE(wheel({0, -240}, Qt::MiddleButton, Qt::ControlModifier | Qt::AltModifier));
    c.WheelResult = 0;
    // A turn of less than the usual 120 is passed on as it is, neither rounded nor saved up.
    EXPECT_FALSE(wheel({0, 40}, Qt::NoButton, Qt::ShiftModifier));
    EXPECT_FALSE(wheel({120, 0}, Qt::NoButton, Qt::NoModifier)) << "a sideways wheel is not the control's";
    EXPECT_EQ(Take(), (Seen{"wheel -240 MC 30,40 /CA", "wheel 40 S 30,40 /S"}));
}

TEST_F(QtInput, AnInputMethodsCompositionArrivesAsCompositionMessagesAndItsTextAsCharacters) {
    // A negative cursor leaves the attribute out, which differs from giving position 0.
    const auto im = [&](const QString& preedit, int cursor, const QString& commit) {
        QList<QInputMethodEvent::Attribute> attributes;
        if (cursor >= 0) attributes.append({QInputMethodEvent::Cursor, cursor, 1});
        QInputMethodEvent e(preedit, attributes);
        e.setCommitString(commit);
        QCoreApplication::sendEvent(client, &e);
    };
    EXPECT_TRUE(client->testAttribute(Qt::WA_InputMethodEnabled));
    im("ni", -1, "");   // no cursor given: it stands at the end
    im("nih", 1, "");
    im("nih", 1, "");   // nothing changed
    // The composition is emptied first, then the two characters are typed (0x4F60 is 20320, 0x597D
    // is 22909), and only then does it end.
    im("", -1, QString::fromUtf8("\u4F60\u597D"));
    im("", -1, "x");    // typed without a composition
    im("ma", 2, "");
    // The remaining "a" is announced before the typed "m" (109), and no end message comes between
    // them.
    im("a", 0, "m");    // part typed, the rest still composed
    // Losing the focus ends the open composition before the focus message; its "a" is dropped, not
    // typed.
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(client, &out);
    EXPECT_EQ(Take(), (Seen{"start @0", "compose ni@2", "compose nih@1", "compose @0", "char 20320", "char 22909", "end @0",
                            "char 120", "start @0", "compose ma@2", "compose a@0", "char 109", "end @0", "killfocus"}));

    // The input method places its window at the caret and writes in the control's font.
    c.Font().SetName(u"Courier New");
    c.Font().SetSize(14);
    // The caret is never shown here: its size and position alone must be enough for the query.
    c.View()->CreateCaret(2, 15);
    c.View()->SetCaretPos(30, 40);
    EXPECT_EQ(client->inputMethodQuery(Qt::ImCursorRectangle).toRect(), QRect(30, 40, 2, 15));
    EXPECT_EQ(client->inputMethodQuery(Qt::ImFont).value<QFont>(), ToQFont(c.Font()));
    EXPECT_TRUE(client->inputMethodQuery(Qt::ImEnabled).toBool());
}

}  // namespace
}  // namespace kesto
