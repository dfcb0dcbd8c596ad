/*
 * Keeps both sides of the ownership tree in step: construction enters a component in its owner's
 * list, destruction deletes what it owns and then leaves that list.
 */
#include "Components.h"

#include <algorithm>

namespace vcl {

TComponent::TComponent(TComponent* owner) : owner_(owner) {
    if (owner_) owner_->owned_.push_back(this);
}

TComponent::~TComponent() {
    // Owned components go first, the last created first.
    while (!owned_.empty()) {
        // Unlinked on both sides before the delete, so that its destructor does not search this
        // list while the loop runs.
        TComponent* c = owned_.back();
        owned_.pop_back();
        c->owner_ = nullptr;
        delete c;
    }
    if (owner_) {
        auto& list = owner_->owned_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

} // namespace vcl
