#pragma once

#include <cstdint>

namespace kesto {

// The byte under which a UTF-16 code unit is looked up in a set of 256 byte values: itself
// below 255, else 255, so every character from U+00FF on shares one membership.
constexpr std::uint8_t CharToAnsi(char16_t c) { return c < 255 ? static_cast<std::uint8_t>(c) : 255; }

}  // namespace kesto
