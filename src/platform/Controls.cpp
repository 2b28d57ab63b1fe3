#include "platform/Controls.h"

#include <algorithm>

namespace kesto {

TWinControl::TWinControl(TComponent* AOwner) : TComponent(AOwner) {}

TWinControl::~TWinControl() = default;

void TWinControl::SetBounds(std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth, std::int32_t AHeight) {
    fLeft = ALeft;
    fTop = ATop;
    fWidth = std::max(0, AWidth);
    fHeight = std::max(0, AHeight);
    if (fView) fView->BoundsChanged();
}

void TWinControl::SetColor(TColor v) {
    if (v == fColor) return;
    fColor = v;
    Invalidate();
}

void TWinControl::DefaultHandler(TMessage& Msg) { Msg.Result = 0; }

std::intptr_t TWinControl::Perform(std::uint32_t Msg, std::uintptr_t WParam, std::intptr_t LParam) {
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
    if (!fMeasureCanvas) fMeasureCanvas = GraphicsBackend().CreateCanvas();
    return *fMeasureCanvas;
}

void TWinControl::CreateHandle() {
    if (!fView) fView = GraphicsBackend().CreateWindowView(*this);
}

void TWinControl::DestroyWindowHandle() { fView.reset(); }

}  // namespace kesto
