#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include <QBasicTimer>
#include <QCursor>
#include <QRect>

#include "platform/Controls.h"
#include "platform/qt/QtGraphics.h"

class QDropEvent;
class QInputMethodEvent;
class QKeyEvent;
class QMouseEvent;
class QPainter;
class QVariant;
class QWheelEvent;
class QWidget;

namespace kesto {

class TQtHostWidget;

// The Qt cursor of a control's cursor; crDefault gives the default arrow.
QCursor QtCursor(TCursor Cursor);

// The window of a windowed control on Qt. A host widget (see QtHostWidget.h) holds the client
// area, the scroll bars and the border; this view turns its events into the control's
// messages and does what the control asks of its window. The control, and this view with it,
// may be destroyed inside any message sent to it: nothing here touches its members after a
// message without asking the liveness token first.
class TQtWindowView : public IWindowView {
public:
    explicit TQtWindowView(TWinControl& Control);
    ~TQtWindowView() override;

    std::int32_t ClientWidth() const override;
    std::int32_t ClientHeight() const override;
    void BoundsChanged() override;
    void SetFrame(bool HorizontalBar, bool VerticalBar, bool Border) override;
    void Invalidate(const TRect& Rect) override;
    void ScrollContent(std::int32_t DX, std::int32_t DY, const TRect& Area) override;
    void Update() override;
    TRect PaintRect() const override { return fPaintRect; }
    TCanvas& Canvas() override { return fCanvas; }
    void SetScrollInfo(TScrollBarKind Bar, const TScrollInfo& Info, bool Redraw) override;
    TScrollInfo ScrollInfo(TScrollBarKind Bar) const override { return fBars[Bar]; }
    void CreateCaret(std::int32_t Width, std::int32_t Height) override;
    void DestroyCaret() override;
    void SetCaretPos(std::int32_t X, std::int32_t Y) override;
    void ShowCaret() override;
    void HideCaret() override;
    void SetCapture(bool Captured) override;
    bool Captured() const override { return fCaptured; }
    void SetCursor(TCursor Cursor) override;
    void SetHint(const std::u16string& Text) override;
    TPoint ClientToScreen(TPoint Point) const override;
    void PopupMenu(TPopupMenu& Menu, TPoint At) override;
    void SetFocus() override;
    void SetTimer(std::uintptr_t Id, std::uint32_t Interval) override;
    void KillTimer(std::uintptr_t Id) override;
    void PostMessage(std::uint32_t Msg, std::uintptr_t WParam, std::intptr_t LParam) override;
    TPreedit Preedit() const override { return fPreedit; }
    // A QDrag of the contents as MIME data.
    TDropAction DoDragDrop(const TClipContents& Contents, TDropActions Allowed, TDropAction Proposed) override;

    // The widget that shows the window: the host, which stays the control's while it lives.
    QWidget* Widget() const;

private:
    friend class TQtHostWidget;
    friend class TQtClientWidget;
    // What the host's events come to.
    void Paint(QWidget& Client, const QRect& Rect);
    void GeometryChanged();
    void FocusChanged(bool In);
    void Key(const QKeyEvent& Event);
    void Mouse(const QMouseEvent& Event);
    // Answers whether the control handled the wheel.
    bool Wheel(const QWheelEvent& Event);
    void InputMethod(const QInputMethodEvent& Event);
    // A drag over the client area, or its drop: accepted with the action the control answers.
    void DragStep(QDropEvent& Event, TDragMessage Step);
    void DragLeft();
    // What the input method asks of the window; an invalid answer leaves it to Qt.
    QVariant InputMethodQuery(Qt::InputMethodQuery Query) const;
    // Ends a composition under way.
    void EndComposition();
    void ScrollAction(TScrollBarKind Bar, int Action);
    void ThumbReleased(TScrollBarKind Bar);
    void TimerFired(int QtTimer);
    void Deliver(const TMessage& Msg);
    // The host widget is being destroyed (its Qt parent went): the control loses its window.
    void HostGone();
    // Stops the timers and the capture and leaves the host widget.
    void Detach();

    // Lays out the host and sends WM_SIZE when the client area changed.
    void ClientChanged();
    TRect CaretRect() const;
    bool CaretDrawn() const { return fCaret.Exists && fCaret.Shown && fBlinkOn; }
    void RedrawCaret();
    void RestartBlink();
    void Send(std::uint32_t Msg, std::uintptr_t WParam = 0, std::intptr_t LParam = 0);

    TWinControl& fControl;
    TQtHostWidget* fHost;
    bool fHostGone = false;  // the host is being destroyed: nothing on it to undo
    TQtCanvas fCanvas;
    TRect fInvalid;  // what the control asked to repaint and was not painted yet, as one rectangle
    TRect fPaintRect;
    QSize fClientSize;  // as WM_SIZE last told it
    TScrollInfo fBars[2];
    struct {
        bool Exists = false, Shown = false;
        std::int32_t Width = 0, Height = 0, X = 0, Y = 0;
    } fCaret;
    bool fBlinkOn = false;
    QBasicTimer fBlink;
    bool fCaptured = false;
    TCursor fCursor = crDefault;
    std::map<std::uintptr_t, int> fTimers;  // the control's timer ids and Qt's
    bool fComposing = false;  // between WM_IME_STARTCOMPOSITION and WM_IME_ENDCOMPOSITION
    TPreedit fPreedit;
    std::shared_ptr<bool> fAlive = std::make_shared<bool>(true);
};

// The widget of a control's window, the window made first when needed; null when the window
// is not a Qt one. Put it in a layout, or give it a parent, to place the control in a Qt window;
// the control's bounds follow the widget's geometry and SetBounds moves the widget. The widget
// stays the control's while the control lives, also when the control makes its window anew.
QWidget* QtWidgetOf(TWinControl& Control);

}  // namespace kesto
