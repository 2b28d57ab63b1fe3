#pragma once

#include <cstdint>

namespace kesto {

// Milliseconds since an arbitrary start, wrapping at 2^32 like every tick counter.
std::uint32_t GetTickCount();

// Where GetTickCount reads the time; tests install a clock they move by hand.
class TTickSource {
public:
    virtual ~TTickSource() = default;
    virtual std::uint32_t Now() = 0;
};

// Installs source (nullptr: the system's steady clock) and returns the one it replaces.
TTickSource* SetTickSource(TTickSource* source);

}  // namespace kesto
