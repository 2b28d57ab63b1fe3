#pragma once

#include <functional>
#include <vector>

#include "control/Kestopad.h"

namespace kesto::test {

// A change listener that keeps every event set it is told, and may act on each.
struct TListener final : IkpsNotify {
    std::vector<TkpEvents> seen;
    std::function<void(TkpEvents)> onNotify;
    void Notify(TComponent*, TkpEvents events) override {
        seen.push_back(events);
        if (onNotify) onNotify(events);
    }
};

}  // namespace kesto::test
