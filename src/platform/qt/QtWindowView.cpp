#include "platform/qt/QtWindowView.h"

#include <algorithm>
#include <limits>

#include <QCoreApplication>
#include <QCursor>
#include <QDrag>
#include <QDropEvent>
#include <QGuiApplication>
#include <QStyleHints>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPolygon>
#include <QStyleHints>
#include <QTextDocument>
#include <QToolTip>
#include <QVariant>
#include <QWheelEvent>

#include "platform/Menus.h"
#include "platform/qt/QtClipboard.h"
#include "platform/qt/QtHostWidget.h"
#include "platform/qt/QtInput.h"

namespace kesto {

namespace {

bool Contains(const TRect& outer, const TRect& inner) {
    return inner.IsEmpty() || (inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
                               inner.Bottom <= outer.Bottom);
}

// The largest thumb position Qt's bar may take: a page ends at Max.
int QtMaximum(const TScrollInfo& info) { return std::max(info.Min, info.Max - std::max(0, info.Page - 1)); }

// An arrow pointing up and to the right, for the margin where clicking selects lines.
QCursor MakeMarginCursor() {
    QPixmap pixmap(16, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::white);
    painter.setBrush(Qt::black);
    painter.drawPolygon(QPolygon({{15, 0}, {15, 16}, {11, 12}, {8, 19}, {6, 18}, {9, 11}, {4, 11}}));
    painter.end();
    return QCursor(pixmap, 15, 0);
}

// The usual arrow, its hotspot at the tip, with a small boxed minus (Plus: a plus) under it:
// a click folds (unfolds) what the pointer is on.
QCursor MakeFoldCursor(bool Plus) {
    QPixmap pixmap(20, 28);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::white);
    painter.setBrush(Qt::black);
    painter.drawPolygon(QPolygon({{0, 0}, {0, 15}, {4, 11}, {7, 18}, {9, 17}, {6, 10}, {11, 10}}));
    painter.fillRect(QRect(8, 17, 11, 11), Qt::white);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(8, 17, 10, 10));
    painter.fillRect(QRect(10, 21, 7, 3), Qt::black);
    if (Plus) painter.fillRect(QRect(12, 19, 3, 7), Qt::black);
    painter.end();
    return QCursor(pixmap, 0, 0);
}

// The program's own pointers, drawn once for the whole process.
const QCursor& OwnCursor(TCursor Cursor) {
    static const QCursor margin = MakeMarginCursor(), collapse = MakeFoldCursor(false), expand = MakeFoldCursor(true);
    return Cursor == crCollapse ? collapse : Cursor == crExpand ? expand : margin;
}

// What a Qt drag carries, read from its MIME data when asked.
class TMimeDragData : public IDragData {
public:
    explicit TMimeDragData(const QMimeData& Data) : fData(Data) {}
    bool HasText() const override { return fData.hasText(); }
    TClipContents Contents(const std::vector<std::string>& FormatNames) const override { return FromMimeData(fData, FormatNames); }

private:
    const QMimeData& fData;
};

Qt::DropAction QtAction(TDropAction Action) {
    switch (Action) {
        case daCopy: return Qt::CopyAction;
        case daMove: return Qt::MoveAction;
        case daNone: break;
    }
    return Qt::IgnoreAction;
}

Qt::DropActions QtActions(TDropActions Actions) {
    Qt::DropActions actions;
    for (TDropAction a : {daCopy, daMove})
        if (Actions.Contains(a)) actions |= QtAction(a);
    return actions;
}

// Links and the other actions Qt knows are none of the control's.
TDropAction DropActionOf(Qt::DropAction Action) {
    if (Action == Qt::CopyAction) return daCopy;
    if (Action == Qt::MoveAction) return daMove;
    return daNone;
}

}  // namespace

QCursor QtCursor(TCursor Cursor) {
    switch (Cursor) {
        case crDefault: break;
        case crArrow: return Qt::ArrowCursor;
        case crIBeam: return Qt::IBeamCursor;
        case crDrag: return Qt::DragMoveCursor;
        case crDragCopy: return Qt::DragCopyCursor;
        case crNoDrop: return Qt::ForbiddenCursor;
        case crHandPoint: return Qt::PointingHandCursor;
        case crSizeAll: return Qt::SizeAllCursor;
        case crMargin:
        case crCollapse:
        case crExpand: return OwnCursor(Cursor);
    }
    return {};
}

TQtWindowView::TQtWindowView(TWinControl& Control) : fControl(Control), fHost(&HostOf(Control)) {
    // Not attached yet: the control has no view to answer messages with until this returns.
    fHost->SetFrame(false, false, false);
    for (TScrollBarKind bar : {sbHorizontal, sbVertical}) SetScrollInfo(bar, {}, false);
    const QRect bounds(Control.Left(), Control.Top(), Control.Width(), Control.Height());
    if (fHost->geometry() != bounds) fHost->setGeometry(bounds);
    fHost->Arrange();
    fClientSize = fHost->Client().size();
    fHost->Attach(this);
    fHost->Client().update();
}

TQtWindowView::~TQtWindowView() {
    *fAlive = false;
    if (fHostGone) return;
    Detach();
    fHost->Client().unsetCursor();
    fHost->Client().update();
}

void TQtWindowView::Detach() {
    for (const auto& [id, timer] : fTimers) fHost->killTimer(timer);
    fTimers.clear();
    fBlink.stop();
    if (fCaptured) fHost->Client().releaseMouse();
    QCoreApplication::removePostedEvents(fHost, TQtHostWidget::TPostedMessage::Type());
    fHost->Attach(nullptr);
}

void TQtWindowView::HostGone() {
    // The host is still whole (its children too) while the control lets its window go.
    Detach();
    fHostGone = true;
    fControl.DestroyHandle();  // destroys this view
}

QWidget* TQtWindowView::Widget() const { return fHost; }

std::int32_t TQtWindowView::ClientWidth() const { return fHost->Client().width(); }

std::int32_t TQtWindowView::ClientHeight() const { return fHost->Client().height(); }

void TQtWindowView::Send(std::uint32_t Msg, std::uintptr_t WParam, std::intptr_t LParam) {
    fControl.Perform(Msg, WParam, LParam);
}

// ---- Geometry.

void TQtWindowView::BoundsChanged() {
    const QRect bounds(fControl.Left(), fControl.Top(), fControl.Width(), fControl.Height());
    if (fHost->geometry() != bounds) {
        const auto alive = fAlive;
        fHost->setGeometry(bounds);  // a shown widget hears of it at once (GeometryChanged)
        if (!*alive) return;
    }
    ClientChanged();
}

void TQtWindowView::GeometryChanged() {
    const QRect g = fHost->geometry();
    if (g != QRect(fControl.Left(), fControl.Top(), fControl.Width(), fControl.Height())) {
        // A layout moved the widget: the control's bounds follow, and BoundsChanged finds
        // them in step.
        fControl.SetBounds(g.x(), g.y(), g.width(), g.height());
        return;
    }
    ClientChanged();
}

void TQtWindowView::SetFrame(bool HorizontalBar, bool VerticalBar, bool Border) {
    fHost->SetFrame(HorizontalBar, VerticalBar, Border);
    ClientChanged();
}

void TQtWindowView::ClientChanged() {
    fHost->Arrange();
    const QSize size = fHost->Client().size();
    if (size == fClientSize) return;
    fClientSize = size;
    fInvalid = IntersectRect(fInvalid, {0, 0, size.width(), size.height()});
    Send(WM_SIZE, 0, SizeParam(size.width(), size.height()));
}

// ---- Painting.

void TQtWindowView::Invalidate(const TRect& Rect) {
    const TRect r = IntersectRect(Rect, {0, 0, ClientWidth(), ClientHeight()});
    if (r.IsEmpty()) return;
    fInvalid = UnionRect(fInvalid, r);
    fHost->Client().update(ToQRect(r));
}

void TQtWindowView::ScrollContent(std::int32_t DX, std::int32_t DY, const TRect& Area) {
    const TRect area = IntersectRect(Area, {0, 0, ClientWidth(), ClientHeight()});
    if (area.IsEmpty() || (DX == 0 && DY == 0)) return;
    QWidget& client = fHost->Client();
    client.scroll(DX, DY, ToQRect(area));  // Qt repaints the strips it uncovered
    // The caret's pixels moved with the rest: that place is the control's again, and the caret
    // is drawn anew where it stands.
    if (CaretDrawn()) {
        client.update(ToQRect(IntersectRect(OffsetRect(CaretRect(), DX, DY), area)));
        client.update(ToQRect(CaretRect()));
    }
    // What was waiting to be painted moves with the pixels, and Update paints the strips too.
    const TRect pending = IntersectRect(fInvalid, area);
    if (!pending.IsEmpty()) {
        const TRect moved = IntersectRect(OffsetRect(pending, DX, DY), area);
        fInvalid = UnionRect(fInvalid, moved);
        client.update(ToQRect(moved));
    }
    const TRect kept = IntersectRect(OffsetRect(area, DX, DY), area);
    if (kept.IsEmpty()) {
        fInvalid = UnionRect(fInvalid, area);
        return;
    }
    if (DY > 0) fInvalid = UnionRect(fInvalid, {area.Left, area.Top, area.Right, kept.Top});
    if (DY < 0) fInvalid = UnionRect(fInvalid, {area.Left, kept.Bottom, area.Right, area.Bottom});
    if (DX > 0) fInvalid = UnionRect(fInvalid, {area.Left, area.Top, kept.Left, area.Bottom});
    if (DX < 0) fInvalid = UnionRect(fInvalid, {kept.Right, area.Top, area.Right, area.Bottom});
}

void TQtWindowView::Update() {
    // Qt paints nothing hidden, and nothing again while a paint is running.
    if (fInvalid.IsEmpty() || !fPaintRect.IsEmpty() || !fHost->Client().isVisible()) return;
    fHost->Client().repaint(ToQRect(fInvalid));
}

void TQtWindowView::Paint(QWidget& Client, const QRect& Rect) {
    QPainter painter(&Client);
    fPaintRect = {Rect.left(), Rect.top(), Rect.right() + 1, Rect.bottom() + 1};
    if (Contains(fPaintRect, fInvalid)) fInvalid = {};
    fCanvas.SetClipRect(&fPaintRect);
    fCanvas.SetPainter(&painter);
    // However the control's painting ends, also by an error, the canvas lets go of the
    // painter, which goes with this event, and the window may be painted again.
    const auto alive = fAlive;
    const auto endPaint = [&] {
        if (!*alive) return;
        fCanvas.SetPainter(nullptr);
        fCanvas.SetClipRect(nullptr);
        fPaintRect = {};
    };
    try {
        Send(WM_PAINT);
    } catch (...) {
        endPaint();
        throw;
    }
    endPaint();
    if (!*alive) return;
    if (CaretDrawn()) {
        // Over the control's fresh pixels, inverting them like the system's caret.
        painter.setClipping(false);
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
        painter.fillRect(ToQRect(CaretRect()), Qt::white);
    }
}

// ---- Scroll bars.

// Qt redraws a bar once, at its next paint, however often it is set: Redraw asks nothing more.
void TQtWindowView::SetScrollInfo(TScrollBarKind Bar, const TScrollInfo& Info, bool) {
    fBars[Bar] = Info;
    QScrollBar& bar = fHost->Bar(Bar);
    const int maximum = QtMaximum(Info);
    bar.setRange(Info.Min, maximum);
    bar.setPageStep(std::max(1, Info.Page));
    bar.setSingleStep(1);
    bar.setValue(std::clamp(Info.Pos, Info.Min, maximum));
    bar.setEnabled(maximum > Info.Min);
}

void TQtWindowView::ScrollAction(TScrollBarKind Bar, int Action) {
    QScrollBar& bar = fHost->Bar(Bar);
    std::uint32_t code;
    std::int32_t pos = 0;
    switch (Action) {
        case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
        case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
        case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
        case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
        case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
        case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
        case QAbstractSlider::SliderMove:
            code = SB_THUMBTRACK;
            pos = bar.sliderPosition();
            break;
        default: return;
    }
    const auto alive = fAlive;
    Send(Bar == sbVertical ? WM_VSCROLL : WM_HSCROLL, ScrollRequest(code, pos));
    if (!*alive) return;
    // Only the thumb being dragged follows the mouse; otherwise the bar shows the position
    // the control chose (it may have set none), not the one Qt moved it to.
    if (Action != QAbstractSlider::SliderMove) bar.setSliderPosition(std::clamp(fBars[Bar].Pos, bar.minimum(), bar.maximum()));
}

void TQtWindowView::ThumbReleased(TScrollBarKind Bar) {
    QScrollBar& bar = fHost->Bar(Bar);
    const auto alive = fAlive;
    Send(Bar == sbVertical ? WM_VSCROLL : WM_HSCROLL, ScrollRequest(SB_THUMBPOSITION, bar.sliderPosition()));
    if (!*alive) return;
    bar.setValue(std::clamp(fBars[Bar].Pos, bar.minimum(), bar.maximum()));
}

// ---- Caret.

TRect TQtWindowView::CaretRect() const { return {fCaret.X, fCaret.Y, fCaret.X + fCaret.Width, fCaret.Y + fCaret.Height}; }

void TQtWindowView::RedrawCaret() { fHost->Client().update(ToQRect(CaretRect())); }

void TQtWindowView::RestartBlink() {
    fBlinkOn = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (flash > 0)
        fBlink.start(flash / 2, fHost);
    else
        fBlink.stop();  // a caret that does not blink
}

void TQtWindowView::CreateCaret(std::int32_t Width, std::int32_t Height) {
    if (CaretDrawn()) RedrawCaret();
    fBlink.stop();
    fCaret.Exists = true;
    fCaret.Shown = false;
    fCaret.Width = Width;
    fCaret.Height = Height;
}

void TQtWindowView::DestroyCaret() {
    if (CaretDrawn()) RedrawCaret();
    fBlink.stop();
    fCaret.Exists = fCaret.Shown = false;
}

void TQtWindowView::SetCaretPos(std::int32_t X, std::int32_t Y) {
    if (X == fCaret.X && Y == fCaret.Y) return;
    if (CaretDrawn()) RedrawCaret();
    fCaret.X = X;
    fCaret.Y = Y;
    // The input method shows its composition at the caret.
    if (fHost->Client().hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
    if (fCaret.Exists && fCaret.Shown) {
        RestartBlink();  // a caret that moves is seen at once
        RedrawCaret();
    }
}

void TQtWindowView::ShowCaret() {
    if (!fCaret.Exists || fCaret.Shown) return;
    fCaret.Shown = true;
    RestartBlink();
    RedrawCaret();
}

void TQtWindowView::HideCaret() {
    if (!fCaret.Shown) return;
    if (CaretDrawn()) RedrawCaret();
    fBlink.stop();
    fCaret.Shown = false;
}

// ---- Input, timers and messages.

void TQtWindowView::SetCapture(bool Captured) {
    if (Captured == fCaptured) return;
    fCaptured = Captured;
    QWidget& client = fHost->Client();
    if (Captured && client.isVisible())
        client.grabMouse();
    else if (!Captured && QWidget::mouseGrabber() == &client)
        client.releaseMouse();
}

void TQtWindowView::SetCursor(TCursor Cursor) {
    // Controls set their cursor on every mouse move; the system is asked only for a change.
    if (Cursor == fCursor) return;
    fCursor = Cursor;
    QWidget& client = fHost->Client();
    if (Cursor == crDefault)
        client.unsetCursor();
    else
        client.setCursor(QtCursor(Cursor));
}

void TQtWindowView::SetHint(const std::u16string& Text) {
    // Qt shows a tooltip that looks like markup as rich text (images and all): the text is
    // escaped so that it always shows as it stands.
    QString text = QString::fromUtf16(Text.data(), static_cast<qsizetype>(Text.size()));
    text.replace("\r\n", "\n").replace('\r', '\n');  // any paragraph break starts a line
    fHost->Client().setToolTip(text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpacePre));
    QToolTip::hideText();
}

TPoint TQtWindowView::ClientToScreen(TPoint Point) const {
    const QPoint global = fHost->Client().mapToGlobal(QPoint(Point.X, Point.Y));
    return {global.x(), global.y()};
}

void TQtWindowView::PopupMenu(TPopupMenu& Menu, TPoint At) {
    const auto alive = fAlive;
    const QPoint global = fHost->Client().mapToGlobal(QPoint(At.X, At.Y));
    Menu.Popup(global.x(), global.y());
    if (!*alive) return;
    // A child of the window: should the control go while the menu is open, the menu goes too.
    QPointer<QMenu> menu = new QMenu(&fHost->Client());
    for (int i = 0; i < Menu.Count(); ++i) {
        const TMenuItem& item = Menu.Items(i);
        if (item.Caption == u"-") {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromStdU16String(item.Caption));
        action->setEnabled(item.Enabled);
        action->setData(i);
    }
    const QAction* chosen = menu->exec(global);
    if (!*alive || menu.isNull()) return;
    const int index = chosen != nullptr ? chosen->data().toInt() : -1;
    delete menu;
    if (index >= 0) Menu.Items(index).Click();
}

void TQtWindowView::SetFocus() { fHost->Client().setFocus(Qt::OtherFocusReason); }

void TQtWindowView::FocusChanged(bool In) {
    // Keys may have gone down or up while another window had the focus.
    SetKeyboardState(ShiftOf(QGuiApplication::queryKeyboardModifiers()));
    if (!In && fComposing) {
        // Whatever the input method does with its text, the composition is over here.
        const auto alive = fAlive;
        EndComposition();
        if (!*alive) return;
    }
    Send(In ? WM_SETFOCUS : WM_KILLFOCUS);
}

void TQtWindowView::Key(const QKeyEvent& Event) {
    SetKeyboardState(ShiftAfter(Event));
    const auto alive = fAlive;
    for (const TMessage& m : KeyMessages(Event)) {
        Send(m.Msg, m.WParam, m.LParam);
        if (!*alive) return;
    }
}

void TQtWindowView::Mouse(const QMouseEvent& Event) {
    SetKeyboardState(ShiftOf(Event.modifiers()));
    std::uint32_t msg = WM_MOUSEMOVE;
    if (Event.type() != QEvent::MouseMove) {
        switch (Event.button()) {
            case Qt::LeftButton: msg = WM_LBUTTONDOWN; break;
            case Qt::RightButton: msg = WM_RBUTTONDOWN; break;
            case Qt::MiddleButton: msg = WM_MBUTTONDOWN; break;
            default: return;  // the control knows no other buttons
        }
        // Each button's messages run down, up, double-click.
        if (Event.type() == QEvent::MouseButtonRelease) msg += 1;
        if (Event.type() == QEvent::MouseButtonDblClick) msg += 2;
    }
    Send(msg, MouseFlags(Event.buttons(), Event.modifiers()), ClientPoint(Event.position()));
}

bool TQtWindowView::Wheel(const QWheelEvent& Event) {
    SetKeyboardState(ShiftOf(Event.modifiers()));
    SetWheelScrollLines(QGuiApplication::styleHints()->wheelScrollLines());  // the desktop's setting
    const int delta = std::clamp(Event.angleDelta().y(), -32768, 32767);
    if (delta == 0) return false;  // a sideways wheel: the control has none
    const std::uintptr_t wparam = WheelParam(delta, MouseFlags(Event.buttons(), Event.modifiers()));
    return fControl.Perform(WM_MOUSEWHEEL, wparam, ClientPoint(Event.position())) != 0;
}

void TQtWindowView::InputMethod(const QInputMethodEvent& Event) {
    TPreedit preedit{Event.preeditString().toStdU16String(), static_cast<std::int32_t>(Event.preeditString().size())};
    for (const QInputMethodEvent::Attribute& a : Event.attributes())
        if (a.type == QInputMethodEvent::Cursor) preedit.Cursor = std::clamp<std::int32_t>(a.start, 0, preedit.Cursor);
    const std::u16string commit = Event.commitString().toStdU16String();
    const auto alive = fAlive;
    if (!fComposing && !preedit.Text.empty()) {
        fComposing = true;
        Send(WM_IME_STARTCOMPOSITION);
        if (!*alive) return;
    }
    if (fComposing && (preedit != fPreedit || !commit.empty())) {
        fPreedit = preedit;
        Send(WM_IME_COMPOSITION);
        if (!*alive) return;
    }
    // Text typed by the input method, inside a composition or without one.
    for (char16_t c : commit) {
        Send(WM_CHAR, c);
        if (!*alive) return;
    }
    if (fComposing && fPreedit.Text.empty()) EndComposition();
}

void TQtWindowView::EndComposition() {
    fComposing = false;
    fPreedit = {};
    Send(WM_IME_ENDCOMPOSITION);
}

TDropAction TQtWindowView::DoDragDrop(const TClipContents& Contents, TDropActions Allowed, TDropAction Proposed) {
    SetCapture(false);
    // Qt deletes the drag once it is over. Not the window's child: a drop may destroy the
    // control, and its window with it, while the drag still runs.
    auto* drag = new QDrag(QCoreApplication::instance());
    drag->setMimeData(ToMimeData(Contents).release());
    return DropActionOf(drag->exec(QtActions(Allowed), QtAction(Proposed)));
}

void TQtWindowView::DragStep(QDropEvent& Event, TDragMessage Step) {
    // Refused until the control answers: a drop whose handling raised takes nothing, so the
    // program the text came from keeps it.
    Event.ignore();
    SetKeyboardState(ShiftOf(Event.modifiers()));
    TDropActions allowed;
    for (TDropAction a : {daCopy, daMove})
        if (Event.possibleActions().testFlag(QtAction(a))) allowed.Include(a);
    // A link proposed (Ctrl+Shift) is taken as a copy.
    TDropAction proposed = DropActionOf(Event.proposedAction());
    if (!allowed.Contains(proposed)) proposed = allowed.Contains(daCopy) ? daCopy : allowed.Contains(daMove) ? daMove : daNone;
    // Files dragged in are for the window around the control to open, even when their names
    // come as text too: ignored here, the drag goes on to the parent widgets.
    const QMimeData* mime = Event.mimeData();
    const QList<QUrl> urls = mime != nullptr ? mime->urls() : QList<QUrl>{};
    const bool files = std::any_of(urls.begin(), urls.end(), [](const QUrl& u) { return u.isLocalFile(); });
    if (mime == nullptr || proposed == daNone || files) return;
    const TMimeDragData data(*Event.mimeData());
    const std::intptr_t at = ClientPoint(Event.position());
    const TDragRec drag{&data, {ParamX(at), ParamY(at)}, allowed, proposed};
    const auto action = static_cast<TDropAction>(fControl.Perform(CM_DRAG, Step, reinterpret_cast<std::intptr_t>(&drag)));
    if (!allowed.Contains(action)) return;
    Event.setDropAction(QtAction(action));
    Event.accept();
}

void TQtWindowView::DragLeft() {
    const TDragRec none;
    fControl.Perform(CM_DRAG, dmDragLeave, reinterpret_cast<std::intptr_t>(&none));
}

QVariant TQtWindowView::InputMethodQuery(Qt::InputMethodQuery Query) const {
    switch (Query) {
        case Qt::ImEnabled: return true;
        case Qt::ImCursorRectangle: return ToQRect(CaretRect());
        case Qt::ImFont: return ToQFont(fControl.Font());
        default: return {};
    }
}


void TQtWindowView::SetTimer(std::uintptr_t Id, std::uint32_t Interval) {
    KillTimer(Id);
    // As the system does, nothing runs more often than every 10 ms.
    const int interval = static_cast<int>(std::clamp<std::uint32_t>(Interval, 10, std::numeric_limits<int>::max()));
    fTimers[Id] = fHost->startTimer(interval);
}

void TQtWindowView::KillTimer(std::uintptr_t Id) {
    auto found = fTimers.find(Id);
    if (found == fTimers.end()) return;
    fHost->killTimer(found->second);
    fTimers.erase(found);
}

void TQtWindowView::TimerFired(int QtTimer) {
    if (QtTimer == fBlink.timerId()) {
        fBlinkOn = !fBlinkOn;
        RedrawCaret();
        return;
    }
    for (const auto& [id, timer] : fTimers)
        if (timer == QtTimer) {
            Send(WM_TIMER, id);
            return;
        }
}

void TQtWindowView::PostMessage(std::uint32_t Msg, std::uintptr_t WParam, std::intptr_t LParam) {
    // Qt delivers the events posted to one object in the order they were posted.
    QCoreApplication::postEvent(fHost, new TQtHostWidget::TPostedMessage({Msg, WParam, LParam, 0}));
}

void TQtWindowView::Deliver(const TMessage& Msg) { Send(Msg.Msg, Msg.WParam, Msg.LParam); }

// ---- Placing the widget.

QWidget* QtWidgetOf(TWinControl& Control) {
    Control.HandleNeeded();
    const auto* view = dynamic_cast<const TQtWindowView*>(Control.View());
    return view != nullptr ? view->Widget() : nullptr;
}

std::unique_ptr<IWindowView> TQtBackend::CreateWindowView(TWinControl& Control) {
    return std::make_unique<TQtWindowView>(Control);
}

}  // namespace kesto
