// The Qt window of a control: Qt's events arrive as the control's messages, the window does
// what the control asks (painting, scrolling pixels, scroll bars, caret, timers, posted
// messages), and a control that destroys itself inside any message leaves nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleHints>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidget>

#include "platform/qt/QtWindowView.h"

namespace kesto {
namespace {

// A control that records its messages and paints rows of colours that depend on Offset, so
// that pixels moved by scrolling can be told from pixels painted afresh.
class TRecorder : public TWinControl {
public:
    std::vector<TMessage> Messages;
    std::vector<TRect> Paints;
    std::int32_t Offset = 0;
    // Runs inside every message; it may destroy the control.
    std::function<void(TRecorder&, const TMessage&)> OnMessage;

    static TColor RowColor(std::int32_t row) {
        return RGB(static_cast<std::uint8_t>(row * 7), static_cast<std::uint8_t>(row / 3), static_cast<std::uint8_t>(255 - row));
    }

    void WndProc(TMessage& Msg) override {
        Messages.push_back(Msg);
        if (Msg.Msg == WM_PAINT) Paint();
        if (OnMessage) {
            const auto handler = OnMessage;  // the control, and OnMessage, may be gone after it
            handler(*this, Msg);
        }
    }

    int Count(std::uint32_t msg) const {
        return static_cast<int>(std::count_if(Messages.begin(), Messages.end(), [&](const TMessage& m) { return m.Msg == msg; }));
    }

protected:
    // As controls do, a last request to the window before it goes.
    void DestroyWindowHandle() override {
        View()->KillTimer(1);
        View()->SetScrollInfo(sbVertical, {}, false);
        TWinControl::DestroyWindowHandle();
    }

private:
    void Paint() {
        const TRect r = View()->PaintRect();
        Paints.push_back(r);
        for (std::int32_t y = r.Top; y < r.Bottom; ++y) {
            Canvas().Brush().Color = RowColor(y + Offset);
            Canvas().FillRect({r.Left, y, r.Right, y + 1});
        }
    }
};

class QtWindowView : public testing::Test {
protected:
    void SetUp() override {
        fPrevious = SetGraphicsBackend(&fBackend);
        QGuiApplication::styleHints()->setCursorFlashTime(0);  // a steady caret: pixels do not change by the clock
    }
    void TearDown() override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetGraphicsBackend(fPrevious);
    }

    // Runs Qt's events until done() or a few seconds passed.
    static bool PumpUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < end) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }
    static void Pump() { QCoreApplication::processEvents(); }
    // Runs Qt's events for a while: long enough for anything wrongly pending to show.
    static void PumpAWhile() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        while (std::chrono::steady_clock::now() < end) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    // A control in a shown top-level window of the given size, painted once.
    static std::unique_ptr<TRecorder> Shown(std::int32_t w, std::int32_t h) {
        auto c = std::make_unique<TRecorder>();
        c->SetBounds(0, 0, w, h);
        QWidget* widget = QtWidgetOf(*c);
        widget->show();
        EXPECT_TRUE(PumpUntil([&] { return !c->Paints.empty(); }));
        c->Messages.clear();
        c->Paints.clear();
        return c;
    }

    // What the window shows: the backing store's pixels of the client area.
    static QImage Screen(TWinControl& c) {
        QWidget* host = QtWidgetOf(c);
        QWidget* client = host->focusProxy();
        const QPoint at = client->mapTo(host->window(), QPoint(0, 0));
        return host->screen()->grabWindow(host->window()->winId(), at.x(), at.y(), client->width(), client->height()).toImage();
    }

    static TColor At(const QImage& image, int x, int y) {
        const QRgb p = image.pixel(x, y);
        return RGB(static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qGreen(p)), static_cast<std::uint8_t>(qBlue(p)));
    }

    // The first row whose pixels are not the recorder's rows at Offset, -1 when all are.
    static int FirstWrongRow(const QImage& image, std::int32_t offset) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (At(image, x, y) != TRecorder::RowColor(y + offset)) return y;
        return -1;
    }

private:
    TQtBackend fBackend;
    IGraphicsBackend* fPrevious = nullptr;
};

// The top-level windows of controls (the hosts are frames).
int Windows() {
    const QWidgetList all = QApplication::topLevelWidgets();
    return static_cast<int>(std::count_if(all.begin(), all.end(), [](QWidget* w) { return qobject_cast<QFrame*>(w) != nullptr; }));
}

QScrollBar* VerticalBar(TWinControl& c) {
    for (QScrollBar* bar : QtWidgetOf(c)->findChildren<QScrollBar*>())
        if (bar->orientation() == Qt::Vertical) return bar;
    return nullptr;
}

std::pair<int, int> SizeOf(const TMessage& m) {
    return {static_cast<int>(m.LParam & 0xFFFF), static_cast<int>((m.LParam >> 16) & 0xFFFF)};
}

TEST_F(QtWindowView, BoundsAndGeometryFollowEachOtherAndTheClientSizeIsSent) {
    TRecorder c;
    c.SetBounds(5, 6, 200, 100);
    QWidget* widget = QtWidgetOf(c);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->geometry(), QRect(5, 6, 200, 100));
    EXPECT_EQ(c.ClientWidth(), 200);
    EXPECT_TRUE(c.Messages.empty()) << "making the window sends no WM_SIZE";

    c.SetBounds(5, 6, 220, 90);
    EXPECT_EQ(widget->geometry(), QRect(5, 6, 220, 90));
    ASSERT_EQ(c.Count(WM_SIZE), 1);
    EXPECT_EQ(SizeOf(c.Messages.back()), std::pair(220, 90));

    // A frame with a vertical bar and a border takes its room from the client area.
    c.View()->SetFrame(false, true, true);
    const int bar = widget->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int border = static_cast<QFrame*>(widget)->frameWidth();
    EXPECT_GT(border, 0);
    EXPECT_EQ(c.ClientWidth(), 220 - 2 * border - bar);
    EXPECT_EQ(c.ClientHeight(), 90 - 2 * border);
    ASSERT_EQ(c.Count(WM_SIZE), 2);
    EXPECT_EQ(SizeOf(c.Messages.back()), std::pair(c.ClientWidth(), c.ClientHeight()));

    // A layout resizes the shown widget: the control's bounds follow, one WM_SIZE.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(widget);
    window.resize(300, 240);
    window.show();
    ASSERT_TRUE(PumpUntil([&] { return c.Width() == 300; }));
    EXPECT_EQ(c.Height(), 240);
    EXPECT_EQ(c.Left(), 0);
    EXPECT_EQ(SizeOf(c.Messages.back()), std::pair(300 - 2 * border - bar, 240 - 2 * border));
    const int sizes = c.Count(WM_SIZE);
    window.resize(300, 200);
    Pump();
    EXPECT_EQ(c.Height(), 200);
    EXPECT_EQ(c.Count(WM_SIZE), sizes + 1);
}

TEST_F(QtWindowView, ScrollBarActionsAreRequestsAndTheBarShowsWhatTheControlChose) {
    auto c = Shown(200, 150);
    c->View()->SetFrame(false, true, false);
    c->View()->SetScrollInfo(sbVertical, {0, 99, 10, 20}, true);
    QScrollBar* bar = VerticalBar(*c);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->maximum(), 90);  // a page ends at Max
    EXPECT_EQ(bar->value(), 20);
    c->Messages.clear();
    c->View()->SetScrollInfo(sbVertical, {0, 99, 10, 30}, true);
    EXPECT_EQ(c->Count(WM_VSCROLL), 0) << "setting the bar is no request";

    struct TCase {
        QAbstractSlider::SliderAction action;
        std::uint32_t code;
        std::int32_t answer;  // the position the control sets, -1: none
    } cases[] = {
        {QAbstractSlider::SliderSingleStepAdd, SB_LINEDOWN, 31}, {QAbstractSlider::SliderSingleStepSub, SB_LINEUP, -1},
        {QAbstractSlider::SliderPageStepAdd, SB_PAGEDOWN, 40},   {QAbstractSlider::SliderPageStepSub, SB_PAGEUP, 30},
        {QAbstractSlider::SliderToMaximum, SB_BOTTOM, 90},       {QAbstractSlider::SliderToMinimum, SB_TOP, -1},
    };
    for (const TCase& k : cases) {
        c->OnMessage = [&](TRecorder& r, const TMessage& m) {
            if (m.Msg != WM_VSCROLL || k.answer < 0) return;
            TScrollInfo info = r.View()->ScrollInfo(sbVertical);
            info.Pos = k.answer;
            r.View()->SetScrollInfo(sbVertical, info, true);
        };
        const std::int32_t before = c->View()->ScrollInfo(sbVertical).Pos;
        c->Messages.clear();
        bar->triggerAction(k.action);
        ASSERT_EQ(c->Count(WM_VSCROLL), 1) << k.code;
        EXPECT_EQ(c->Messages.back().WParam, ScrollRequest(k.code));
        EXPECT_EQ(bar->value(), k.answer < 0 ? before : k.answer) << k.code;
    }

    // Dragging the thumb: tracking with the position, then the final position; the thumb
    // follows the mouse meanwhile and then shows where the control went.
    c->OnMessage = [](TRecorder& r, const TMessage& m) {
        if (m.Msg != WM_VSCROLL || (m.WParam & 0xFFFF) != SB_THUMBPOSITION) return;
        TScrollInfo info = r.View()->ScrollInfo(sbVertical);
        info.Pos = static_cast<std::int32_t>(m.WParam >> 16) - 1;
        r.View()->SetScrollInfo(sbVertical, info, true);
    };
    c->Messages.clear();
    bar->setSliderDown(true);
    bar->setSliderPosition(57);
    ASSERT_EQ(c->Count(WM_VSCROLL), 1);
    EXPECT_EQ(c->Messages.back().WParam, ScrollRequest(SB_THUMBTRACK, 57));
    EXPECT_EQ(bar->sliderPosition(), 57);
    bar->setSliderDown(false);
    ASSERT_EQ(c->Count(WM_VSCROLL), 2);
    EXPECT_EQ(c->Messages.back().WParam, ScrollRequest(SB_THUMBPOSITION, 57));
    EXPECT_EQ(bar->value(), 56);
}

TEST_F(QtWindowView, PaintingScrollingAndUpdateShowTheControlsPixels) {
    auto c = Shown(160, 120);
    EXPECT_EQ(FirstWrongRow(Screen(*c), 0), -1);
    EXPECT_TRUE(c->View()->PaintRect().IsEmpty()) << "outside a paint";

    // Scrolling up by 10 rows moves the pixels; Update paints the uncovered strip alone, at once.
    c->Offset = 10;
    c->View()->ScrollContent(0, -10, c->ClientRect());
    c->View()->Update();
    ASSERT_EQ(c->Paints.size(), 1u);
    EXPECT_EQ(c->Paints[0], (TRect{0, 110, 160, 120}));
    EXPECT_EQ(FirstWrongRow(Screen(*c), 10), -1);

    // Down by 25, inside a band that leaves the top rows where they were.
    c->Paints.clear();
    c->Offset = -15;
    const TRect band{0, 20, 160, 120};
    c->View()->ScrollContent(0, 25, band);
    c->View()->Update();
    ASSERT_EQ(c->Paints.size(), 1u);
    EXPECT_EQ(c->Paints[0], (TRect{0, 20, 160, 45}));
    const QImage screen = Screen(*c);
    for (int y = 0; y < 120; ++y)
        ASSERT_EQ(At(screen, 80, y), TRecorder::RowColor(y + (y < 20 ? 10 : -15))) << y;

    // Invalidate and Update: one paint of that part before Update returns.
    c->Paints.clear();
    c->View()->Invalidate({10, 30, 50, 40});
    c->View()->Update();
    ASSERT_EQ(c->Paints.size(), 1u);
    EXPECT_EQ(c->Paints[0], (TRect{10, 30, 50, 40}));
    c->View()->Update();
    EXPECT_EQ(c->Paints.size(), 1u) << "nothing left to paint";
}

TEST_F(QtWindowView, TheCaretInvertsThePixelsItCoversAndLeavesThemWhenHidden) {
    auto c = Shown(100, 80);
    IWindowView& view = *c->View();
    view.CreateCaret(2, 14);
    view.SetCaretPos(30, 20);
    view.ShowCaret();
    Pump();
    QImage screen = Screen(*c);
    for (int y = 18; y < 36; ++y)
        for (int x = 28; x < 34; ++x) {
            const bool caret = x >= 30 && x < 32 && y >= 20 && y < 34;
            const TColor row = TRecorder::RowColor(y);
            ASSERT_EQ(At(screen, x, y), caret ? (~row & 0xFFFFFF) : row) << x << ", " << y;
        }
    // Moving it, then hiding it, leaves the control's pixels everywhere.
    view.SetCaretPos(60, 40);
    Pump();
    screen = Screen(*c);
    EXPECT_EQ(At(screen, 30, 25), TRecorder::RowColor(25));
    EXPECT_EQ(At(screen, 60, 45), ~TRecorder::RowColor(45) & 0xFFFFFF);
    view.HideCaret();
    Pump();
    EXPECT_EQ(FirstWrongRow(Screen(*c), 0), -1);
    // The control's canvas never saw the caret: a paint now gives the same pixels.
    view.ShowCaret();
    view.DestroyCaret();
    Pump();
    EXPECT_EQ(FirstWrongRow(Screen(*c), 0), -1);
}

TEST_F(QtWindowView, PostedMessagesArriveLaterInOrderAndTimersTick) {
    TRecorder c;
    c.HandleNeeded();
    IWindowView& view = *c.View();
    c.OnMessage = [](TRecorder& r, const TMessage& m) {
        if (m.Msg == WM_USER + 2) r.View()->PostMessage(WM_USER + 9, 0, 0);  // after those already waiting
    };
    for (std::uint32_t i = 1; i <= 4; ++i) view.PostMessage(WM_USER + i, i * 10, -static_cast<std::intptr_t>(i));
    EXPECT_TRUE(c.Messages.empty());
    ASSERT_TRUE(PumpUntil([&] { return c.Messages.size() == 5; }));
    const std::uint32_t order[] = {WM_USER + 1, WM_USER + 2, WM_USER + 3, WM_USER + 4, WM_USER + 9};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(c.Messages[i].Msg, order[i]);
    EXPECT_EQ(c.Messages[2].WParam, 30u);
    EXPECT_EQ(c.Messages[2].LParam, -3);

    c.Messages.clear();
    view.SetTimer(7, 15);
    view.SetTimer(8, 15);
    ASSERT_TRUE(PumpUntil([&] { return c.Count(WM_TIMER) >= 6; }));
    for (const TMessage& m : c.Messages) EXPECT_TRUE(m.WParam == 7 || m.WParam == 8);
    view.KillTimer(7);
    view.KillTimer(8);
    const int ticks = c.Count(WM_TIMER);
    PumpAWhile();
    EXPECT_EQ(c.Count(WM_TIMER), ticks);
}

TEST_F(QtWindowView, FocusArrivesAsMessagesButAPopupMenuDoesNotTakeIt) {
    TRecorder c;
    QWidget* client = QtWidgetOf(c)->focusProxy();
    ASSERT_NE(client, nullptr);
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason), popupOut(QEvent::FocusOut, Qt::PopupFocusReason),
        out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(client, &in);
    QCoreApplication::sendEvent(client, &popupOut);
    QCoreApplication::sendEvent(client, &out);
    ASSERT_EQ(c.Messages.size(), 2u);
    EXPECT_EQ(c.Messages[0].Msg, WM_SETFOCUS);
    EXPECT_EQ(c.Messages[1].Msg, WM_KILLFOCUS);
}

// A hint is shown as the text it is, even when it looks like markup, and a window knows where
// it stands on the screen.
TEST_F(QtWindowView, AHintShowsAsPlainTextAndClientPointsMapToTheScreen) {
    auto c = Shown(120, 80);
    QWidget* client = QtWidgetOf(*c)->focusProxy();
    c->SetHint(u"\ra <b>bold</b> <img src=x>\rb");
    QTextDocument shown;
    shown.setHtml(client->toolTip());
    EXPECT_EQ(shown.toPlainText(), "\na <b>bold</b> <img src=x>\nb");
    c->SetHint(u"");
    EXPECT_TRUE(client->toolTip().isEmpty());
    const QPoint global = client->mapToGlobal(QPoint(5, 7));
    EXPECT_EQ(c->ClientToScreen({5, 7}), (TPoint{global.x(), global.y()}));
}

// The control destroys itself inside each kind of message the window sends; under the
// address sanitizer any touch of the dead control or view fails the test.
TEST_F(QtWindowView, AControlMayDestroyItselfInsideAnyMessage) {
    const std::function<void(TRecorder&)> triggers[] = {
        [](TRecorder& r) {
            r.View()->Invalidate(r.ClientRect());
            r.View()->Update();
        },
        [](TRecorder& r) { r.View()->SetTimer(1, 10); },
        [](TRecorder& r) {
            r.View()->PostMessage(WM_USER, 0, 0);
            r.View()->PostMessage(WM_USER + 1, 0, 0);  // never delivered
        },
        [](TRecorder& r) {
            r.View()->SetFrame(false, true, false);
            r.View()->SetScrollInfo(sbVertical, {0, 50, 5, 0}, true);
            VerticalBar(r)->triggerAction(QAbstractSlider::SliderPageStepAdd);
        },
        [](TRecorder& r) { QtWidgetOf(r)->resize(90, 70); },
        [](TRecorder& r) {
            QFocusEvent in(QEvent::FocusIn);
            QCoreApplication::sendEvent(QtWidgetOf(r)->focusProxy(), &in);
        },
        [](TRecorder& r) {  // characters would follow
            QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
            QCoreApplication::sendEvent(QtWidgetOf(r)->focusProxy(), &key);
        },
        [](TRecorder& r) {
            QWheelEvent wheel({5, 5}, {5, 5}, {}, {0, 120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(QtWidgetOf(r)->focusProxy(), &wheel);
        },
        [](TRecorder& r) {  // the composition and its text would follow
            QInputMethodEvent im("ka", {});
            im.setCommitString("x");
            QCoreApplication::sendEvent(QtWidgetOf(r)->focusProxy(), &im);
        },
        [](TRecorder& r) {  // the focus message would follow
            QInputMethodEvent im("ka", {});
            QFocusEvent out(QEvent::FocusOut);
            QCoreApplication::sendEvent(QtWidgetOf(r)->focusProxy(), &im);
            QCoreApplication::sendEvent(QtWidgetOf(r)->focusProxy(), &out);
        },
    };
    const std::uint32_t fatal[] = {WM_PAINT,   WM_TIMER,      WM_USER,
                                   WM_VSCROLL, WM_SIZE,       WM_SETFOCUS,
                                   WM_KEYDOWN, WM_MOUSEWHEEL, WM_IME_STARTCOMPOSITION,
                                   WM_IME_ENDCOMPOSITION};
    for (std::size_t i = 0; i < std::size(triggers); ++i) {
        auto* c = Shown(120, 90).release();
        bool destroyed = false;
        int after = 0;
        c->OnMessage = [&, i](TRecorder& r, const TMessage& m) {
            if (destroyed) ++after;
            if (m.Msg == fatal[i] && !destroyed) {
                destroyed = true;
                delete &r;
            }
        };
        triggers[i](*c);
        ASSERT_TRUE(PumpUntil([&] { return destroyed; })) << "message " << fatal[i];
        PumpAWhile();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(after, 0);
        EXPECT_EQ(Windows(), 0) << "the window went with the control";
    }
}

TEST_F(QtWindowView, AWindowMadeAnewStaysWhereTheApplicationPlacedIt) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto c = std::make_unique<TRecorder>();
    QWidget* widget = QtWidgetOf(*c);
    layout->addWidget(widget);
    window.resize(200, 150);
    window.show();
    ASSERT_TRUE(PumpUntil([&] { return !c->Paints.empty(); }));

    c->View()->PostMessage(WM_USER, 0, 0);
    c->DestroyHandle();
    c->HandleNeeded();
    EXPECT_EQ(QtWidgetOf(*c), widget);
    EXPECT_EQ(widget->parentWidget(), &window);
    EXPECT_TRUE(widget->isVisible());
    EXPECT_EQ(c->ClientWidth(), widget->width());
    c->Messages.clear();
    Pump();
    EXPECT_EQ(c->Count(WM_USER), 0) << "a message to the old window is not delivered to the new one";

    // The control goes: its widget leaves the window.
    c.reset();
    EXPECT_TRUE(window.findChildren<QFrame*>().isEmpty());

    // The window goes first: the control loses its window, and can have a new one.
    auto d = std::make_unique<TRecorder>();
    {
        QWidget parent;
        QtWidgetOf(*d)->setParent(&parent);
    }
    EXPECT_FALSE(d->HandleAllocated());
    EXPECT_NE(QtWidgetOf(*d), nullptr);
}

}  // namespace
}  // namespace kesto
