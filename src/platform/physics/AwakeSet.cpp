/*
 * Lists kinematic bodies for the sweep after each step and checks the awake lists against the
 * marks on the bodies. The kinematicListed mark stands for membership of the list, so adding a
 * body needs no search.
 */
#include "platform/physics/AwakeSet.h"

#include <algorithm>

#include "platform/physics/PhysicsWorldImpl.h"

namespace Platform {

void AwakeSet::ListKinematic(BodyState& b) {
    if (b.dynamic || b.kinematicListed)
        return;
    b.kinematicListed = true;
    kinematic_.push_back(&b);
}

std::string AwakeSet::Validate(long step) const {
    // Sorts a copy, which brings duplicates side by side and leaves the real list's order alone.
    auto once = [](const std::vector<BodyState*>& list) {
        std::vector<BodyState*> sorted = list;
        std::sort(sorted.begin(), sorted.end());
        return std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
    };
    if (!once(awake_[0]) || !once(awake_[1]) || !once(woken_) || !once(kinematic_))
        return "a body is listed twice among the awake";
    // Parity picks the list: step 7 reads awake_[1], while awake_[0] still holds step 6, whose
    // bodies may rightly carry an older awakeStep.
    for (const BodyState* b : awake_[step & 1]) {
        if (b->awakeStep != step)
            return "body " + std::to_string(b->id) + " is listed awake after the last step " +
                   "but not marked so";
    }
    for (const BodyState* b : woken_) {
        if (b->awakeStep != step || std::find(awake_[step & 1].begin(), awake_[step & 1].end(),
                                              b) == awake_[step & 1].end())
            return "body " + std::to_string(b->id) + " is listed woken but not awake";
    }
    for (const BodyState* b : kinematic_) {
        if (!b->kinematicListed || b->dynamic)
            return "body " + std::to_string(b->id) + " is swept as kinematic but not marked so";
    }
    return "";
}

}  // namespace Platform
