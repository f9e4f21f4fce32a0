// Triggers found by a query of their own: the tree of kept triggers, the objects
// that ask it each step, and the pairs between them (see TriggerQuery.h).

#include <algorithm>
#include <bit>

#include "platform/physics/PhysicsWorldImpl.h"

namespace Platform {

namespace {

// How far a kept trigger's leaf reaches past its box: a mob moves a tenth of a unit a
// step, so its leaf is rebuilt every few steps rather than in every one.
constexpr btScalar kLeafMargin = 0.5f;

const ObjectRecord& RecordOf(const btCollisionObject& o) {
    return *static_cast<const ObjectRecord*>(o.getUserPointer());
}

bool BoxesMeet(const btVector3& lo0, const btVector3& hi0, const btVector3& lo1,
               const btVector3& hi1) {
    return lo0.x() <= hi1.x() && hi0.x() >= lo1.x() && lo0.y() <= hi1.y() && hi0.y() >= lo1.y() &&
           lo0.z() <= hi1.z() && hi0.z() >= lo1.z();
}

}  // namespace

TriggerQuery::TriggerQuery(WorldImpl& world) : world_(world) {
    (void)NoteLayersChanged();
}

TriggerQuery::~TriggerQuery() {
    for (Pair& p : pairs_)
        FreeAlgorithm(p);
}

bool TriggerQuery::Holds(const ColliderState& s) const {
    return s.apartAt >= 0;
}

bool TriggerQuery::Keepable(const ColliderState& s) const {
    const int layer = s.record.layer;
    return s.trigger && s.body && layer >= 0 && layer < 32 && ((apartLayers_ >> layer) & 1u);
}

void TriggerQuery::NoteAdded(const ColliderState& s) {
    mayKeep_ += Keepable(s);
}

void TriggerQuery::NoteRemoved(const ColliderState& s) {
    mayKeep_ -= Keepable(s);
}

std::vector<ColliderState*> TriggerQuery::Rebalance() {
    if (crowd_ ? mayKeep_ > kCrowd / 2 : mayKeep_ < kCrowd)
        return {};
    crowd_ = !crowd_;
    return Misplaced();
}

std::vector<ColliderState*> TriggerQuery::Misplaced() const {
    std::vector<ColliderState*> moving;
    for (const auto& c : world_.colliders) {
        if (c->component && c->object && Holds(*c) != Keeps(*c))
            moving.push_back(c.get());
    }
    return moving;
}

std::uint64_t TriggerQuery::KeyOf(const ColliderState& trigger, const btCollisionObject& partner) {
    return (static_cast<std::uint64_t>(trigger.index) << 32) |
           static_cast<std::uint32_t>(partner.getBroadphaseHandle()->m_uniqueId);
}

std::vector<ColliderState*> TriggerQuery::NoteLayersChanged() {
    const PhysicsSettings& s = world_.settings;
    // Few partners: the layer does not meet itself and meets at most kFewLayers layers.
    std::uint32_t few = 0;
    for (int layer = 0; layer < 32; ++layer) {
        const unsigned mask = s.layerMasks[static_cast<std::size_t>(layer)];
        if (!((mask >> layer) & 1u) && std::popcount(mask) <= kFewLayers)
            few |= std::uint32_t{1} << layer;
    }
    apartLayers_ = 0;
    metLayers_ = 0;
    for (int layer = 0; layer < 32; ++layer) {
        const unsigned mask = s.layerMasks[static_cast<std::size_t>(layer)];
        // A partner kept apart as well would be in no world to be found in.
        if (((few >> layer) & 1u) && (mask & few) == 0 && mask != 0) {
            apartLayers_ |= std::uint32_t{1} << layer;
            metLayers_ |= mask;
        }
    }
    // Counted again under the new classes (the colliders' layers are those they entered by).
    mayKeep_ = 0;
    for (const auto& c : world_.colliders) {
        if (c->component && c->object)
            mayKeep_ += Keepable(*c);
    }
    RebuildPartners();
    return Misplaced();
}

void TriggerQuery::RebuildPartners() {
    partners_.clear();
    auto take = [this](const btCollisionObject* o) {
        if (o && o->getBroadphaseHandle() && ((metLayers_ >> RecordOf(*o).layer) & 1u))
            partners_.push_back(o);
    };
    for (const auto& b : world_.bodies) {
        if (b->inWorld)
            take(b->body.get());
    }
    for (const auto& c : world_.colliders) {
        if (c->component && !Holds(*c))
            take(c->object.get());
    }
}

void TriggerQuery::NoteEntered(btCollisionObject& o) {
    if (o.getBroadphaseHandle() && ((metLayers_ >> RecordOf(o).layer) & 1u))
        partners_.push_back(&o);
}

void TriggerQuery::NoteLeaving(const btCollisionObject& o) {
    const auto at = std::find(partners_.begin(), partners_.end(), &o);
    if (at == partners_.end())
        return;
    partners_.erase(at);
    // Its pairs go with it, as the broadphase's pairs go with an object that leaves.
    EndPairsIf([](const Pair& p, const void* with) { return p.partner == with; }, &o);
}

void TriggerQuery::Add(ColliderState& s, int broadphaseId) {
    // The broadphase id it had, or would have had: the pairs' sides come in the same
    // order, and every object after it gets the id it would have got.
    s.apartId = broadphaseId != 0 ? broadphaseId : ++world_.broadphase.m_gid;
    s.apartAt = static_cast<std::int32_t>(members_.size());
    members_.emplace_back();
    members_.back().trigger = &s;
    PlaceBox(members_.back());
    const int layer = s.record.layer;
    if (heldCounts_[layer]++ == 0)
        heldLayers_ |= std::uint32_t{1} << layer;
}

void TriggerQuery::Remove(ColliderState& s) {
    if (!Holds(s))
        return;
    EndPairsIf([](const Pair& p, const void* with) { return p.trigger == with; }, &s);
    const auto at = static_cast<std::size_t>(s.apartAt);
    tree_.remove(members_[at].leaf);
    if (at + 1 != members_.size()) {
        members_[at] = members_.back();
        members_[at].trigger->apartAt = static_cast<std::int32_t>(at);
    }
    members_.pop_back();
    s.apartAt = -1;
    const int layer = s.record.layer;
    if (--heldCounts_[layer] == 0)
        heldLayers_ &= ~(std::uint32_t{1} << layer);
}

void TriggerQuery::PlaceBox(Member& m) {
    // The box Bullet's world gives the broadphase for it: the shape's, grown by the contact
    // breaking threshold.
    const btCollisionObject& o = *m.trigger->object;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), m.lo, m.hi);
    const btVector3 grow(gContactBreakingThreshold, gContactBreakingThreshold,
                         gContactBreakingThreshold);
    m.lo -= grow;
    m.hi += grow;
    btDbvtVolume box = btDbvtVolume::FromMM(m.lo, m.hi);
    if (!m.leaf) {
        box.Expand(btVector3(kLeafMargin, kLeafMargin, kLeafMargin));
        m.leaf = tree_.insert(box, m.trigger);
    } else {
        tree_.update(m.leaf, box, kLeafMargin);  // only when it left its leaf
    }
}

void TriggerQuery::Find() {
    if (members_.empty() && pairs_.empty())
        return;
    ++pass_;
    // Boxes of the awake triggers (a sleeping body's stay where they were, as the
    // broadphase keeps them).
    for (Member& m : members_) {
        if (m.trigger->object->isActive())
            PlaceBox(m);
    }
    tree_.optimizeIncremental(1);
    struct Asker final : btDbvt::ICollide {
        TriggerQuery* query = nullptr;
        const btCollisionObject* partner = nullptr;
        btVector3 lo, hi;
        void Process(const btDbvtNode* leaf) override {
            auto& trigger = *static_cast<ColliderState*>(leaf->data);
            const Member& m = query->members_[static_cast<std::size_t>(trigger.apartAt)];
            if (BoxesMeet(m.lo, m.hi, lo, hi))
                query->Meet(trigger, *partner);
        }
    } asker;
    asker.query = this;
    if (!members_.empty()) {
        for (const btCollisionObject* p : partners_) {
            const btBroadphaseProxy& proxy = *p->getBroadphaseHandle();
            asker.partner = p;
            asker.lo = proxy.m_aabbMin;
            asker.hi = proxy.m_aabbMax;
            tree_.collideTVNoStackAlloc(tree_.m_root, btDbvtVolume::FromMM(asker.lo, asker.hi),
                                        stack_, asker);
        }
    }
    // Pairs whose boxes parted end, as the broadphase's do, and their manifolds go.
    const long now = pass_;
    EndPairsIf(
        [](const Pair& p, const void* pass) { return p.found != *static_cast<const long*>(pass); },
        &now);
}

void TriggerQuery::Meet(ColliderState& trigger, const btCollisionObject& partner) {
    btCollisionObject& own = *trigger.object;
    if (!world_.filter.Meet(own, partner))
        return;
    const std::uint64_t key = KeyOf(trigger, partner);
    auto [at, added] = pairIndex_.try_emplace(key, static_cast<std::uint32_t>(pairs_.size()));
    if (added)
        pairs_.push_back(
            {.trigger = &trigger, .partner = &partner, .algorithm = nullptr, .found = 0});
    Pair& p = pairs_[at->second];
    p.found = pass_;
    // What the dispatcher's near callback does for a broadphase pair, the lower id first.
    const bool ownFirst = trigger.apartId < partner.getBroadphaseHandle()->m_uniqueId;
    const btCollisionObject* o0 = ownFirst ? &own : &partner;
    const btCollisionObject* o1 = ownFirst ? &partner : &own;
    ListingDispatcher& dispatcher = world_.dispatcher;
    if (!dispatcher.needsCollision(o0, o1))
        return;
    btCollisionObjectWrapper w0(nullptr, o0->getCollisionShape(), o0, o0->getWorldTransform(), -1,
                                -1);
    btCollisionObjectWrapper w1(nullptr, o1->getCollisionShape(), o1, o1->getWorldTransform(), -1,
                                -1);
    if (!p.algorithm)
        p.algorithm = dispatcher.findAlgorithm(&w0, &w1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    if (!p.algorithm)
        return;
    btManifoldResult result(&w0, &w1);
    p.algorithm->processCollision(&w0, &w1, world_.world.getDispatchInfo(), &result);
}

void TriggerQuery::FreeAlgorithm(Pair& p) {
    if (!p.algorithm)
        return;
    p.algorithm->~btCollisionAlgorithm();
    world_.dispatcher.freeCollisionAlgorithm(p.algorithm);
    p.algorithm = nullptr;
}

void TriggerQuery::EndPairsIf(bool (*ends)(const Pair&, const void*), const void* with) {
    // In place, keeping the order of the pairs that stay (their updates run in that order).
    std::size_t kept = 0;
    for (std::size_t i = 0; i < pairs_.size(); ++i) {
        Pair& p = pairs_[i];
        if (ends(p, with)) {
            FreeAlgorithm(p);
            pairIndex_.erase(KeyOf(*p.trigger, *p.partner));
            continue;
        }
        if (kept != i) {
            pairs_[kept] = p;
            pairIndex_[KeyOf(*p.trigger, *p.partner)] = static_cast<std::uint32_t>(kept);
        }
        ++kept;
    }
    pairs_.resize(kept);
}

std::string TriggerQuery::Validate() const {
    if (tree_.m_leaves != static_cast<int>(members_.size()))
        return "the kept triggers' tree holds " + std::to_string(tree_.m_leaves) + " leaves for " +
               std::to_string(members_.size()) + " triggers";
    for (std::size_t i = 0; i < members_.size(); ++i) {
        const Member& m = members_[i];
        if (!m.trigger || m.trigger->apartAt != static_cast<std::int32_t>(i) || !m.leaf ||
            m.leaf->data != m.trigger)
            return "kept trigger " + std::to_string(i) + " is not where its leaf and slot say";
    }
    std::uint32_t held = 0;
    for (int layer = 0; layer < 32; ++layer) {
        held += heldCounts_[layer];
        if (((heldLayers_ >> layer) & 1u) != (heldCounts_[layer] > 0 ? 1u : 0u))
            return "kept triggers' layer " + std::to_string(layer) + " disagrees with its count";
    }
    if (held != members_.size())
        return "the kept triggers' layer counts add up to " + std::to_string(held) + ", not " +
               std::to_string(members_.size());
    if (pairIndex_.size() != pairs_.size())
        return "the kept triggers' pair index names " + std::to_string(pairIndex_.size()) +
               " pairs for " + std::to_string(pairs_.size());
    for (std::size_t i = 0; i < pairs_.size(); ++i) {
        const Pair& p = pairs_[i];
        const auto it = pairIndex_.find(KeyOf(*p.trigger, *p.partner));
        if (it == pairIndex_.end() || it->second != i)
            return "kept triggers' pair " + std::to_string(i) + " is not where its index says";
    }
    return "";
}

}  // namespace Platform
