#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/DragDrop.h"
#include "platform/Graphics.h"
#include "platform/Input.h"
#include "platform/Messages.h"

namespace kesto {

class TPopupMenu;

enum TScrollBarKind { sbHorizontal, sbVertical };

// A scroll bar's range (Min..Max), the part one page covers and the thumb's place.
struct TScrollInfo {
    std::int32_t Min = 0, Max = 0, Page = 0, Pos = 0;
    friend bool operator==(const TScrollInfo&, const TScrollInfo&) = default;
};

// The text an input method is composing, not yet typed (empty when none), and its cursor as
// an offset into it.
struct TPreedit {
    std::u16string Text;
    std::int32_t Cursor = 0;
    friend bool operator==(const TPreedit&, const TPreedit&) = default;
};

// Mouse cursors a control can show over its window.
// crDragCopy: dragging that will copy rather than move; crCollapse and crExpand: a click folds
// or unfolds what the pointer is on (an arrow with a minus or a plus under it).
enum TCursor { crDefault, crArrow, crIBeam, crDrag, crNoDrop, crHandPoint, crSizeAll, crMargin, crDragCopy, crCollapse, crExpand };

// Dynamic records, keys and their files store a cursor as its classic number (-21 the hand
// pointer); the cursors that have one, with their classic names.
struct TCursorName {
    std::int16_t Number;
    TCursor Cursor;
    const char* Name;
};
inline constexpr TCursorName kCursorNames[] = {
    {0, crDefault, "crDefault"}, {-2, crArrow, "crArrow"},         {-4, crIBeam, "crIBeam"},     {-12, crDrag, "crDrag"},
    {-13, crNoDrop, "crNoDrop"}, {-21, crHandPoint, "crHandPoint"}, {-22, crSizeAll, "crSizeAll"},
};
// The cursor of a classic number; crDefault for a number that names none of them.
constexpr TCursor CursorOfNumber(std::int16_t Number) {
    for (const TCursorName& c : kCursorNames)
        if (c.Number == Number) return c.Cursor;
    return crDefault;
}
// The classic number of a cursor; 0 for one that has none.
constexpr std::int16_t CursorNumber(TCursor Cursor) {
    for (const TCursorName& c : kCursorNames)
        if (c.Cursor == Cursor) return c.Number;
    return 0;
}

// The window of a windowed control, as a backend provides it. The view sends the control
// its messages through WndProc: WM_PAINT (see PaintRect), WM_SIZE after the client area
// changed, WM_SETFOCUS and WM_KILLFOCUS, WM_VSCROLL and WM_HSCROLL for scroll-bar requests,
// WM_TIMER for its timers, the messages posted to it, the key, character, mouse and wheel
// messages of the user's input, an input method's composition as WM_IME_STARTCOMPOSITION,
// WM_IME_COMPOSITION for each change (see Preedit), WM_CHAR for the text it types, and
// WM_IME_ENDCOMPOSITION; and CM_DRAG for drags over the window.
class IWindowView {
public:
    virtual ~IWindowView() = default;
    // The client area: the window less its border and scroll bars.
    virtual std::int32_t ClientWidth() const = 0;
    virtual std::int32_t ClientHeight() const = 0;
    // The control's bounds changed; the view follows them.
    virtual void BoundsChanged() = 0;
    // Which scroll bars the window has, and whether it has a border.
    virtual void SetFrame(bool HorizontalBar, bool VerticalBar, bool Border) = 0;

    // Marks a part of the client area to be painted again.
    virtual void Invalidate(const TRect& Rect) = 0;
    // Moves the pixels inside Area by (DX, DY) and marks the part they uncovered invalid.
    virtual void ScrollContent(std::int32_t DX, std::int32_t DY, const TRect& Area) = 0;
    // Paints what is invalid before returning.
    virtual void Update() = 0;
    // While the view's WM_PAINT is being handled: the part of the client area to paint, which
    // Canvas draws on. Empty at any other time. A WM_PAINT whose WParam is a TCanvas* asks for
    // the whole client area on that canvas instead.
    virtual TRect PaintRect() const = 0;
    // The canvas of the window: it measures at any time and draws during the paint.
    virtual TCanvas& Canvas() = 0;

    // A scroll bar's state; setting it redraws the bar only when Redraw.
    virtual void SetScrollInfo(TScrollBarKind Bar, const TScrollInfo& Info, bool Redraw) = 0;
    virtual TScrollInfo ScrollInfo(TScrollBarKind Bar) const = 0;

    // The caret, one per window, like the system's: made with a size, then placed, shown
    // (blinking) and hidden, and destroyed with the focus.
    virtual void CreateCaret(std::int32_t Width, std::int32_t Height) = 0;
    virtual void DestroyCaret() = 0;
    virtual void SetCaretPos(std::int32_t X, std::int32_t Y) = 0;
    virtual void ShowCaret() = 0;
    virtual void HideCaret() = 0;

    // Mouse capture: the window gets the mouse's messages until it releases it.
    virtual void SetCapture(bool Captured) = 0;
    virtual bool Captured() const = 0;
    virtual void SetCursor(TCursor Cursor) = 0;
    // The text shown when the pointer rests over the window, always as plain text; empty for
    // none. A new text takes down the one showing, so the next rest shows the new one.
    virtual void SetHint(const std::u16string& Text) = 0;
    // Where a point of the client area lies on the screen.
    virtual TPoint ClientToScreen(TPoint Point) const = 0;
    // Shows a context menu at a client point and runs the item chosen, if any; the menu's
    // Popup is told the point on the screen first.
    virtual void PopupMenu(TPopupMenu& Menu, TPoint At) = 0;
    virtual void SetFocus() = 0;
    // WM_TIMER with WParam = Id every Interval milliseconds until the timer is killed;
    // setting a running timer again restarts it.
    virtual void SetTimer(std::uintptr_t Id, std::uint32_t Interval) = 0;
    virtual void KillTimer(std::uintptr_t Id) = 0;
    // Delivered later through WndProc, in the order posted.
    virtual void PostMessage(std::uint32_t Msg, std::uintptr_t WParam, std::intptr_t LParam) = 0;
    // The composition under way, which the control may show at the caret: it changes just
    // before each WM_IME_COMPOSITION, and is empty again by WM_IME_ENDCOMPOSITION.
    virtual TPreedit Preedit() const = 0;
    // Drags Contents out of the window with the mouse button held, until the user drops them
    // on a window (this one too: it gets CM_DRAG meanwhile) or nowhere, and answers what the
    // target did: daNone when nothing took them. The mouse is the drag's until it ends, so the
    // window's capture is released first.
    virtual TDropAction DoDragDrop(const TClipContents& Contents, TDropActions Allowed, TDropAction Proposed) = 0;
};

// A control with a window. The window (the "handle") exists between CreateHandle and
// DestroyWindowHandle; without it the control keeps its state but cannot show anything.
// Messages reach the control through WndProc, synchronously (Perform).
class TWinControl : public TComponent {
public:
    explicit TWinControl(TComponent* AOwner = nullptr);
    ~TWinControl() override;

    std::int32_t Left() const { return fLeft; }
    std::int32_t Top() const { return fTop; }
    std::int32_t Width() const { return fWidth; }
    std::int32_t Height() const { return fHeight; }
    virtual void SetBounds(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth, std::int32_t AHeight);
    // The client area: the window's when there is one, else the bounds.
    std::int32_t ClientWidth() const { return fView ? fView->ClientWidth() : fWidth; }
    std::int32_t ClientHeight() const { return fView ? fView->ClientHeight() : fHeight; }
    TRect ClientRect() const { return {0, 0, ClientWidth(), ClientHeight()}; }

    bool HandleAllocated() const { return fView != nullptr; }
    void HandleNeeded() {
        if (!fView) CreateHandle();
    }
    void DestroyHandle() {
        if (fView) DestroyWindowHandle();
    }

    TFont& Font() { return fFont; }
    const TFont& Font() const { return fFont; }
    TColor Color() const { return fColor; }
    void SetColor(TColor v);

    // Handles one message. The default handling turns key, character and mouse messages into
    // the handlers below and gives result 0.
    virtual void WndProc(TMessage& Msg) { DefaultHandler(Msg); }
    virtual void DefaultHandler(TMessage& Msg);

    // Input events: called by the handlers below before a control acts, so a handler may change
    // or clear (0) the key first.
    std::function<void(TComponent* Sender, std::uint16_t& Key, TShiftState Shift)> OnKeyDown, OnKeyUp;
    std::function<void(TComponent* Sender, char16_t& Key)> OnKeyPress;
    std::function<void(TComponent* Sender, TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y)>
        OnMouseDown, OnMouseUp;
    std::function<void(TComponent* Sender, TShiftState Shift, std::int32_t X, std::int32_t Y)> OnMouseMove;
    // Handled set true keeps the control's own wheel handling from running.
    std::function<void(TComponent* Sender, TShiftState Shift, std::int32_t WheelDelta, TPoint MousePos, bool& Handled)>
        OnMouseWheel;
    std::function<void(TComponent* Sender)> OnClick, OnDblClick;
    // Sends a message to the control and answers its result.
    std::intptr_t Perform(std::uint32_t Msg, std::uintptr_t WParam = 0, std::intptr_t LParam = 0);

    void Invalidate();
    void InvalidateRect(const TRect& Rect);
    // The window's hint text (see IWindowView::SetHint), kept while there is no window.
    const std::u16string& Hint() const { return fHint; }
    void SetHint(const std::u16string& Text);
    // Where a client point lies on the screen: by the bounds while there is no window.
    TPoint ClientToScreen(TPoint Point) const;
    // The window, while it exists.
    IWindowView* View() const { return fView.get(); }
    // The window's canvas, or a measuring canvas while there is no window.
    TCanvas& Canvas();

protected:
    // What the default handling calls; overrides call the inherited one first. The control may
    // be destroyed inside the events they fire.
    virtual void KeyDown(std::uint16_t& Key, TShiftState Shift);
    virtual void KeyUp(std::uint16_t& Key, TShiftState Shift);
    virtual void KeyPress(char16_t& Key);
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y);
    virtual void MouseMove(TShiftState Shift, std::int32_t X, std::int32_t Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y);
    // Answers whether the wheel was handled.
    virtual bool DoMouseWheel(TShiftState Shift, std::int32_t WheelDelta, TPoint MousePos);
    // A drag over the window (CM_DRAG): DragOver answers the action a drop there would take
    // (the default refuses it), DragDrop the action the drop took; DragLeave follows when the
    // drag leaves without a drop.
    virtual TDropAction DragOver(const TDragRec& Drag);
    virtual void DragLeave();
    virtual TDropAction DragDrop(const TDragRec& Drag);

    // Creates the window; overrides call the inherited one first.
    virtual void CreateHandle();
    // Drops the window; overrides call the inherited one last.
    virtual void DestroyWindowHandle();

private:
    std::int32_t fLeft = 0, fTop = 0, fWidth = 0, fHeight = 0;
    TFont fFont;
    TColor fColor = clWindow;
    std::u16string fHint;
    std::unique_ptr<IWindowView> fView;
    std::unique_ptr<TCanvas> fMeasureCanvas;
};

}  // namespace kesto
