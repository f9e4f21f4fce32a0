/*
 * Keeps the list of standalone colliders and a tree of their boxes in step with Bullet's
 * broadphase. Listing (Join, Leave) and tree membership (Place, Unplace) are separate, so a listed
 * collider may have no leaf. Place copies the box from the broadphase proxy, which must exist and
 * be up to date by then.
 */
#include "platform/physics/StaticIndex.h"

#include <algorithm>

#include "platform/physics/PhysicsWorldImpl.h"

namespace Platform {

void StaticIndex::Join(ColliderState& s) {
    // Numbers are not reused: after 0, 1, 2, if 1 leaves, the next gets 3 and the list still
    // rises.
    s.order = nextOrder_++;
    colliders_.push_back(&s);
}

void StaticIndex::Leave(ColliderState& s) {
    // Removes only the list entry, keeping the others' order; the leaf and remembered answer go in
    // Unplace.
    std::erase(colliders_, &s);
}

void StaticIndex::Place(ColliderState& s) {
    btBroadphaseProxy* proxy = s.object->getBroadphaseHandle();
    btDbvtVolume box = btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax);
    if (s.staticLeaf) {
        // Updated without a margin, since Validate expects the leaf to equal the proxy's box
        // exactly.
        tree_.update(s.staticLeaf, box);
    } else {
        s.staticLeaf = tree_.insert(box, proxy);
    }
}

void StaticIndex::Unplace(ColliderState& s) {
    if (s.staticLeaf) {
        tree_.remove(s.staticLeaf);
        s.staticLeaf = nullptr;
    }
    if (lastAnswer_ == &s)
        lastAnswer_ = nullptr;
}

std::string StaticIndex::Validate() const {
    int leaves = 0;
    std::uint64_t lastOrder = 0;
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        const ColliderState& s = *colliders_[i];
        const std::string name = "static collider " + std::to_string(s.index);
        if (!s.component || s.body)
            return name + " is listed but is not a standalone collider in the world";
        if (i > 0 && s.order <= lastOrder)
            return name + " is out of the order the colliders joined in";
        lastOrder = s.order;
        if (std::count(colliders_.begin(), colliders_.end(), &s) != 1)
            return name + " is listed twice";
        if (!s.staticLeaf)
            continue;
        ++leaves;
        const btBroadphaseProxy* proxy = s.object ? s.object->getBroadphaseHandle() : nullptr;
        if (!proxy || s.staticLeaf->data != proxy)
            return name + "'s leaf does not name its object's proxy";
        const btDbvtVolume box = btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax);
        if (!(s.staticLeaf->volume.Mins() == box.Mins()) ||
            !(s.staticLeaf->volume.Maxs() == box.Maxs()))
            return name + "'s leaf is not its object's broadphase box";
    }
    // Catches leaves the loop could not reach: 3 leaves for 2 placed colliders means one left the
    // list without Unplace.
    if (leaves != tree_.m_leaves)
        return "the static tree holds " + std::to_string(tree_.m_leaves) + " leaves for " +
               std::to_string(leaves) + " placed colliders";
    if (lastAnswer_ &&
        (std::find(colliders_.begin(), colliders_.end(), lastAnswer_) == colliders_.end() ||
         !lastAnswer_->staticLeaf))
        return "the remembered static answer has left the tree";
    return "";
}

}  // namespace Platform
