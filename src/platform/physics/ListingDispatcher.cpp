// Each object's list of its manifolds, kept beside Bullet's own list (see
// ListingDispatcher.h), so that a step looks only at the manifolds of what is awake.

#include "platform/physics/ListingDispatcher.h"

#include <string>

#include "platform/physics/PhysicsWorldImpl.h"

namespace Platform {

namespace {

// Null for a missing object or one with no record set; callers then leave that side unlisted.
ObjectRecord* RecordOf(const btCollisionObject* o) {
    return o ? static_cast<ObjectRecord*>(o->getUserPointer()) : nullptr;
}

}  // namespace

// Bullet creates the manifold first, because its m_index1a, set there, is the index of the entry
// filled in here. The manifold is then appended to the list of each object that has a record.
btPersistentManifold* ListingDispatcher::getNewManifold(const btCollisionObject* b0,
                                                        const btCollisionObject* b1) {
    btPersistentManifold* m = btCollisionDispatcher::getNewManifold(b0, b1);
    const auto index = static_cast<std::size_t>(m->m_index1a);
    if (places_.size() <= index)
        places_.resize(index + 1);
    Places& p = places_[index];
    // Slot ~0u lies past the end of the pair table, so PairTable::Get answers null until a real
    // pair is stored.
    p.pair = {~0u, 0};
    const btCollisionObject* objects[2] = {b0, b1};
    for (int side = 0; side < 2; ++side) {
        p.records[side] = RecordOf(objects[side]);
        if (ObjectRecord* r = p.records[side]) {
            p.at[side] = static_cast<std::uint32_t>(r->manifolds.size());
            r->manifolds.push_back(m);
        }
    }
    return m;
}

// Removes by moving the list's last manifold into the gap, so the cost does not grow with the
// list. With [A, B, C] and A leaving, C goes to place 0, its recorded place becomes 0, and the
// list is [C, B].
void ListingDispatcher::Unlist(btPersistentManifold* m, int side) {
    Places& p = places_[static_cast<std::size_t>(m->m_index1a)];
    ObjectRecord* r = p.records[side];
    if (!r)
        return;
    std::vector<btPersistentManifold*>& list = r->manifolds;
    btPersistentManifold* last = list.back();
    if (last != m) {
        list[p.at[side]] = last;
        Places& q = places_[static_cast<std::size_t>(last->m_index1a)];
        // The moved manifold may have this object as body 0 or body 1; only that side's place
        // changes.
        q.at[q.records[0] == r ? 0 : 1] = p.at[side];
    }
    list.pop_back();
}

// Both sides are unlisted while m_index1a and the entry it leads to still describe this manifold.
void ListingDispatcher::releaseManifold(btPersistentManifold* m) {
    Unlist(m, 0);
    Unlist(m, 1);
    // Bullet moves its last manifold into the freed place: so do we.
    const auto index = static_cast<std::size_t>(m->m_index1a);
    // Done before Bullet's release, which lowers the manifold count. With 4 manifolds and index 1
    // released, entry 3 is copied to 1 and the table shrinks to 3. The places within the objects'
    // lists stay right, since those lists hold pointers.
    places_[index] = places_[static_cast<std::size_t>(getNumManifolds() - 1)];
    places_.resize(static_cast<std::size_t>(getNumManifolds() - 1));
    btCollisionDispatcher::releaseManifold(m);
}

// The sizes are compared first, so that every index used below lies inside places_.
std::string ListingDispatcher::Validate() const {
    const int count = getNumManifolds();
    if (places_.size() != static_cast<std::size_t>(count))
        return "the dispatcher lists " + std::to_string(places_.size()) + " manifolds, Bullet " +
               std::to_string(count);
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = getManifoldByIndexInternal(i);
        if (m->m_index1a != i)
            return "Bullet's manifold " + std::to_string(i) +
                   " no longer records its place in Bullet's list (m_index1a)";
        const Places& p = places_[static_cast<std::size_t>(i)];
        const btCollisionObject* objects[2] = {m->getBody0(), m->getBody1()};
        for (int side = 0; side < 2; ++side) {
            const ObjectRecord* r = p.records[side];
            if (r != RecordOf(objects[side]))
                return "manifold " + std::to_string(i) + " is listed under another object";
            if (r && (p.at[side] >= r->manifolds.size() || r->manifolds[p.at[side]] != m))
                return "manifold " + std::to_string(i) +
                       " is not where the dispatcher says in its object's list";
        }
    }
    return "";
}

}  // namespace Platform
