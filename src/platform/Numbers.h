#pragma once

#include <algorithm>
#include <cstdint>

namespace kesto {

// v brought into lo..hi (lo when the range is empty), computed wide so that sums of 32-bit
// positions never wrap.
inline std::int32_t Clamp(std::int64_t v, std::int32_t lo, std::int32_t hi) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, lo, std::max(lo, hi)));
}

}  // namespace kesto
