/*
 * Threads watches onto the target's own linked list, newest first, and keeps the watch counts in
 * step.
 */
#include "platform/scene/TransformWatch.h"

#include "platform/scene/Transform.h"

namespace Platform {

void TransformWatch::Watch(Transform& target) {
    if (target_ == &target)
        return;
    Unwatch();
    target_ = &target;
    next_ = target.watches_;
    target.watches_ = this;
    target.CountWatches(1);
}

void TransformWatch::Unwatch() {
    if (!target_)
        return;
    for (TransformWatch** link = &target_->watches_; *link; link = &(*link)->next_) {
        if (*link == this) {
            *link = next_;
            break;
        }
    }
    // Needs target_ still set, as the count comes off through it.
    target_->CountWatches(-1);
    target_ = nullptr;
    next_ = nullptr;
}

}  // namespace Platform
