#pragma once

#include <cstdint>
#include <memory>

#include "platform/Component.h"
#include "platform/Graphics.h"
#include "platform/Messages.h"

namespace kesto {

// The window of a windowed control, as a backend provides it.
class IWindowView {
public:
    virtual ~IWindowView() = default;
    virtual std::int32_t ClientWidth() const = 0;
    virtual std::int32_t ClientHeight() const = 0;
    // The control's bounds changed; the view follows them.
    virtual void BoundsChanged() = 0;
    // Marks a part of the client area to be painted again.
    virtual void Invalidate(const TRect& Rect) = 0;
    // The canvas of the window.
    virtual TCanvas& Canvas() = 0;
    // The system caret of the window.
    virtual void CreateCaret(std::int32_t Width, std::int32_t Height) = 0;
    virtual void DestroyCaret() = 0;
    virtual void SetCaretPos(std::int32_t X, std::int32_t Y) = 0;
    virtual void ShowCaret() = 0;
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

    // Handles one message; the default handling gives result 0.
    virtual void WndProc(TMessage& Msg) { DefaultHandler(Msg); }
    virtual void DefaultHandler(TMessage& Msg);
    // Sends a message to the control and answers its result.
    std::intptr_t Perform(std::uint32_t Msg, std::uintptr_t WParam = 0, std::intptr_t LParam = 0);

    void Invalidate();
    void InvalidateRect(const TRect& Rect);
    // The window, while it exists.
    IWindowView* View() const { return fView.get(); }
    // The window's canvas, or a measuring canvas while there is no window.
    TCanvas& Canvas();

protected:
    // Creates the window; overrides call the inherited one first.
    virtual void CreateHandle();
    // Drops the window; overrides call the inherited one last.
    virtual void DestroyWindowHandle();

private:
    std::int32_t fLeft = 0, fTop = 0, fWidth = 0, fHeight = 0;
    TFont fFont;
    TColor fColor = clWindow;
    std::unique_ptr<IWindowView> fView;
    std::unique_ptr<TCanvas> fMeasureCanvas;
};

// A window without a screen: its client area is the control's size and it paints nowhere.
// The headless backend uses it; the Qt backend until it has a real window host.
class TOffscreenView : public IWindowView {
public:
    TOffscreenView(TWinControl& Control, std::unique_ptr<TCanvas> Canvas)
        : fControl(Control), fCanvas(std::move(Canvas)) {}
    std::int32_t ClientWidth() const override { return fControl.Width(); }
    std::int32_t ClientHeight() const override { return fControl.Height(); }
    void BoundsChanged() override {}
    void Invalidate(const TRect& Rect) override;
    TCanvas& Canvas() override { return *fCanvas; }
    void CreateCaret(std::int32_t Width, std::int32_t Height) override { Caret = {true, false, Width, Height, Caret.X, Caret.Y}; }
    void DestroyCaret() override { Caret.Exists = Caret.Shown = false; }
    void SetCaretPos(std::int32_t X, std::int32_t Y) override {
        Caret.X = X;
        Caret.Y = Y;
    }
    void ShowCaret() override { Caret.Shown = Caret.Exists; }

    // The union of what was invalidated since the last ClearInvalid (empty when nothing).
    TRect Invalid() const { return fInvalid; }
    void ClearInvalid() { fInvalid = {}; }

    struct TCaretState {
        bool Exists = false, Shown = false;
        std::int32_t Width = 0, Height = 0, X = 0, Y = 0;
    } Caret;

private:
    TWinControl& fControl;
    std::unique_ptr<TCanvas> fCanvas;
    TRect fInvalid;
};

}  // namespace kesto
