// Update modes and background formatting: pending paragraphs are laid out and parsed at once,
// when something needs them, or in short steps paced by the control's format thread.
#include "control/Kestopad.h"
#include "platform/TickCount.h"

namespace kesto {

void TKestopad::SetUpdateMode(TkpUpdateMode v) {
    if (v == fUpdateMode) return;
    fFormatThread.reset();
    fUpdateMode = v;
    if (ComponentState().Contains(csDesigning) || !HasWindow()) return;
    if (v == umImmediate) FormatPending(true);
    if (v == umBackground) StartFormatThread();
}

void TKestopad::Finalize() { fFormatThread.reset(); }

void TKestopad::FormatPending(bool ReportProgress) {
    const auto alive = fAlive;
    TParagraphsList& list = *fParagraphs;
    while (list.HasPending()) {
        const std::int32_t start = list.fUpdateStartPar;
        FormatPars(start, list.fUpdateStopPar, ReportProgress, false);
        if (!*alive || list.fUpdateStartPar <= start) return;
    }
}

void TKestopad::StartFormatThread() {
    if (fUpdateMode != umBackground || ComponentState().Contains(csDesigning) || !HandleAllocated()) return;
    fFormatThread = std::make_unique<TkpFormatThread>(*this);
    SignalFormatThread();
}

void TKestopad::SignalFormatThread() {
    if (fFormatThread != nullptr && fParagraphs->HasPending()) fFormatThread->Signal();
}

void TKestopad::FormatStep() {
    TParagraphsList& list = *fParagraphs;
    // Locked, the step is dropped: the last EndUpdate asks for the next one.
    if (fLockedCount > 0 || !list.HasPending()) return;
    const auto alive = fAlive;
    FormatParsUntil(list.fUpdateStartPar, list.fUpdateStopPar, false, false, GetTickCount() + kStepMilliseconds);
    if (!*alive) return;
    if (OnProgress && ProgressDue()) {
        if (!Fire(OnProgress, this)) return;
    }
    if (list.HasPending())
        SignalFormatThread();
    else
        Fire(OnProgress, this);  // formatting complete
}

}  // namespace kesto
