#pragma once

#include <cstdint>

#include "platform/TickCount.h"

namespace kesto {

// A tick counter that only moves when told to. While it lives, GetTickCount reads it.
class TManualClock : public TTickSource {
public:
    explicit TManualClock(std::uint32_t start = 0);
    ~TManualClock() override;
    TManualClock(const TManualClock&) = delete;
    TManualClock& operator=(const TManualClock&) = delete;

    std::uint32_t Now() override { return fNow; }
    void Advance(std::uint32_t ms) { fNow += ms; }

private:
    std::uint32_t fNow;
    TTickSource* fPrevious;
};

}  // namespace kesto
