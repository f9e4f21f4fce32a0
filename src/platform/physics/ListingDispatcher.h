#pragma once
// Private to platform/physics: ListingDispatcher, Bullet's dispatcher that also keeps
// each object's list of its manifolds.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/physics/PairTable.h"

namespace Platform {

struct ObjectRecord;

// The dispatcher that also lists each object's manifolds in its ObjectRecord, in step
// with Bullet's own list (both swap out what they drop).
class ListingDispatcher final : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    btPersistentManifold* getNewManifold(const btCollisionObject* b0,
                                         const btCollisionObject* b1) override;
    void releaseManifold(btPersistentManifold* manifold) override;
    // The touching pair the manifold was last found to be (checked before use: the
    // slot may have been freed since, or a compound's manifold met another child).
    [[nodiscard]] PairRef& LastPairOf(const btPersistentManifold& manifold) {
        return places_[static_cast<std::size_t>(manifold.m_index1a)].pair;
    }
    // "" while the lists agree with Bullet's, else the first problem found. They follow
    // how Bullet keeps its manifolds: each records its place in Bullet's list
    // (m_index1a), and a released one's place is taken by the last. A Bullet that kept
    // them otherwise fails this check in every physics test that ends a contact.
    [[nodiscard]] std::string Validate() const;

private:
    struct Places {
        ObjectRecord* records[2] = {nullptr, nullptr};  // of body 0 and body 1, or null
        std::uint32_t at[2] = {0, 0};                   // the manifold's place in their lists
        PairRef pair{~0u, 0};                           // no pair yet
    };
    void Unlist(btPersistentManifold* manifold, int side);
    std::vector<Places> places_;  // by the manifold's place in Bullet's list (m_index1a)
};

}  // namespace Platform
