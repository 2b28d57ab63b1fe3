#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/Controls.h"
#include "platform/headless/HeadlessGraphics.h"

namespace kesto {

// A window without a screen, for tests: it paints into an image as large as the control, its
// frame takes no room, and it records what the control asked of it. Nothing happens on its
// own: tests paint (Update), deliver posted messages (PumpMessages) and fire timers.
class THeadlessView : public IWindowView {
public:
    explicit THeadlessView(TWinControl& Control);
    ~THeadlessView() override { *fAlive = false; }

    std::int32_t ClientWidth() const override { return fSurface.Width(); }
    std::int32_t ClientHeight() const override { return fSurface.Height(); }
    void BoundsChanged() override;
    void SetFrame(bool HorizontalBar, bool VerticalBar, bool Border) override;
    void Invalidate(const TRect& Rect) override;
    void ScrollContent(std::int32_t DX, std::int32_t DY, const TRect& Area) override;
    void Update() override;
    TRect PaintRect() const override { return fPaintRect; }
    TCanvas& Canvas() override { return fSurface.Canvas(); }
    void SetScrollInfo(TScrollBarKind Bar, const TScrollInfo& Info, bool Redraw) override;
    TScrollInfo ScrollInfo(TScrollBarKind Bar) const override { return fBars[Bar]; }
    void CreateCaret(std::int32_t Width, std::int32_t Height) override;
    void DestroyCaret() override { Caret.Exists = Caret.Shown = false; }
    void SetCaretPos(std::int32_t X, std::int32_t Y) override;
    void ShowCaret() override { Caret.Shown = Caret.Exists; }
    void HideCaret() override { Caret.Shown = false; }
    void SetCapture(bool Captured) override { fCaptured = Captured; }
    bool Captured() const override { return fCaptured; }
    void SetCursor(TCursor Cursor) override { CurrentCursor = Cursor; }
    void SetHint(const std::u16string& Text) override {
        CurrentHint = Text;
        ++HintsCancelled;
    }
    // The window stands on the screen where the control's bounds put it.
    TPoint ClientToScreen(TPoint Point) const override;
    // The menu records where it was shown (on the screen, see ClientToScreen). Nothing is chosen.
    void PopupMenu(TPopupMenu& Menu, TPoint At) override;
    void SetFocus() override { ++FocusRequests; }
    void SetTimer(std::uintptr_t Id, std::uint32_t Interval) override { Timers[Id] = Interval; }
    void KillTimer(std::uintptr_t Id) override { Timers.erase(Id); }
    void PostMessage(std::uint32_t Msg, std::uintptr_t WParam, std::intptr_t LParam) override;
    TPreedit Preedit() const override { return CurrentPreedit; }
    // Records the drag and lets DropTarget play the place it is dropped on; without one the
    // drag is dropped nowhere.
    TDropAction DoDragDrop(const TClipContents& Contents, TDropActions Allowed, TDropAction Proposed) override;

    // What is on the window.
    const TBitmap& Surface() const { return fSurface; }
    // The union of what was invalidated and not painted yet (empty when nothing).
    TRect Invalid() const { return fInvalid; }
    // Delivers the posted messages, those posted meanwhile too; answers how many.
    int PumpMessages();
    // Delivers the first posted message; false when none is waiting.
    bool DeliverNext();
    std::size_t PostedCount() const { return fPosted.size(); }
    // Sends WM_TIMER for a running timer.
    void FireTimer(std::uintptr_t Id);
    // Sends a step of a drag over the window, as the desktop would; answers the control's action.
    TDropAction SendDrag(TDragMessage Step, const TDragRec& Drag);

    struct TCaretState {
        bool Exists = false, Shown = false;
        std::int32_t Width = 0, Height = 0, X = 0, Y = 0;
    } Caret;
    struct TScroll {
        std::int32_t DX, DY;
        TRect Area;
    };
    std::vector<TScroll> Scrolls;      // every ScrollContent
    std::vector<TRect> Paints;         // the rectangle of every paint
    int BarRedraws = 0;                // scroll-bar changes asked to redraw
    bool HorizontalBar = false, VerticalBar = false, Border = false;
    TCursor CurrentCursor = crDefault;
    std::u16string CurrentHint;
    int HintsCancelled = 0;  // hints taken down by a new text
    int FocusRequests = 0;
    std::map<std::uintptr_t, std::uint32_t> Timers;
    TPreedit CurrentPreedit;  // what Preedit answers; tests set it
    struct TDrag {
        TClipContents Contents;
        TDropActions Allowed;
        TDropAction Proposed;
    };
    std::vector<TDrag> Drags;  // every DoDragDrop
    // What the drag is dropped on, while it runs: it may send drag steps to this window, and
    // answers what the target did.
    std::function<TDropAction(const TDrag& Drag)> DropTarget;

private:
    TWinControl& fControl;
    THeadlessBitmap fSurface;
    TRect fInvalid;
    TRect fPaintRect;
    TScrollInfo fBars[2];
    bool fCaptured = false;
    std::deque<TMessage> fPosted;
    // A control may destroy itself, and this view with it, inside any message it is sent.
    std::shared_ptr<bool> fAlive = std::make_shared<bool>(true);
};

}  // namespace kesto
