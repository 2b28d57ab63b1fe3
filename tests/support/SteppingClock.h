#pragma once

#include <cstdint>

#include "platform/TickCount.h"

namespace kesto::test {

// A tick counter that moves one millisecond on every read, so code that waits for the next
// tick always gets it at once; tests may also jump it ahead. While it lives, GetTickCount
// reads it.
class TSteppingClock : public TTickSource {
public:
    explicit TSteppingClock(std::uint32_t start = 1000) : fNow(start), fPrevious(SetTickSource(this)) {}
    ~TSteppingClock() override { SetTickSource(fPrevious); }
    TSteppingClock(const TSteppingClock&) = delete;
    TSteppingClock& operator=(const TSteppingClock&) = delete;

    std::uint32_t Now() override { return ++fNow; }
    // The last tick read, without moving.
    std::uint32_t Last() const { return fNow; }
    void Advance(std::uint32_t ms) { fNow += ms; }

private:
    std::uint32_t fNow;
    TTickSource* fPrevious;
};

}  // namespace kesto::test
