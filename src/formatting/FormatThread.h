#pragma once

#include <cstdint>

#include "platform/Controls.h"
#include "platform/Messages.h"

namespace kesto {

// Paces the background formatting of one control. Each signal asks the control for one format
// step, the message kStepMessage posted to its window, so the step runs on the user-interface
// thread after the input and paint events queued before it. Signals given before that step
// arrives make the one step, as an auto-reset event would. No thread of its own is needed:
// posting never blocks, so dropping the pacer never waits for anything. It lives while the
// control has its window.
class TkpFormatThread {
public:
    static constexpr std::uint32_t kStepMessage = WM_USER + 1;

    explicit TkpFormatThread(TWinControl& AMemo) : fMemo(AMemo) {}
    TkpFormatThread(const TkpFormatThread&) = delete;
    TkpFormatThread& operator=(const TkpFormatThread&) = delete;

    // Asks for one step unless one is on its way already.
    void Signal();
    // The step message arrived: answers whether a step was asked for, and takes the ask, so
    // that the next signal asks again. Messages beyond the asks (one that a dropped pacer
    // posted) find none.
    bool TakeStep();

private:
    TWinControl& fMemo;
    bool fStepPosted = false;
};

}  // namespace kesto
