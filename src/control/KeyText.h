#pragma once

#include <cstdint>

#include "platform/Utf16.h"
#include "textstore/ParRecords.h"

namespace kesto {

// Characters as the keys step over them: a surrogate pair is one character, never split.

// Code units of the character that ends at offset O of the paragraph (O > 0).
inline std::int32_t UnitsBefore(const ParInfo* Par, std::int32_t O) {
    return O >= 2 && IsLowSurrogate(Par->ParText[O - 1]) && IsHighSurrogate(Par->ParText[O - 2]) ? 2 : 1;
}

// Code units of the character that starts at offset O (O below the paragraph's length).
inline std::int32_t UnitsAt(const ParInfo* Par, std::int32_t O) {
    return O + 1 < ParGetLength(Par) && IsHighSurrogate(Par->ParText[O]) && IsLowSurrogate(Par->ParText[O + 1]) ? 2 : 1;
}

}  // namespace kesto
