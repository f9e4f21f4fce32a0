#pragma once
// Private to platform/physics: StaticIndex, the standalone colliders (those on no
// body) in the order they joined, and a second tree of their boxes beside Bullet's
// broadphase. A query that no collider on a body could answer (the mobs' ground checks)
// walks this tree, past none of the crowd's bodies. Each leaf's box is the one the
// broadphase keeps for the collider's object and names that object's proxy, so a walk
// here meets the same objects the broadphase's would. It also remembers the collider
// that answered the last sphere check, which the next check asks first: a crowd's ground
// checks all find the same road.
//
// Validate checks that the tree holds exactly the listed colliders' leaves, each with its
// object's box and proxy, and that the remembered answer is one of them.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

struct ColliderState;

class StaticIndex {
public:
    StaticIndex() = default;
    StaticIndex(const StaticIndex&) = delete;
    StaticIndex& operator=(const StaticIndex&) = delete;

    // A standalone collider joins the list (its place in the order is its `order`), and
    // leaves it.
    void Join(ColliderState& s);
    void Leave(ColliderState& s);
    [[nodiscard]] const std::vector<ColliderState*>& GetColliders() const { return colliders_; }

    // The collider's leaf follows its object's broadphase box (made on first use).
    void Place(ColliderState& s);
    // Its leaf goes (its object leaves the broadphase); it is no longer a remembered answer.
    void Unplace(ColliderState& s);
    // The tree to walk: each leaf's data is its collider's broadphase proxy.
    [[nodiscard]] const btDbvt& GetTree() const { return tree_; }

    [[nodiscard]] const ColliderState* GetLastAnswer() const { return lastAnswer_; }
    void SetLastAnswer(const ColliderState* s) { lastAnswer_ = s; }

    // "" while the tree and the list agree, else the first problem found.
    [[nodiscard]] std::string Validate() const;

private:
    std::vector<ColliderState*> colliders_;  // in the order they joined
    btDbvt tree_;
    const ColliderState* lastAnswer_ = nullptr;
    std::uint64_t nextOrder_ = 0;
};

}  // namespace Platform
