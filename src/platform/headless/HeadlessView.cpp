/*
 * Plays a window for one control: it keeps the surface, the area waiting for paint and a queue of
 * posted messages, and passes events on through Perform. Invalidate and ScrollContent only grow or
 * shift the waiting area, and Update then paints it in one WM_PAINT. Since any message may destroy
 * the control and this view, code that goes on after Perform first checks a shared flag.
 */
#include "platform/headless/HeadlessView.h"

#include <algorithm>

#include "platform/Menus.h"

namespace kesto {

THeadlessView::THeadlessView(TWinControl& Control)
    : fControl(Control), fSurface(Control.Width(), Control.Height()) {
    // A new window is waiting for paint as a whole.
    Invalidate({0, 0, ClientWidth(), ClientHeight()});
}

void THeadlessView::PopupMenu(TPopupMenu& Menu, TPoint At) {
    const TPoint screen = ClientToScreen(At);
    Menu.Popup(screen.X, screen.Y);
}

TPoint THeadlessView::ClientToScreen(TPoint Point) const { return {Point.X + fControl.Left(), Point.Y + fControl.Top()}; }

void THeadlessView::BoundsChanged() {
    // A mere move ends here, with no repaint and no WM_SIZE.
    if (fControl.Width() == fSurface.Width() && fControl.Height() == fSurface.Height()) return;
    fSurface.SetSize(fControl.Width(), fControl.Height());
    fInvalid = {};
    Invalidate({0, 0, ClientWidth(), ClientHeight()});
    // Sent last, so that the control sees the new client size and no member is used should it
    // destroy the view.
    fControl.Perform(WM_SIZE, 0, SizeParam(fSurface.Width(), fSurface.Height()));
}

void THeadlessView::SetFrame(bool H, bool V, bool B) {
    HorizontalBar = H;
    VerticalBar = V;
    Border = B;
}

// One rectangle holds everything, so two small areas in opposite corners make the whole window
// wait.
void THeadlessView::Invalidate(const TRect& Rect) {
    fInvalid = UnionRect(fInvalid, IntersectRect(Rect, {0, 0, ClientWidth(), ClientHeight()}));
}

void THeadlessView::ScrollContent(std::int32_t DX, std::int32_t DY, const TRect& Area) {
    Scrolls.push_back({DX, DY, Area});
    const TRect area = IntersectRect(Area, {0, 0, ClientWidth(), ClientHeight()});
    if (area.IsEmpty()) return;
    // The part still inside after the move. With an area 0,0-100,50 and DY = -10 it is 0,0-100,40,
    // copied from 0,10-100,50, and the strip 0,40-100,50 is left to paint.
    TRect moved = IntersectRect(OffsetRect(area, DX, DY), area);
    TCanvas& canvas = fSurface.Canvas();
    canvas.SetClipRect(nullptr);
    if (!moved.IsEmpty())
        canvas.Draw(moved.Left, moved.Top, fSurface, {moved.Left - DX, moved.Top - DY, moved.Right - DX, moved.Bottom - DY});
    // What was waiting to be painted moves with the pixels.
    if (!fInvalid.IsEmpty()) {
        const TRect inside = IntersectRect(fInvalid, area);
        // The old place stays in the union, which may paint too much but never too little. This
        // has to come before the strips are added, as those must not move.
        if (!inside.IsEmpty()) fInvalid = UnionRect(fInvalid, IntersectRect(OffsetRect(inside, DX, DY), area));
    }
    // The uncovered strips.
    if (moved.IsEmpty()) {
        // Scrolled by its full size or more, the area keeps no pixels.
        Invalidate(area);
        return;
    }
    if (DY > 0) Invalidate({area.Left, area.Top, area.Right, moved.Top});
    if (DY < 0) Invalidate({area.Left, moved.Bottom, area.Right, area.Bottom});
    if (DX > 0) Invalidate({area.Left, area.Top, moved.Left, area.Bottom});
    if (DX < 0) Invalidate({moved.Right, area.Top, area.Right, area.Bottom});
}

void THeadlessView::Update() {
    if (fInvalid.IsEmpty()) return;
    fPaintRect = fInvalid;
    // Emptied before the message, so that what the control invalidates while painting waits for
    // the next Update.
    fInvalid = {};
    Paints.push_back(fPaintRect);
    fSurface.Canvas().SetClipRect(&fPaintRect);
    // The copy outlives the view, whose destructor sets the flag to false.
    const std::shared_ptr<bool> alive = fAlive;
    fControl.Perform(WM_PAINT);
    if (!*alive) return;
    fSurface.Canvas().SetClipRect(nullptr);
    fPaintRect = {};
}

void THeadlessView::SetScrollInfo(TScrollBarKind Bar, const TScrollInfo& Info, bool Redraw) {
    fBars[Bar] = Info;
    if (Redraw) ++BarRedraws;
}

// A new caret stays hidden until ShowCaret and keeps the last position.
void THeadlessView::CreateCaret(std::int32_t Width, std::int32_t Height) {
    Caret.Exists = true;
    Caret.Shown = false;
    Caret.Width = Width;
    Caret.Height = Height;
}

void THeadlessView::SetCaretPos(std::int32_t X, std::int32_t Y) {
    Caret.X = X;
    Caret.Y = Y;
}

void THeadlessView::PostMessage(std::uint32_t Msg, std::uintptr_t WParam, std::intptr_t LParam) {
    fPosted.push_back({Msg, WParam, LParam, 0});
}

// Runs until the queue is empty, so a control that answers every message by posting another keeps
// it going. A message that destroys the view is still counted.
int THeadlessView::PumpMessages() {
    const std::shared_ptr<bool> alive = fAlive;
    int delivered = 0;
    while (DeliverNext()) {
        ++delivered;
        if (!*alive) break;
    }
    return delivered;
}

bool THeadlessView::DeliverNext() {
    if (fPosted.empty()) return false;
    // Copied and removed before delivery, because the handler may post, pump again or destroy the
    // queue.
    const TMessage m = fPosted.front();
    fPosted.pop_front();
    fControl.Perform(m.Msg, m.WParam, m.LParam);
    return true;
}

// The timer stays registered after firing, until KillTimer.
void THeadlessView::FireTimer(std::uintptr_t Id) {
    if (Timers.count(Id) != 0) fControl.Perform(WM_TIMER, Id);
}

TDropAction THeadlessView::DoDragDrop(const TClipContents& Contents, TDropActions Allowed, TDropAction Proposed) {
    fCaptured = false;
    Drags.push_back({Contents, Allowed, Proposed});
    // Copies: the target may destroy the control, and this view with it.
    const auto target = DropTarget;
    // The target may also start another drag, and the growing list could then move its entries.
    const TDrag drag = Drags.back();
    return target ? target(drag) : daNone;
}

// The control gets a pointer to the caller's Drag, good only for this call.
TDropAction THeadlessView::SendDrag(TDragMessage Step, const TDragRec& Drag) {
    return static_cast<TDropAction>(fControl.Perform(CM_DRAG, Step, reinterpret_cast<std::intptr_t>(&Drag)));
}

}  // namespace kesto
