#pragma once

#include <memory>

#include "support/PadFixture.h"

namespace kesto::test {

// The application's control: static formatting on, as in the main window.
inline std::unique_ptr<TKestopad> MakeAppPad() {
    auto pad = MakePad(400);
    pad->SetStaticFormat(true);
    return pad;
}

}  // namespace kesto::test
