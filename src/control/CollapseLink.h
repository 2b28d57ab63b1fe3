#pragma once

namespace kesto {

class TKestopad;

// What a collapse handler offers the control it draws fold marks for.
class IkpCollapseHandler {
public:
    // The control links itself (Link true) or goes away from the handler (Link false).
    virtual void LinkControl(TKestopad* Control, bool Link) = 0;

protected:
    ~IkpCollapseHandler() = default;
};

}  // namespace kesto
