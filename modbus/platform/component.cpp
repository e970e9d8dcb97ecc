/*
 * Keeps an ownership tree and a two-way free-notification link between components. A component
 * built with an owner joins that owner's FComponents, and FreeNotification records a pair on both
 * sides. On destruction, Destroying runs first, then each linked component is unlinked and sent
 * opRemove, then owned children are deleted, and only last is the component taken out of its
 * owner's list.
 */
#include "quelnet/component.h"

#include <algorithm>

namespace quelnet {
namespace {

// Removes every copy of item, not just the first, with the erase-remove idiom; an absent item
// leaves the list unchanged.
void Erase(std::vector<TComponent*>& list, TComponent* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

} // namespace

TComponent::TComponent(TComponent* owner) : FOwner(owner) {
    if (FOwner != nullptr) {
        FOwner->FComponents.push_back(this);
    }
}

TComponent::~TComponent() {
    Destroying();
    // The link is dropped from both lists before Notification runs, so a handler that calls
    // RemoveFreeNotification finds nothing left to remove.
    while (!FFreeNotifies.empty()) {
        TComponent* other = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        Erase(other->FFreeNotifies, this);
        other->Notification(this, opRemove);
    }
    while (!FComponents.empty()) {
        delete FComponents.back(); // its destructor takes it out of the list
    }
    if (FOwner != nullptr) {
        Erase(FOwner->FComponents, this);
    }
}

void TComponent::FreeNotification(TComponent* other) {
    if (other == nullptr || other == this) {
        return;
    }
    // A pair is added only once, and on both sides, so either destructor can unlink the other.
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), other) == FFreeNotifies.end()) {
        FFreeNotifies.push_back(other);
        other->FFreeNotifies.push_back(this);
    }
}

void TComponent::RemoveFreeNotification(TComponent* other) {
    if (other == nullptr) {
        return;
    }
    Erase(FFreeNotifies, other);
    Erase(other->FFreeNotifies, this);
}

void TComponent::EndLoading() {
    // The csLoading bit is cleared before Loaded runs, so an override sees loading as finished.
    FState &= ~static_cast<unsigned>(csLoading);
    Loaded();
}

void TComponent::Notification(TComponent*, TOperation) {}

} // namespace quelnet
