#pragma once

#include <vector>

#include "platform/Sets.h"

namespace kesto {

enum TOperation { opInsert, opRemove };

// What a component is going through: being read from a stored design, designed, destroyed.
enum TComponentStateMember { csLoading, csReading, csDesigning, csDestroying };
using TComponentState = TSet<TComponentStateMember, 8>;

// A component with an owner that frees it, and removal notification: a component that
// refers to another asks to be told (FreeNotification) when that one goes away.
class TComponent {
public:
    explicit TComponent(TComponent* AOwner = nullptr);
    virtual ~TComponent();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return fOwner; }
    int ComponentCount() const { return static_cast<int>(fComponents.size()); }
    TComponent* Components(int i) const { return fComponents.at(static_cast<std::size_t>(i)); }

    TComponentState ComponentState() const { return fComponentState; }
    void SetComponentState(TComponentState State) { fComponentState = State; }

    // AComponent's Notification(this, opRemove) runs when this component is destroyed.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

protected:
    virtual void Notification(TComponent* AComponent, TOperation Operation);

private:
    TComponent* fOwner;
    TComponentState fComponentState;
    std::vector<TComponent*> fComponents;
    std::vector<TComponent*> fFreeNotifies;
};

}  // namespace kesto
