#pragma once

#include <cstdint>

namespace kesto {

// A paragraph's own text buffer: zero-terminated UTF-16 whose capacity in code units
// (terminator included) is kept just in front of the text, so paragraph records stay small.
char16_t* NewTextBuffer(std::int32_t capacity);
std::int32_t TextBufferCapacity(const char16_t* text);
void FreeTextBuffer(char16_t* text);

// Capacity of a new buffer for length characters: length + length / 64 + 1, the slack that
// keeps typing from reallocating. Raises "Text too long" when that does not fit 32 bits.
std::int32_t TextBufferSizeFor(std::int64_t length);

}  // namespace kesto
