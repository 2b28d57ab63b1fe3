#pragma once

#include <string>

namespace kesto {

// Asked, while a highlighter is being designed, before a change of a group's look is applied
// to every keyword of the group; answers whether to go on. Unassigned unless the host sets it
// (the change is then applied).
using TConfirmChangeProc = bool (*)(const std::u16string& Question);
extern TConfirmChangeProc ConfirmChangeProc;

}  // namespace kesto
