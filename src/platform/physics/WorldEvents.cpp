// Trigger and contact events: found from Bullet's contact manifolds after each
// step, paired with the previous step's pairs, and delivered to components.

#include <algorithm>
#include <array>

#include "platform/physics/PhysicsWorldImpl.h"

namespace Platform {

namespace {

// A collider's velocity: its body's, or none for a static one.
Vector3 VelocityOf(const ColliderState* s) {
    return s->body ? FromBt(s->body->body->getLinearVelocity()) : Vector3{};
}

constexpr std::uint8_t Bit(EventType t) {
    return static_cast<std::uint8_t>(1u << static_cast<int>(t));
}

// MaskOf when the object must be looked at: its list may have changed.
[[gnu::noinline]] std::uint8_t RescanMask(ListenerCache& cache, const GameObject* o,
                                          std::uint64_t added) {
    const auto& components = o->GetComponents();
    const ObjectId last = components.back()->GetId();
    if (cache.object != o || cache.count != components.size() || !(cache.last == last)) {
        cache.object = o;
        cache.count = components.size();
        cache.last = last;
        cache.mask = ScanListeners(*o, cache.who);
    }
    cache.added = added;
    return cache.mask;
}

// The hooks an object's components may override; rescanned when its list changed.
// Asked several times for every event, so the common case (nothing added since the
// last look: the object stays unread) is kept inline.
inline std::uint8_t MaskOf(ListenerCache& cache, const GameObject* o) {
    if (!o)
        return 0;
    const std::uint64_t added = GameObject::GetComponentsAdded();
    if (cache.object == o && cache.added == added) [[likely]]
        return cache.mask;
    return RescanMask(cache, o, added);
}

// Whether anything on either side of a pair can hear an event of this type.
bool Heard(ColliderState& a, ColliderState& b, EventType type) {
    const std::uint8_t mask =
        MaskOf(a.listeners[0], a.objects[0]) | MaskOf(a.listeners[1], a.objects[1]) |
        MaskOf(b.listeners[0], b.objects[0]) | MaskOf(b.listeners[1], b.objects[1]);
    return mask & Bit(type);
}

// Puts a step's events of one kind in the order of their colliders' slots: the same
// order whichever way the pairs were found (Bullet's manifolds lie in an order that
// depends on every pair made and dropped before, a trigger's own query's among them).
// Each event's key packs its two slots and its place in the list into one word, so
// the sort moves words; lists are often in that order already.
void SortByColliders(std::vector<PhysicsEvent>& events) {
    constexpr int kSlotBits = 21, kPlaceBits = 64 - 2 * kSlotBits;
    if (events.size() < 2 || events.size() >> kPlaceBits)
        return;
    thread_local std::vector<std::uint64_t> keys;
    thread_local std::vector<PhysicsEvent> sorted;
    keys.clear();
    bool inOrder = true;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const std::uint64_t a = events[i].a->index, b = events[i].b->index;
        const std::uint64_t low = std::min(a, b), high = std::max(a, b);
        if (high >> kSlotBits)
            return;  // past two million colliders: left in the order found
        keys.push_back((low << (kSlotBits + kPlaceBits)) | (high << kPlaceBits) | i);
        inOrder = inOrder && (i == 0 || keys[i - 1] <= keys[i]);
    }
    if (inOrder)
        return;
    std::sort(keys.begin(), keys.end());
    sorted.clear();
    constexpr std::uint64_t kPlace = (std::uint64_t{1} << kPlaceBits) - 1;
    for (const std::uint64_t key : keys)
        sorted.push_back(events[key & kPlace]);
    events.swap(sorted);
}

bool Receives(const GameObject& o) {
    return !o.IsBeingDestroyed() && o.IsActiveInHierarchy();
}

}  // namespace

// The object's event hooks by type, and (in `who`) which of its first 64 components
// have any.
std::uint8_t ScanListeners(const GameObject& o, std::uint64_t& who) {
    std::uint8_t mask = 0;
    who = 0;
    const auto& components = o.GetComponents();
    for (std::size_t i = 1; i < components.size(); ++i) {
        const Component& c = *components[i];
        std::uint8_t own = 0;
        if (PhysicsAccess::ListensToTriggerExit(c))
            own |= Bit(EventType::TriggerExit);
        if (PhysicsAccess::ListensToTriggerEnter(c))
            own |= Bit(EventType::TriggerEnter);
        if (PhysicsAccess::ListensToCollisionEnter(c))
            own |= Bit(EventType::CollisionEnter);
        if (PhysicsAccess::ListensToCollisionStay(c))
            own |= Bit(EventType::CollisionStay);
        if (own && i < 64)
            who |= std::uint64_t{1} << i;
        mask |= own;
    }
    return mask;
}

ColliderState* WorldImpl::ColliderOf(const btCollisionObject* o, int childIndex) {
    const auto* r = static_cast<const ObjectRecord*>(o->getUserPointer());
    if (!r)
        return nullptr;
    if (r->collider)
        return r->collider;  // a static or trigger, or a body of one plain collider
    if (r->kind != ObjectRecord::Kind::Body)
        return nullptr;
    const BodyState& b = *r->body;
    if (b.solids.empty())
        return nullptr;
    if (b.solids.size() == 1 && b.solids[0]->childIndex < 0)
        return b.solids[0];
    if (childIndex < 0 || childIndex >= static_cast<int>(b.solids.size()))
        return b.solids[0];
    return b.solids[static_cast<std::size_t>(childIndex)];
}

// --- collecting ---

void WorldImpl::CollectEvents() {
    exits.clear();
    triggerEnters.clear();
    contacts.clear();
    contactPoints.clear();
    std::vector<PairRef>& seenNow = pairs.SeenIn(steps);
    seenNow.clear();
    // Frozen pairs of whatever woke are looked at again, as if they touched in the last step.
    for (BodyState* b : awake.GetWoken()) {
        for (const auto* list : {&b->solids, &b->triggers}) {
            for (const ColliderState* c : *list) {
                for (const PairLink& link : c->pairs) {
                    ContactPair& p = pairs.At(link.pair);
                    if (p.frozen)
                        pairs.Revive(p);
                }
            }
        }
    }
    FindLiveManifolds();
    auto visit = [&](const btPersistentManifold* m) {
        const int n = std::min(m->getNumContacts(), 4);
        if (n == 0)
            return;
        const btManifoldPoint& first = m->getContactPoint(0);
        ColliderState* a = ColliderOf(m->getBody0(), first.m_index0);
        ColliderState* b = ColliderOf(m->getBody1(), first.m_index1);
        if (!a || !b || a == b)
            return;
        const bool trigger = a->trigger || b->trigger;
        if (trigger) {
            // Triggers need a real overlap, not just shapes within the contact margin.
            bool overlap = false;
            for (int k = 0; k < n && !overlap; ++k)
                overlap = m->getContactPoint(k).getDistance() <= 0;
            if (!overlap)
                return;
        }
        // The pair this manifold was last step, if it still is: no search of the partners.
        PairRef& last = dispatcher.LastPairOf(*m);
        ContactPair* pair = pairs.Get(last);
        if (pair && !((pair->sides[0] == a && pair->sides[1] == b) ||
                      (pair->sides[0] == b && pair->sides[1] == a)))
            pair = nullptr;
        if (!pair)
            pair = pairs.Find(*a, *b);
        bool entered = true;
        if (pair) {
            if (pair->seen == steps)
                return;  // a second manifold of the same pair
            entered = pair->trigger != trigger;
            pair->trigger = trigger;
            pair->frozen = false;
        } else {
            pair = &pairs.Add(*a, *b, trigger);
        }
        pair->seen = steps;
        last = pairs.RefOf(*pair);
        seenNow.push_back(last);
        if (entered) {
            // Whatever a pair newly touches wakes, a trigger's volume as much as a body.
            for (ColliderState* side : {a, b}) {
                if (side->body && !side->body->body->isActive())
                    Wake(*side->body);
            }
        }
        PhysicsEvent e{
            .type = trigger ? EventType::TriggerEnter
                            : (entered ? EventType::CollisionEnter : EventType::CollisionStay),
            .a = a,
            .b = b,
            .genA = a->generation,
            .genB = b->generation};
        // An event nobody on either side can hear is not kept (the pair still is).
        if ((trigger && !entered) || !Heard(*a, *b, e.type))
            return;
        if (trigger) {
            triggerEnters.push_back(e);
            return;
        }
        e.manifold = m;
        e.contactCount = static_cast<std::uint32_t>(n);
        contacts.push_back(e);
    };
    if (scanAllManifolds) {
        // What is live before any pair is looked at: a body woken by a pair touches the
        // rest of its pairs from the next step, wherever Bullet keeps their manifolds.
        const int total = dispatcher.getNumManifolds();
        for (int i = 0; i < total; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            if (IsLive(*m))
                liveManifolds.push_back(m);
        }
    }
    for (const btPersistentManifold* m : liveManifolds)
        visit(m);
    // Pairs that touched in the last step (or woke) and do not now have ended, unless both
    // sides sleep: then they are frozen as they are. Triggers report the end.
    auto check = [this](const PairRef& ref) {
        ContactPair* found = pairs.Get(ref);
        if (!found || found->seen == steps || found->frozen)
            return;
        ContactPair& p = *found;
        ColliderState* a = p.sides[0];
        ColliderState* b = p.sides[1];
        if (SleepsNow(*a) && SleepsNow(*b)) {
            p.frozen = true;
            return;
        }
        const bool trigger = p.trigger;
        pairs.Free(p);
        if (!trigger)
            return;
        // Told first to the side with few partners, as when the pair was kept there.
        const bool aBody = !a->trigger && a->body, bBody = !b->trigger && b->body;
        ColliderState* first = aBody != bBody ? (aBody ? a : b) : (a->index > b->index ? a : b);
        ColliderState* second = first == a ? b : a;
        if (Heard(*first, *second, EventType::TriggerExit)) {
            exits.push_back({.type = EventType::TriggerExit,
                             .a = first,
                             .b = second,
                             .genA = first->generation,
                             .genB = second->generation});
        }
    };
    for (const PairRef& ref : pairs.SeenIn(steps - 1))
        check(ref);
    for (const PairRef& ref : pairs.GetRevived())
        check(ref);
    pairs.ClearRevived();
    // A crowd of triggers may be found by their own query, whose pairs lie elsewhere in
    // Bullet's lists than the broadphase's would: events come in an order of their own.
    SortByColliders(exits);
    SortByColliders(triggerEnters);
    SortByColliders(contacts);
}

void WorldImpl::CopyContacts(PhysicsEvent& e) {
    if (e.contactOffset != kContactsNotCopied)
        return;
    e.contactOffset = static_cast<std::uint32_t>(contactPoints.size());
    // a's view, deepest first: sorted in place (an insertion sort of at most 4 points),
    // then appended in one go.
    std::array<ContactPoint, 4> sorted;
    const std::uint32_t n = std::min<std::uint32_t>(e.contactCount, 4);
    for (std::uint32_t k = 0; k < n; ++k) {
        const btManifoldPoint& pt = e.manifold->getContactPoint(static_cast<int>(k));
        const float separation = pt.getDistance();
        std::uint32_t j = k;
        for (; j > 0 && sorted[j - 1].separation > separation; --j)
            sorted[j] = sorted[j - 1];
        sorted[j] = {.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f),
                     .normal = FromBt(pt.m_normalWorldOnB),
                     .separation = separation,
                     .thisCollider = e.a->component,
                     .otherCollider = e.b->component};
    }
    contactPoints.insert(contactPoints.end(), sorted.begin(), sorted.begin() + n);
    e.manifold = nullptr;
}

void WorldImpl::CopyPendingContacts() {
    if (!delivering || contactsCopied)
        return;
    contactsCopied = true;
    for (PhysicsEvent& e : contacts) {
        // Events whose sides have left the world are skipped anyway.
        if (e.a->generation == e.genA && e.b->generation == e.genB) {
            CopyContacts(e);
        } else {
            e.contactCount = 0;
        }
    }
}

void WorldImpl::DeliverEvents() {
    delivering = true;
    contactsCopied = false;
    // Spans handed to handlers point into this buffer: it must not move while they run.
    contactPoints.reserve(4 * contacts.size());
    auto live = [](const ColliderState* s, std::uint32_t gen) {
        return s->generation == gen && s->component;
    };
    auto listens = [](const Component& c, EventType type) {
        switch (type) {
            case EventType::TriggerExit:
                return PhysicsAccess::ListensToTriggerExit(c);
            case EventType::TriggerEnter:
                return PhysicsAccess::ListensToTriggerEnter(c);
            case EventType::CollisionEnter:
                return PhysicsAccess::ListensToCollisionEnter(c);
            case EventType::CollisionStay:
                return PhysicsAccess::ListensToCollisionStay(c);
        }
        return false;
    };
    // b's view of an event's points, made when b asks for them (once per delivery, not per
    // event: a handler's span is only read during its call).
    std::array<ContactPoint, 4> flipped;
    // An event's points as one side sees them, copied from the manifold when first asked.
    struct Points final : Collision::Source {
        WorldImpl* world = nullptr;
        PhysicsEvent* event = nullptr;
        std::array<ContactPoint, 4>* flipped = nullptr;
        bool sideA = true;
        [[nodiscard]] std::span<const ContactPoint> Contacts() const override {
            world->CopyContacts(*event);
            const ContactPoint* points = world->contactPoints.data() + event->contactOffset;
            if (!sideA) {
                for (std::uint32_t k = 0; k < event->contactCount; ++k) {
                    (*flipped)[k] = points[k];
                    (*flipped)[k].normal = -points[k].normal;
                    std::swap((*flipped)[k].thisCollider, (*flipped)[k].otherCollider);
                }
                points = flipped->data();
            }
            return {points, event->contactCount};
        }
    };
    // Each side: the collider's object, then its body's object when that is another one.
    auto deliver = [&](PhysicsEvent& e, bool sideA) {
        ColliderState* self = sideA ? e.a : e.b;
        ColliderState* other = sideA ? e.b : e.a;
        const std::uint32_t selfGen = sideA ? e.genA : e.genB;
        const std::uint32_t otherGen = sideA ? e.genB : e.genA;
        if (!live(self, selfGen))
            return;
        // Most sides hear nothing (the ground under every body): they are left at once.
        const std::uint8_t bit = Bit(e.type);
        if (!(MaskOf(self->listeners[0], self->objects[0]) & bit) &&
            !(MaskOf(self->listeners[1], self->objects[1]) & bit))
            return;
        if (!live(other, otherGen))
            return;
        Collision collision;
        Points points;
        bool prepared = false;
        for (int t = 0; t < 2; ++t) {
            GameObject* target = self->objects[t];
            if (!target || !(MaskOf(self->listeners[t], target) & Bit(e.type)))
                continue;
            // Components that had no event hook when the list was last looked at never get
            // one: they are passed over unread while the list is that one (a component a
            // handler adds lies past it and is read).
            const ListenerCache& looked = self->listeners[t];
            const std::size_t known =
                looked.object == target && looked.count == target->GetComponents().size()
                    ? std::min<std::size_t>(looked.count, 64)
                    : 0;
            const std::uint64_t who = looked.who;
            for (std::size_t i = 1; i < target->GetComponents().size(); ++i) {
                if (i < known && !((who >> i) & 1))
                    continue;
                Component& c = *target->GetComponents()[i];
                if (!listens(c, e.type))
                    continue;
                // Made by a handler of this step: its Start comes before its first event.
                if (PhysicsAccess::AwaitsStart(c)) {
                    CopyPendingContacts();  // a Start may change the world like a handler
                    Runtime::Current().RunPendingStarts();
                }
                // A handler may have switched off this object or either collider.
                if (!Receives(*target) || !live(self, selfGen) || !live(other, otherGen))
                    return;
                Collider& otherCollider = *other->component;
                switch (e.type) {
                    case EventType::TriggerExit:
                        c.OnTriggerExit(otherCollider);
                        continue;
                    case EventType::TriggerEnter:
                        c.OnTriggerEnter(otherCollider);
                        continue;
                    default:
                        break;
                }
                if (!prepared) {
                    prepared = true;
                    collision.collider = &otherCollider;
                    collision.gameObject = &otherCollider.GetGameObject();
                    collision.rigidbody = other->body ? other->body->component : nullptr;
                    collision.relativeVelocity = VelocityOf(other) - VelocityOf(self);
                    points.world = this;
                    points.event = &e;
                    points.flipped = &flipped;
                    points.sideA = sideA;
                    collision.source = &points;
                }
                if (e.type == EventType::CollisionEnter) {
                    c.OnCollisionEnter(collision);
                } else {
                    c.OnCollisionStay(collision);
                }
            }
        }
    };
    for (auto* list : {&exits, &triggerEnters, &contacts}) {
        for (PhysicsEvent& e : *list) {
            deliver(e, true);
            deliver(e, false);
        }
    }
    delivering = false;
}

}  // namespace Platform
