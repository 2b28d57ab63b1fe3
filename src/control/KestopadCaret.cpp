// The system caret: it exists while the control has the focus and accepts input.
#include <algorithm>

#include "control/Kestopad.h"

namespace kesto {

void TKestopad::FocusReceived() {
    fFocused = true;
    if (!HasWindow()) return;
    if (fLockedCount > 0) {
        // Made at once all the same; the lock's end brings its place up to date.
        if (!fDisplayOnly) MakeCaret();
        return;
    }
    const auto alive = fAlive;
    UpdateCaret(true);
    if (*alive && fHideSelection && fSelLen != 0) InvalidateSelectedLines();
}

void TKestopad::FocusLost() {
    fFocused = false;
    if (!HasWindow()) return;
    View()->DestroyCaret();
    if (fHideSelection && fSelLen != 0 && fLockedCount <= 0) InvalidateSelectedLines();
}

void TKestopad::MakeCaret() {
    IWindowView& view = *View();
    view.DestroyCaret();
    view.CreateCaret(std::max(1, CaretPixelWidth()), fLineHeight);
    PlaceCaret();
    view.ShowCaret();
}

void TKestopad::InvalidateSelectedLines() {
    const std::int64_t height = std::max(1, fLineHeight);
    const std::int64_t top = std::int64_t{fSelStart->VisibleLineNumber()} * height - fTopOrigin;
    const std::int64_t bottom = (std::int64_t{fSelStop->VisibleLineNumber()} + 1) * height - fTopOrigin;
    const std::int32_t client = ClientHeight();
    InvalidateRect({0, static_cast<std::int32_t>(std::clamp<std::int64_t>(top, 0, client)), ClientWidth(),
                    static_cast<std::int32_t>(std::clamp<std::int64_t>(bottom, 0, client))});
}

}  // namespace kesto
