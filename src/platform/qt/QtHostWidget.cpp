#include "platform/qt/QtHostWidget.h"

#include <unordered_map>
#include <utility>

#include <QDropEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QWheelEvent>

#include "platform/qt/QtWindowView.h"

namespace kesto {

namespace {

// The host widget of every control that has had a Qt window. It is told when a control goes
// (removal notification) and disposes of that control's widget.
class THostRegistry : public TComponent {
public:
    TQtHostWidget& Take(TWinControl& Control) {
        auto found = fHosts.find(&Control);
        if (found != fHosts.end()) return *found->second;
        auto* host = new TQtHostWidget(Control);
        fHosts.emplace(&Control, host);
        FreeNotification(&Control);
        return *host;
    }
    // The widget was destroyed some other way (with its Qt parent).
    void Forget(TComponent* Control, TQtHostWidget* Host) {
        auto found = fHosts.find(Control);
        if (found == fHosts.end() || found->second != Host) return;
        fHosts.erase(found);
        RemoveFreeNotification(Control);
    }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
        if (Operation != opRemove) return;
        auto found = fHosts.find(AComponent);
        if (found == fHosts.end()) return;
        TQtHostWidget* host = found->second;
        fHosts.erase(found);
        host->Dispose();
    }

private:
    std::unordered_map<TComponent*, TQtHostWidget*> fHosts;
};

THostRegistry& Registry() {
    static THostRegistry registry;
    return registry;
}

}  // namespace

TQtHostWidget& HostOf(TWinControl& Control) { return Registry().Take(Control); }

TQtClientWidget::TQtClientWidget(TQtHostWidget& Host) : QWidget(&Host), fHost(Host) {
    // The control paints every pixel it is asked for; Qt need not clear them first, and can
    // scroll by moving pixels.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_InputMethodEnabled);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);  // moves without a button too: the control's cursors follow the mouse
    setAcceptDrops(true);    // the control says which drags it takes
}

void TQtClientWidget::paintEvent(QPaintEvent* Event) {
    bool painted = false;
    fHost.Forward([&](TQtWindowView& view) {
        painted = true;
        view.Paint(*this, Event->rect());
    });
    if (!painted) QPainter(this).fillRect(Event->rect(), palette().base());
}

// A popup menu takes the focus for a moment only; the window keeps it as far as the control knows.
void TQtClientWidget::focusInEvent(QFocusEvent* Event) {
    if (Event->reason() != Qt::PopupFocusReason) fHost.Forward([](TQtWindowView& view) { view.FocusChanged(true); });
}

void TQtClientWidget::focusOutEvent(QFocusEvent* Event) {
    if (Event->reason() != Qt::PopupFocusReason) fHost.Forward([](TQtWindowView& view) { view.FocusChanged(false); });
}

template <typename F>
void TQtClientWidget::Forward(QEvent* Event, F&& Action) {
    if (!fHost.Forward(std::forward<F>(Action))) Event->ignore();
}

void TQtClientWidget::keyPressEvent(QKeyEvent* Event) {
    Forward(Event, [&](TQtWindowView& view) { view.Key(*Event); });
}

void TQtClientWidget::keyReleaseEvent(QKeyEvent* Event) {
    Forward(Event, [&](TQtWindowView& view) { view.Key(*Event); });
}

void TQtClientWidget::mousePressEvent(QMouseEvent* Event) {
    Forward(Event, [&](TQtWindowView& view) { view.Mouse(*Event); });
}

void TQtClientWidget::mouseDoubleClickEvent(QMouseEvent* Event) {
    Forward(Event, [&](TQtWindowView& view) { view.Mouse(*Event); });
}

void TQtClientWidget::mouseReleaseEvent(QMouseEvent* Event) {
    Forward(Event, [&](TQtWindowView& view) { view.Mouse(*Event); });
}

void TQtClientWidget::mouseMoveEvent(QMouseEvent* Event) {
    Forward(Event, [&](TQtWindowView& view) { view.Mouse(*Event); });
}

// A wheel the control leaves goes on to the parents, which may scroll.
void TQtClientWidget::wheelEvent(QWheelEvent* Event) {
    bool handled = false;
    fHost.Forward([&](TQtWindowView& view) { handled = view.Wheel(*Event); });
    Event->setAccepted(handled);
}

void TQtClientWidget::inputMethodEvent(QInputMethodEvent* Event) {
    Forward(Event, [&](TQtWindowView& view) { view.InputMethod(*Event); });
}

// A drag the control does not take is ignored: Qt then shows that it cannot be dropped here.
void TQtClientWidget::dragEnterEvent(QDragEnterEvent* Event) {
    Forward(Event, [&](TQtWindowView& view) { view.DragStep(*Event, dmDragOver); });
}

void TQtClientWidget::dragMoveEvent(QDragMoveEvent* Event) {
    Forward(Event, [&](TQtWindowView& view) { view.DragStep(*Event, dmDragOver); });
}

void TQtClientWidget::dragLeaveEvent(QDragLeaveEvent*) {
    fHost.Forward([](TQtWindowView& view) { view.DragLeft(); });
}

void TQtClientWidget::dropEvent(QDropEvent* Event) {
    Forward(Event, [&](TQtWindowView& view) { view.DragStep(*Event, dmDragDrop); });
}

QVariant TQtClientWidget::inputMethodQuery(Qt::InputMethodQuery Query) const {
    const TQtWindowView* view = fHost.View();
    QVariant answer = view != nullptr ? view->InputMethodQuery(Query) : QVariant();
    return answer.isValid() ? answer : QWidget::inputMethodQuery(Query);
}

QEvent::Type TQtHostWidget::TPostedMessage::Type() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

TQtHostWidget::TQtHostWidget(TComponent& Control) : fControl(&Control), fClient(new TQtClientWidget(*this)) {
    setFocusProxy(fClient);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);  // an editor takes the room it is given
    setAutoFillBackground(true);  // the corner between two scroll bars
    for (TScrollBarKind kind : {sbHorizontal, sbVertical}) {
        auto* bar = new QScrollBar(kind == sbVertical ? Qt::Vertical : Qt::Horizontal, this);
        bar->setFocusPolicy(Qt::NoFocus);
        bar->hide();
        // Requests only: the control answers by setting the bar, which emits no action.
        connect(bar, &QAbstractSlider::actionTriggered, this,
                [this, kind](int action) { Forward([&](TQtWindowView& view) { view.ScrollAction(kind, action); }); });
        connect(bar, &QAbstractSlider::sliderReleased, this,
                [this, kind] { Forward([&](TQtWindowView& view) { view.ThumbReleased(kind); }); });
        fBars[kind] = bar;
    }
    SetFrame(false, false, false);
}

TQtHostWidget::~TQtHostWidget() {
    Registry().Forget(fControl, this);
    if (fView != nullptr) fView->HostGone();
    // The children go while this is still a host: their last events (the focus leaving) would
    // otherwise reach a widget half destroyed.
    delete fClient;
    for (QScrollBar* bar : fBars) delete bar;
}

void TQtHostWidget::Dispose() {
    fView = nullptr;
    if (fEventDepth > 0)
        deleteLater();
    else
        delete this;
}

void TQtHostWidget::SetFrame(bool HorizontalBar, bool VerticalBar, bool Border) {
    fHorizontalBar = HorizontalBar;
    fVerticalBar = VerticalBar;
    setFrameStyle(Border ? QFrame::StyledPanel | QFrame::Sunken : QFrame::NoFrame);
    fBars[sbHorizontal]->setVisible(HorizontalBar);
    fBars[sbVertical]->setVisible(VerticalBar);
    Arrange();
}

void TQtHostWidget::Arrange() {
    const QRect inside = contentsRect();
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, fBars[sbVertical]);
    const int right = fVerticalBar ? extent : 0, bottom = fHorizontalBar ? extent : 0;
    const int width = std::max(0, inside.width() - right), height = std::max(0, inside.height() - bottom);
    fClient->setGeometry(inside.x(), inside.y(), width, height);
    fBars[sbVertical]->setGeometry(inside.x() + width, inside.y(), right, height);
    fBars[sbHorizontal]->setGeometry(inside.x(), inside.y() + height, width, bottom);
}

void TQtHostWidget::resizeEvent(QResizeEvent* Event) {
    QFrame::resizeEvent(Event);
    Arrange();
    Forward([](TQtWindowView& view) { view.GeometryChanged(); });
}

void TQtHostWidget::moveEvent(QMoveEvent*) {
    Forward([](TQtWindowView& view) { view.GeometryChanged(); });
}

void TQtHostWidget::timerEvent(QTimerEvent* Event) {
    Forward([&](TQtWindowView& view) { view.TimerFired(Event->timerId()); });
}

void TQtHostWidget::customEvent(QEvent* Event) {
    if (Event->type() != TPostedMessage::Type()) return;
    const TMessage message = static_cast<TPostedMessage*>(Event)->Message;
    Forward([&](TQtWindowView& view) { view.Deliver(message); });
}

}  // namespace kesto
