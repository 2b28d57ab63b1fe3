/*
 * Posts one step message, then ignores further signals until TakeStep clears the flag they share.
 */
#include "formatting/FormatThread.h"

namespace kesto {

void TkpFormatThread::Signal() {
    if (fStepPosted) return;
    fStepPosted = true;
    fMemo.View()->PostMessage(kStepMessage, 0, 0);
}

bool TkpFormatThread::TakeStep() {
    const bool asked = fStepPosted;
    fStepPosted = false;
    return asked;
}

}  // namespace kesto
