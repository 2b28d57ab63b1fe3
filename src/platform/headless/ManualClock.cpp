/*
 * Clocks nest: each one restores the tick source it replaced, so destroy them in reverse order.
 */
#include "platform/headless/ManualClock.h"

namespace kesto {

TManualClock::TManualClock(std::uint32_t start) : fNow(start), fPrevious(SetTickSource(this)) {}

TManualClock::~TManualClock() { SetTickSource(fPrevious); }

}  // namespace kesto
