/*
 * Turns messages into handler calls and keeps a control's state whether or not it has a window. A
 * message comes from Perform or the view and passes through WndProc to DefaultHandler, which
 * decodes it and calls a virtual method such as MouseDown, and that fires the event. Bounds,
 * colour and hint live in the control; fView, once CreateHandle has made it, is told of changes.
 */
#include "platform/Controls.h"

#include <algorithm>

namespace kesto {

TWinControl::TWinControl(TComponent* AOwner) : TComponent(AOwner) {}

TWinControl::~TWinControl() = default;

void TWinControl::SetBounds(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth, std::int32_t AHeight) {
    fLeft = ALeft;
    fTop = ATop;
    // Negative sizes become 0: a width of -5 is stored as 0.
    fWidth = std::max(0, AWidth);
    fHeight = std::max(0, AHeight);
    if (fView) fView->BoundsChanged();
}

void TWinControl::SetColor(TColor v) {
    if (v == fColor) return;
    fColor = v;
    Invalidate();
}

namespace {

// The buttons of a mouse message's flags and the keys held now.
TShiftState MouseShift(std::uintptr_t flags) {
    // Shift and Ctrl count as held if either source says so; the buttons in flags are added on
    // top.
    TShiftState shift = KeyboardState();
    if ((flags & MK_SHIFT) != 0) shift.Include(ssShift);
    if ((flags & MK_CONTROL) != 0) shift.Include(ssCtrl);
    if ((flags & MK_LBUTTON) != 0) shift.Include(ssLeft);
    if ((flags & MK_RBUTTON) != 0) shift.Include(ssRight);
    if ((flags & MK_MBUTTON) != 0) shift.Include(ssMiddle);
    return shift;
}

}  // namespace

void TWinControl::DefaultHandler(TMessage& Msg) {
    Msg.Result = 0;
    // Only the mouse cases use these; under CM_DRAG, for one, LParam is a pointer.
    const std::int32_t x = ParamX(Msg.LParam), y = ParamY(Msg.LParam);
    switch (Msg.Msg) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            // KeyDown takes this copy by reference, so a handler that sets it to 0 is seen by the
            // overrides that act after the event, while Msg.WParam stays unchanged.
            auto key = static_cast<std::uint16_t>(Msg.WParam);
            KeyDown(key, KeyboardState());
            break;
        }
        case WM_KEYUP:
        case WM_SYSKEYUP: {
            auto key = static_cast<std::uint16_t>(Msg.WParam);
            KeyUp(key, KeyboardState());
            break;
        }
        case WM_CHAR: {
            auto key = static_cast<char16_t>(Msg.WParam);
            KeyPress(key);
            break;
        }
        case WM_LBUTTONDOWN: MouseDown(mbLeft, MouseShift(Msg.WParam), x, y); break;
        case WM_RBUTTONDOWN: MouseDown(mbRight, MouseShift(Msg.WParam), x, y); break;
        case WM_MBUTTONDOWN: MouseDown(mbMiddle, MouseShift(Msg.WParam), x, y); break;
        // A double click arrives as a press, told apart only by ssDouble.
        case WM_LBUTTONDBLCLK: MouseDown(mbLeft, MouseShift(Msg.WParam) + TShiftState{ssDouble}, x, y); break;
        case WM_RBUTTONDBLCLK: MouseDown(mbRight, MouseShift(Msg.WParam) + TShiftState{ssDouble}, x, y); break;
        case WM_MBUTTONDBLCLK: MouseDown(mbMiddle, MouseShift(Msg.WParam) + TShiftState{ssDouble}, x, y); break;
        case WM_LBUTTONUP: MouseUp(mbLeft, MouseShift(Msg.WParam), x, y); break;
        case WM_RBUTTONUP: MouseUp(mbRight, MouseShift(Msg.WParam), x, y); break;
        case WM_MBUTTONUP: MouseUp(mbMiddle, MouseShift(Msg.WParam), x, y); break;
        case WM_MOUSEMOVE: MouseMove(MouseShift(Msg.WParam), x, y); break;
        case WM_MOUSEWHEEL:
            // The flags are the low 16 bits of WParam; the high half carries the turn and must not
            // reach the flag tests.
            Msg.Result = DoMouseWheel(MouseShift(Msg.WParam & 0xFFFF), WheelDelta(Msg.WParam), {x, y}) ? 1 : 0;
            break;
        case CM_DRAG: {
            // LParam must point to a TDragRec even for dmDragLeave, as the reference is formed
            // before the step is looked at.
            const auto& drag = *reinterpret_cast<const TDragRec*>(Msg.LParam);
            if (Msg.WParam == dmDragOver) Msg.Result = DragOver(drag);
            if (Msg.WParam == dmDragLeave) DragLeave();
            if (Msg.WParam == dmDragDrop) Msg.Result = DragDrop(drag);
            break;
        }
        default: break;
    }
}

// Each handler fires through a copy, so one that destroys the control returns safely.
void TWinControl::KeyDown(std::uint16_t& Key, TShiftState Shift) {
    if (auto handler = OnKeyDown) handler(this, Key, Shift);
}

void TWinControl::KeyUp(std::uint16_t& Key, TShiftState Shift) {
    if (auto handler = OnKeyUp) handler(this, Key, Shift);
}

void TWinControl::KeyPress(char16_t& Key) {
    if (auto handler = OnKeyPress) handler(this, Key);
}

void TWinControl::MouseDown(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) {
    if (auto handler = OnMouseDown) handler(this, Button, Shift, X, Y);
}

void TWinControl::MouseMove(TShiftState Shift, std::int32_t X, std::int32_t Y) {
    if (auto handler = OnMouseMove) handler(this, Shift, X, Y);
}

void TWinControl::MouseUp(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) {
    if (auto handler = OnMouseUp) handler(this, Button, Shift, X, Y);
}

bool TWinControl::DoMouseWheel(TShiftState Shift, std::int32_t WheelDelta, TPoint MousePos) {
    bool handled = false;
    if (auto handler = OnMouseWheel) handler(this, Shift, WheelDelta, MousePos, handled);
    return handled;
}

TDropAction TWinControl::DragOver(const TDragRec&) { return daNone; }

void TWinControl::DragLeave() {}

TDropAction TWinControl::DragDrop(const TDragRec&) { return daNone; }

std::intptr_t TWinControl::Perform(std::uint32_t Msg, std::uintptr_t WParam, std::intptr_t LParam) {
    // The message is a local here, so its result can be read even when handling it destroyed the
    // control.
    TMessage message{Msg, WParam, LParam, 0};
    WndProc(message);
    return message.Result;
}

void TWinControl::Invalidate() { InvalidateRect(ClientRect()); }

void TWinControl::InvalidateRect(const TRect& Rect) {
    if (fView) fView->Invalidate(Rect);
}

TCanvas& TWinControl::Canvas() {
    if (fView) return fView->Canvas();
    // Made on first use and kept; once a window exists its own canvas is answered instead, so the
    // reference should not be held across CreateHandle.
    if (!fMeasureCanvas) fMeasureCanvas = GraphicsBackend().CreateCanvas();
    return *fMeasureCanvas;
}

void TWinControl::SetHint(const std::u16string& Text) {
    if (Text == fHint) return;
    fHint = Text;
    if (fView) fView->SetHint(fHint);
}

TPoint TWinControl::ClientToScreen(TPoint Point) const {
    if (fView) return fView->ClientToScreen(Point);
    // A client point (5, 5) in a control at Left 100, Top 50 gives (105, 55).
    return {Point.X + fLeft, Point.Y + fTop};
}

void TWinControl::CreateHandle() {
    if (fView) return;
    fView = GraphicsBackend().CreateWindowView(*this);
    // SetHint only stored a text set before the window existed.
    if (!fHint.empty()) fView->SetHint(fHint);
}

// Bounds, colour and hint stay in the control, so a later CreateHandle can start from them.
void TWinControl::DestroyWindowHandle() { fView.reset(); }

}  // namespace kesto
