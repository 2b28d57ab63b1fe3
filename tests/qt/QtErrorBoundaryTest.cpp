// The error boundary at the Qt edge: an error raised while a control handles any of Qt's
// events ends that event, never crosses Qt's dispatch, and reaches the program's error
// handler from the event loop afterwards; the window then goes on working.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include "platform/ErrorHandler.h"
#include "platform/Exceptions.h"
#include "platform/qt/QtErrorBoundary.h"
#include "platform/qt/QtWindowView.h"
#include "support/PadFixture.h"

namespace kesto {
namespace {

bool PumpUntil(const std::function<bool()>& Done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!Done() && std::chrono::steady_clock::now() < end) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return Done();
}

// Runs Qt's events for a moment: long enough for an error handed on later to arrive.
void PumpAWhile() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    while (std::chrono::steady_clock::now() < end) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A control that raises "Text too long" once, in the first message of one kind (of drags, the
// step RaiseOnDrag); it paints its window white, takes every drag and counts the messages it
// handled.
class TRaising : public TWinControl {
public:
    std::uint32_t RaiseOn = 0;
    TDragMessage RaiseOnDrag = dmDragDrop;
    std::vector<std::uint32_t> Handled;

    void WndProc(TMessage& Msg) override {
        if (Msg.Msg == RaiseOn && (Msg.Msg != CM_DRAG || Msg.WParam == RaiseOnDrag)) {
            RaiseOn = 0;
            if (Msg.Msg == WM_PAINT) Canvas().FillRect({0, 0, 5, 5});  // the canvas is drawing when it raises
            RaiseTextTooLong();
        }
        Handled.push_back(Msg.Msg);
        if (Msg.Msg == WM_PAINT) {
            Canvas().Brush().Color = clWhite;
            Canvas().FillRect(View()->PaintRect());
        }
        if (Msg.Msg == CM_DRAG) Msg.Result = daCopy;
    }
    int Count(std::uint32_t Msg) const { return static_cast<int>(std::count(Handled.begin(), Handled.end(), Msg)); }
};

class QtErrorBoundary : public testing::Test {
protected:
    void SetUp() override { fPrevious = SetGraphicsBackend(&fBackend); }
    void TearDown() override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetGraphicsBackend(fPrevious);
    }

    std::vector<std::string> fTold;
    const TScopedErrorHandler fRecording{[this](const std::exception& e) { fTold.push_back(e.what()); }};

private:
    TQtBackend fBackend;
    IGraphicsBackend* fPrevious = nullptr;
};

QWidget* Client(TWinControl& c) { return QtWidgetOf(c)->focusProxy(); }

QScrollBar* VerticalBar(TWinControl& c) {
    for (QScrollBar* bar : QtWidgetOf(c)->findChildren<QScrollBar*>())
        if (bar->orientation() == Qt::Vertical) return bar;
    return nullptr;
}

// Each way Qt calls into a control: the error is handed on once, after the event, and the
// same event works the next time.
TEST_F(QtErrorBoundary, AnErrorInAnyEventReachesTheHandlerAfterTheEventAndTheWindowGoesOn) {
    QMimeData text;
    text.setText("dropped");
    struct TCase {
        const char* Name;
        std::uint32_t Message;
        std::function<void(TRaising&)> Trigger;
    };
    const std::vector<TCase> cases = {
        {"paint", WM_PAINT,
         [](TRaising& c) {
             c.Invalidate();
             c.View()->Update();
         }},
        {"timer", WM_TIMER, [](TRaising& c) { c.View()->SetTimer(1, 10); }},
        {"posted message", WM_USER + 1, [](TRaising& c) { c.View()->PostMessage(WM_USER + 1, 0, 0); }},
        {"scroll bar", WM_VSCROLL, [](TRaising& c) { VerticalBar(c)->triggerAction(QAbstractSlider::SliderPageStepAdd); }},
        {"resize", WM_SIZE, [](TRaising& c) { QtWidgetOf(c)->resize(QtWidgetOf(c)->width() + 10, 90); }},
        {"focus", WM_SETFOCUS,
         [](TRaising& c) {
             QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
             QCoreApplication::sendEvent(Client(c), &in);
         }},
        {"key", WM_CHAR,
         [](TRaising& c) {
             QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
             QCoreApplication::sendEvent(Client(c), &key);
         }},
        {"mouse", WM_LBUTTONDOWN,
         [](TRaising& c) {
             QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                               Qt::NoModifier);
             QCoreApplication::sendEvent(Client(c), &press);
         }},
        {"wheel", WM_MOUSEWHEEL,
         [](TRaising& c) {
             QWheelEvent wheel({5, 5}, {5, 5}, {}, {0, 120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
             QCoreApplication::sendEvent(Client(c), &wheel);
         }},
        {"drop", CM_DRAG,
         [&](TRaising& c) {
             QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
             QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &text, Qt::NoButton, Qt::NoModifier);
             QCoreApplication::sendEvent(Client(c), &enter);
             QCoreApplication::sendEvent(Client(c), &drop);
         }},
    };
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.Name);
        fTold.clear();
        TRaising c;
        c.SetBounds(0, 0, 120, 80);
        c.HandleNeeded();
        c.View()->SetFrame(false, true, false);
        c.View()->SetScrollInfo(sbVertical, {0, 50, 5, 0}, true);
        QtWidgetOf(c)->show();
        ASSERT_TRUE(PumpUntil([&] { return c.Count(WM_PAINT) > 0; }));
        c.RaiseOn = k.Message;
        k.Trigger(c);
        EXPECT_TRUE(fTold.empty()) << "the handler is not run inside the event";
        ASSERT_TRUE(PumpUntil([&] { return !fTold.empty(); }));
        c.View()->KillTimer(1);
        PumpAWhile();
        EXPECT_EQ(fTold, std::vector<std::string>{"Text too long"});

        const int handled = c.Count(k.Message);
        k.Trigger(c);
        ASSERT_TRUE(PumpUntil([&] { return c.Count(k.Message) > handled; })) << "the same event works the next time";
        c.View()->KillTimer(1);
        PumpAWhile();
        EXPECT_EQ(fTold.size(), 1u);
    }
}

TEST_F(QtErrorBoundary, APaintThatRaisedLeavesTheWindowFreeToPaintAgain) {
    TRaising c;
    c.SetBounds(0, 0, 60, 40);
    QtWidgetOf(c)->show();
    ASSERT_TRUE(PumpUntil([&] { return c.Count(WM_PAINT) > 0; }));
    c.RaiseOn = WM_PAINT;
    c.Invalidate();
    c.View()->Update();
    EXPECT_TRUE(c.View()->PaintRect().IsEmpty()) << "the paint is over";
    // Update paints at once again, and the canvas draws only inside a paint.
    const int paints = c.Count(WM_PAINT);
    c.Invalidate();
    c.View()->Update();
    EXPECT_EQ(c.Count(WM_PAINT), paints + 1);
    c.View()->Canvas().FillRect({0, 0, 10, 10});
    ASSERT_TRUE(PumpUntil([&] { return !fTold.empty(); }));
}

// A drag step or drop refused by an error takes nothing: the program the text came from
// keeps it.
TEST_F(QtErrorBoundary, ADragWhoseHandlingRaisedIsRefused) {
    TRaising c;
    c.SetBounds(0, 0, 60, 40);
    c.HandleNeeded();
    QMimeData text;
    text.setText("moved");
    const auto dropped = [&] {
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Client(c), &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &text, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Client(c), &drop);
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    };
    c.RaiseOn = CM_DRAG;
    EXPECT_EQ(dropped(), Qt::IgnoreAction);
    EXPECT_EQ(dropped(), Qt::CopyAction);
    // Qt hands a move over the same widget in accepted when the last one was.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Client(c), &enter);
    c.RaiseOn = CM_DRAG;
    c.RaiseOnDrag = dmDragOver;
    QDragMoveEvent move(QPoint(6, 6), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    move.accept();
    QCoreApplication::sendEvent(Client(c), &move);
    EXPECT_FALSE(move.isAccepted());
    ASSERT_TRUE(PumpUntil([&] { return fTold.size() == 2; }));
}

// A keystroke the control refuses with "Text too long": the text stays as it was, the error
// reaches the handler, and the next keys are typed as ever.
TEST_F(QtErrorBoundary, AKeystrokeThatRaisesLosesNothingAndTypingGoesOn) {
    auto pad = test::MakePad(300, 100);
    test::LoadText(*pad, u"kept text");
    pad->OnBeforeChange = [](TComponent*, const char16_t*& Txt) {
        if (Txt != nullptr && std::u16string_view(Txt) == u"#") RaiseTextTooLong();
    };
    const auto type = [&](const QString& s) {
        for (QChar ch : s) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(Client(*pad), &press);
            QCoreApplication::sendEvent(Client(*pad), &release);
        }
    };
    type("ab#cd");
    EXPECT_EQ(pad->Text(), u"abcdkept text");
    ASSERT_TRUE(PumpUntil([&] { return !fTold.empty(); }));
    EXPECT_EQ(fTold, std::vector<std::string>{"Text too long"});
    EXPECT_EQ(pad->SelStart(), 4);
    pad->Undo();
    EXPECT_EQ(pad->Text(), u"kept text") << "what was typed is one undo step, as ever";
}

// The program's own slots go through the same boundary.
TEST_F(QtErrorBoundary, AGuardedSlotHandsItsErrorOnAndAnswersWhetherItRanToItsEnd) {
    EXPECT_TRUE(RunGuarded([] {}));
    EXPECT_FALSE(RunGuarded([] { throw EListError(SListIndexError); }));
    EXPECT_TRUE(fTold.empty());
    ASSERT_TRUE(PumpUntil([&] { return !fTold.empty(); }));
    EXPECT_EQ(fTold, std::vector<std::string>{"List index out of bounds"});
}

}  // namespace
}  // namespace kesto
