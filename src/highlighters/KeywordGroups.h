#pragma once

#include <cstdint>
#include <string>

namespace kesto {

// Bit 7 of a keyword's style: set on its own, so it keeps its look when its group changes.
inline constexpr std::uint8_t kIndividualMark = 0x80;

// Asked, while a highlighter is being designed, before a change of a group's look is applied
// to every keyword of the group; answers whether to go on. Unassigned unless the host sets it
// (the change is then applied).
using TConfirmChangeProc = bool (*)(const std::u16string& Question);
extern TConfirmChangeProc ConfirmChangeProc;

}  // namespace kesto
