#pragma once

#include <algorithm>
#include <cstdint>

namespace kesto {

// Key lengths are 16-bit in the records: a longer one is written as the largest that fits.
inline std::uint16_t ClampKeyLength(std::int64_t Length) {
    return static_cast<std::uint16_t>(std::clamp<std::int64_t>(Length, 0, UINT16_MAX));
}

}  // namespace kesto
