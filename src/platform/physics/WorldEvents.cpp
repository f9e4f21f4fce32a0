// Trigger and contact events: found from Bullet's contact manifolds after each
// step, paired with the previous step's pairs, and delivered to components.

#include <algorithm>
#include <array>

#include "platform/physics/PhysicsWorld_local.h"

namespace Platform {

namespace {

// A collider's velocity: its body's, or none for a static one.
Vector3 VelocityOf(const ColliderState* s) {
    return s->body ? FromBt(s->body->body->getLinearVelocity()) : Vector3{};
}

constexpr std::uint8_t Bit(EventType t) {
    return static_cast<std::uint8_t>(1u << static_cast<int>(t));
}

std::uint8_t ScanListeners(const GameObject& o) {
    std::uint8_t mask = 0;
    const auto& components = o.GetComponents();
    for (std::size_t i = 1; i < components.size(); ++i) {
        const Component& c = *components[i];
        if (PhysicsAccess::ListensToTriggerExit(c))
            mask |= Bit(EventType::TriggerExit);
        if (PhysicsAccess::ListensToTriggerEnter(c))
            mask |= Bit(EventType::TriggerEnter);
        if (PhysicsAccess::ListensToCollisionEnter(c))
            mask |= Bit(EventType::CollisionEnter);
        if (PhysicsAccess::ListensToCollisionStay(c))
            mask |= Bit(EventType::CollisionStay);
    }
    return mask;
}

// The hooks an object's components may override; rescanned when its list changed.
std::uint8_t MaskOf(ListenerCache& cache, const GameObject* o) {
    if (!o)
        return 0;
    const auto& components = o->GetComponents();
    const ObjectId last = components.back()->GetId();
    if (cache.object != o || cache.count != components.size() || !(cache.last == last)) {
        cache = {o, components.size(), last, ScanListeners(*o)};
    }
    return cache.mask;
}

// Whether anything on either side of a pair can hear an event of this type.
bool Heard(ColliderState& a, ColliderState& b, EventType type) {
    const std::uint8_t mask =
        MaskOf(a.listeners[0], a.objects[0]) | MaskOf(a.listeners[1], a.objects[1]) |
        MaskOf(b.listeners[0], b.objects[0]) | MaskOf(b.listeners[1], b.objects[1]);
    return mask & Bit(type);
}

bool Receives(const GameObject& o) {
    return !o.IsBeingDestroyed() && o.IsActiveInHierarchy();
}

}  // namespace

ColliderState* WorldImpl::ColliderOf(const btCollisionObject* o, int childIndex) {
    const auto* r = static_cast<const ObjectRecord*>(o->getUserPointer());
    if (!r)
        return nullptr;
    if (r->kind != ObjectRecord::Kind::Body)
        return r->collider;
    const BodyState& b = *r->body;
    if (b.solids.empty())
        return nullptr;
    if (b.solids.size() == 1 && b.solids[0]->childIndex < 0)
        return b.solids[0];
    if (childIndex < 0 || childIndex >= static_cast<int>(b.solids.size()))
        return b.solids[0];
    return b.solids[static_cast<std::size_t>(childIndex)];
}

void WorldImpl::CollectEvents() {
    exits.clear();
    triggerEnters.clear();
    contacts.clear();
    contactPoints.clear();
    keepers[steps & 1].clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int n = std::min(m->getNumContacts(), 4);
        if (n == 0)
            continue;
        const btManifoldPoint& first = m->getContactPoint(0);
        ColliderState* a = ColliderOf(m->getBody0(), first.m_index0);
        ColliderState* b = ColliderOf(m->getBody1(), first.m_index1);
        if (!a || !b || a == b)
            continue;
        const bool trigger = a->trigger || b->trigger;
        if (trigger) {
            // Triggers need a real overlap, not just shapes within the contact margin.
            bool overlap = false;
            for (int k = 0; k < n && !overlap; ++k)
                overlap = m->getContactPoint(k).getDistance() <= 0;
            if (!overlap)
                continue;
        }
        // The side with few partners keeps the pair: a body's solid collider rather than
        // the ground or a trigger volume that touches everything, else the later collider.
        const bool aBody = !a->trigger && a->body, bBody = !b->trigger && b->body;
        ColliderState* keeper = aBody != bBody ? (aBody ? a : b) : (a->index > b->index ? a : b);
        ColliderState* other = keeper == a ? b : a;
        PartnerList& now = keeper->partners[steps & 1];
        if (now.step != steps) {
            now.Reset(steps);
            keepers[steps & 1].emplace_back(keeper, keeper->generation);
        } else if (now.Find(other->index)) {
            continue;  // a second manifold of the same pair
        }
        const PartnerList& last = keeper->partners[(steps - 1) & 1];
        const Partner* before = last.step == steps - 1 ? last.Find(other->index) : nullptr;
        // A freed and reused slot makes a different pair.
        const bool entered =
            !before || before->generation != other->generation || before->trigger != trigger;
        now.Add({.slot = other->index, .generation = other->generation, .trigger = trigger});
        PhysicsEvent e{
            .type = trigger ? EventType::TriggerEnter
                            : (entered ? EventType::CollisionEnter : EventType::CollisionStay),
            .a = a,
            .b = b,
            .genA = a->generation,
            .genB = b->generation};
        // An event nobody on either side can hear is not kept (the pair still is).
        if ((trigger && !entered) || !Heard(*a, *b, e.type))
            continue;
        if (trigger) {
            triggerEnters.push_back(e);
            continue;
        }
        e.manifold = m;
        e.contactCount = static_cast<std::uint32_t>(n);
        contacts.push_back(e);
    }
    // Last step's pairs not touching now have ended; triggers report it while both
    // sides are still in the world.
    for (const auto& [keeper, generation] : keepers[(steps - 1) & 1]) {
        if (keeper->generation != generation)
            continue;
        const PartnerList& last = keeper->partners[(steps - 1) & 1];
        const PartnerList& now = keeper->partners[steps & 1];
        for (std::size_t i = 0; i < last.Size(); ++i) {
            const Partner& p = last[i];
            if (!p.trigger || (now.step == steps && now.Find(p.slot)))
                continue;
            ColliderState* other = colliders[p.slot].get();
            if (other->generation != p.generation ||
                !Heard(*keeper, *other, EventType::TriggerExit))
                continue;
            exits.push_back({.type = EventType::TriggerExit,
                             .a = keeper,
                             .b = other,
                             .genA = generation,
                             .genB = p.generation});
        }
    }
}

void WorldImpl::CopyContacts(PhysicsEvent& e) {
    if (e.contactOffset != kContactsNotCopied)
        return;
    e.contactOffset = static_cast<std::uint32_t>(contactPoints.size());
    // a's view, deepest first (an insertion sort: at most 4 points).
    const std::size_t start = contactPoints.size();
    for (std::uint32_t k = 0; k < e.contactCount; ++k) {
        const btManifoldPoint& pt = e.manifold->getContactPoint(static_cast<int>(k));
        const ContactPoint c{
            .point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f),
            .normal = FromBt(pt.m_normalWorldOnB),
            .separation = pt.getDistance(),
            .thisCollider = e.a->component,
            .otherCollider = e.b->component};
        contactPoints.push_back(c);
        std::size_t j = contactPoints.size() - 1;
        for (; j > start && contactPoints[j - 1].separation > c.separation; --j) {
            contactPoints[j] = contactPoints[j - 1];
        }
        contactPoints[j] = c;
    }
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
    // Each side: the collider's object, then its body's object when that is another one.
    auto deliver = [&](PhysicsEvent& e, bool sideA) {
        ColliderState* self = sideA ? e.a : e.b;
        ColliderState* other = sideA ? e.b : e.a;
        const std::uint32_t selfGen = sideA ? e.genA : e.genB;
        const std::uint32_t otherGen = sideA ? e.genB : e.genA;
        if (!live(self, selfGen) || !live(other, otherGen))
            return;
        Collision collision;
        std::array<ContactPoint, 4> flipped;
        bool prepared = false;
        for (int t = 0; t < 2; ++t) {
            GameObject* target = self->objects[t];
            if (!target || !(MaskOf(self->listeners[t], target) & Bit(e.type)))
                continue;
            // The hooks run below may end as defaults: look again next time.
            self->listeners[t].object = nullptr;
            for (std::size_t i = 1; i < target->GetComponents().size(); ++i) {
                Component& c = *target->GetComponents()[i];
                if (!listens(c, e.type))
                    continue;
                // Made by a handler of this step: its Start comes before its first event.
                if (PhysicsAccess::AwaitsStart(c)) {
                    CopyPendingContacts();  // a Start may change the world like a handler
                    target->GetRuntime().RunPendingStarts();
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
                    CopyContacts(e);
                    const ContactPoint* points = contactPoints.data() + e.contactOffset;
                    if (!sideA) {
                        // b's view of the same points.
                        for (std::uint32_t k = 0; k < e.contactCount; ++k) {
                            flipped[k] = points[k];
                            flipped[k].normal = -points[k].normal;
                            std::swap(flipped[k].thisCollider, flipped[k].otherCollider);
                        }
                        points = flipped.data();
                    }
                    collision.contacts = std::span<const ContactPoint>(points, e.contactCount);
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
