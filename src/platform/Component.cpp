/*
 * Keeps two kinds of links between components: an owner's list of what it frees, and
 * free-notification links, which both ends hold. Whichever component ends first takes itself off
 * the other's list, so no list is left pointing at it.
 */
#include "platform/Component.h"

#include <algorithm>

namespace kesto {

namespace {

void Erase(std::vector<TComponent*>& list, TComponent* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

TComponent::TComponent(TComponent* AOwner) : fOwner(AOwner) {
    if (fOwner != nullptr) {
        fOwner->fComponents.push_back(this);
        // Runs while this object is still only a TComponent, so the owner may store the pointer
        // but not use it as a derived type.
        fOwner->Notification(this, opInsert);
    }
}

TComponent::~TComponent() {
    // Tell everyone who refers to this component; each may unsubscribe while being told.
    while (!fFreeNotifies.empty()) {
        TComponent* other = fFreeNotifies.back();
        // Popped before the call, so no iterator or index is held while the list can change.
        fFreeNotifies.pop_back();
        Erase(other->fFreeNotifies, this);
        other->Notification(this, opRemove);
    }
    while (!fComponents.empty()) delete fComponents.back();  // each removes itself
    if (fOwner != nullptr) {
        Erase(fOwner->fComponents, this);
        fOwner->Notification(this, opRemove);
    }
}

void TComponent::FreeNotification(TComponent* AComponent) {
    if (AComponent == nullptr || AComponent == this) return;
    if (std::find(fFreeNotifies.begin(), fFreeNotifies.end(), AComponent) == fFreeNotifies.end()) {
        fFreeNotifies.push_back(AComponent);
        AComponent->fFreeNotifies.push_back(this);  // so either side's end unlinks both
    }
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
    if (AComponent == nullptr) return;
    Erase(fFreeNotifies, AComponent);
    Erase(AComponent->fFreeNotifies, this);
}

void TComponent::Notification(TComponent*, TOperation) {}

}  // namespace kesto
