#pragma once

#include <QEvent>
#include <QFrame>
#include <QScrollBar>

#include "platform/Controls.h"
#include "platform/qt/QtErrorBoundary.h"

namespace kesto {

class TQtHostWidget;
class TQtWindowView;

// The client area of a window: the part the control paints, which takes the focus.
class TQtClientWidget : public QWidget {
public:
    explicit TQtClientWidget(TQtHostWidget& Host);
    QVariant inputMethodQuery(Qt::InputMethodQuery Query) const override;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void keyReleaseEvent(QKeyEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void inputMethodEvent(QInputMethodEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dragMoveEvent(QDragMoveEvent* Event) override;
    void dragLeaveEvent(QDragLeaveEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;
    // Tab and Shift+Tab are the control's keys, not steps along the focus chain.
    bool focusNextPrevChild(bool) override { return false; }

private:
    // Forwards an event to the view; without one the event goes on to the parents.
    template <typename F>
    void Forward(QEvent* Event, F&& Action);

    TQtHostWidget& fHost;
};

// The widget of a windowed control: a frame holding the client area and the scroll bars. It
// is the control's for the control's whole life (see HostOf), so a window made anew stays
// where the application placed it; between windows it shows an empty area.
class TQtHostWidget : public QFrame {
public:
    explicit TQtHostWidget(TComponent& Control);
    ~TQtHostWidget() override;

    // The view its events go to; nullptr while the control has no window.
    void Attach(TQtWindowView* View) { fView = View; }
    QWidget& Client() { return *fClient; }
    QScrollBar& Bar(TScrollBarKind Kind) { return *fBars[Kind]; }
    void SetFrame(bool HorizontalBar, bool VerticalBar, bool Border);
    // Places the client area and the scroll bars inside the frame.
    void Arrange();
    QSize sizeHint() const override { return size(); }

    // Runs Action on the view for an event of this widget or of its children: every Qt event
    // reaches the control through here. The view may be destroyed inside; the widget then
    // stays until the event is over (see Dispose). An error Action raises ends the event and
    // goes to the program's error handler (see RunGuarded). Answers whether there was a view
    // to run it on.
    template <typename F>
    bool Forward(F&& Action) {
        if (fView == nullptr) return false;
        const TEventScope running(fEventDepth);
        RunGuarded([&] { Action(*fView); });
        return true;
    }
    const TQtWindowView* View() const { return fView; }
    // Deletes the widget, or has Qt delete it once the running event is over.
    void Dispose();

    // The event that carries a posted message.
    class TPostedMessage : public QEvent {
    public:
        explicit TPostedMessage(const TMessage& Posted) : QEvent(Type()), Message(Posted) {}
        static QEvent::Type Type();
        TMessage Message;
    };

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void moveEvent(QMoveEvent* Event) override;
    void timerEvent(QTimerEvent* Event) override;
    void customEvent(QEvent* Event) override;

private:
    // Counts an event running on the widget for as long as it runs, however it ends.
    class TEventScope {
    public:
        explicit TEventScope(int& Depth) : fDepth(Depth) { ++fDepth; }
        ~TEventScope() { --fDepth; }
        TEventScope(const TEventScope&) = delete;
        TEventScope& operator=(const TEventScope&) = delete;

    private:
        int& fDepth;
    };

    TComponent* fControl;  // only a key once the control is gone
    TQtWindowView* fView = nullptr;
    TQtClientWidget* fClient;
    QScrollBar* fBars[2];
    bool fHorizontalBar = false, fVerticalBar = false;
    int fEventDepth = 0;
};

// The host widget of a control, made at the first call; it is disposed of when the control
// is destroyed, or lost with its Qt parent.
TQtHostWidget& HostOf(TWinControl& Control);

}  // namespace kesto
