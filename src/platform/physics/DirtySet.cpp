/*
 * Lists moved standalone colliders, using each one's dirty mark to avoid listing it twice, and
 * checks the body bits against their summary flag.
 */
#include "platform/physics/DirtySet.h"

#include <algorithm>

#include "platform/physics/PhysicsWorldImpl.h"

namespace Platform {

void DirtySet::Mark(ColliderState& s) {
    if (s.dirty)
        return;
    s.dirty = true;
    statics_.push_back(&s);
}

bool DirtySet::Lists(const ColliderState& s) const {
    return std::find(statics_.begin(), statics_.end(), &s) != statics_.end();
}

std::string DirtySet::Validate() const {
    // The reverse is allowed: Unmark clears a bit but leaves anyBody_ set.
    if (!anyBody_ && std::any_of(bodies_.begin(), bodies_.end(), [](auto w) { return w != 0; }))
        return "a body is marked moved while the set says none is";
    return "";
}

}  // namespace Platform
