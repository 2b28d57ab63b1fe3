#pragma once

#include <string>
#include <utility>

#include "platform/Input.h"

namespace kesto::test {

// The modifier keys of a shift state as letters: S(hift), C(trl), A(lt).
inline std::string ShiftText(TShiftState s) {
    std::string t;
    for (auto [item, name] : {std::pair{ssShift, 'S'}, {ssCtrl, 'C'}, {ssAlt, 'A'}})
        if (s.Contains(item)) t += name;
    return t;
}

}  // namespace kesto::test
