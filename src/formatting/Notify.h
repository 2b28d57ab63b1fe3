#pragma once

#include "platform/Component.h"
#include "platform/Sets.h"

namespace kesto {

// What a control tells its listeners.
enum TkpEvent {
    kpeChange,
    kpeSelMove,
    kpeStyleChange,
    kpeContext,
    kpeRightContext,
    kpeMessage,
    kpeAfterMessage,
    kpeVScroll,
    kpeHScroll,
    kpeFontChanged,
    kpeBeforeChange,
};
using TkpEvents = TSet<TkpEvent, 16>;

// A listener of a control's change events or window messages.
class IkpsNotify {
public:
    virtual void Notify(TComponent* Sender, TkpEvents Events) = 0;

protected:
    ~IkpsNotify() = default;
};

}  // namespace kesto
