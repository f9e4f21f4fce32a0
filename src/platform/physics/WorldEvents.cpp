// Trigger and contact events: found from Bullet's contact manifolds after each
// step, paired with the previous step's pairs, and delivered to components.

#include <algorithm>

#include "platform/physics/PhysicsWorld_local.h"

namespace Platform {

namespace {

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    return a < b ? (static_cast<std::uint64_t>(a) << 32) | b
                 : (static_cast<std::uint64_t>(b) << 32) | a;
}

bool Receives(const GameObject& o) {
    return !o.IsBeingDestroyed() && o.IsActiveInHierarchy();
}

// Calls `hook` on every component of `o` (the Transform never listens) while the
// object stays live; handlers may add components or deactivate the object.
template <class Hook>
void DeliverTo(GameObject& o, const Hook& hook) {
    for (std::size_t i = 1; i < o.GetComponents().size(); ++i) {
        if (!Receives(o))
            return;
        hook(*o.GetComponents()[i]);
    }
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
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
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
        auto [it, isNew] = pairs.try_emplace(PairKey(a->index, b->index));
        PairState& p = it->second;
        if (!isNew &&
            (colliders[p.a]->generation != p.genA || colliders[p.b]->generation != p.genB)) {
            isNew = true;  // a slot reused since: a different pair
        }
        if (!isNew && p.lastStep == steps)
            continue;  // a second manifold of the same pair
        const bool entered = isNew || p.lastStep != steps - 1 || p.trigger != trigger;
        p = {.a = a->index,
             .b = b->index,
             .genA = a->generation,
             .genB = b->generation,
             .lastStep = steps,
             .trigger = trigger};
        PhysicsEvent e{
            .type = trigger ? EventType::TriggerEnter
                            : (entered ? EventType::CollisionEnter : EventType::CollisionStay),
            .a = a,
            .b = b,
            .genA = a->generation,
            .genB = b->generation};
        if (trigger) {
            if (entered)
                triggerEnters.push_back(e);
            continue;
        }
        const auto* ra = static_cast<const btRigidBody*>(btRigidBody::upcast(m->getBody0()));
        const auto* rb = static_cast<const btRigidBody*>(btRigidBody::upcast(m->getBody1()));
        e.velocityA = ra ? FromBt(ra->getLinearVelocity()) : Vector3{};
        e.velocityB = rb ? FromBt(rb->getLinearVelocity()) : Vector3{};
        e.contactOffset = static_cast<std::uint32_t>(contactPoints.size());
        e.contactCount = static_cast<std::uint32_t>(n);
        // a's view, deepest first, then b's view of the same points.
        const std::size_t start = contactPoints.size();
        for (int k = 0; k < n; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            contactPoints.push_back(
                {.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f),
                 .normal = FromBt(pt.m_normalWorldOnB),
                 .separation = pt.getDistance(),
                 .thisCollider = a->component,
                 .otherCollider = b->component});
        }
        std::sort(contactPoints.begin() + static_cast<std::ptrdiff_t>(start), contactPoints.end(),
                  [](const ContactPoint& x, const ContactPoint& y) {
                      return x.separation < y.separation;
                  });
        for (int k = 0; k < n; ++k) {
            ContactPoint q = contactPoints[start + static_cast<std::size_t>(k)];
            q.normal = -q.normal;
            std::swap(q.thisCollider, q.otherCollider);
            contactPoints.push_back(q);
        }
        contacts.push_back(e);
    }
    // Pairs not seen in this step have ended; triggers report it while both sides are
    // still in the world.
    for (auto it = pairs.begin(); it != pairs.end();) {
        const PairState& p = it->second;
        if (p.lastStep == steps) {
            ++it;
            continue;
        }
        ColliderState* a = colliders[p.a].get();
        ColliderState* b = colliders[p.b].get();
        if (p.trigger && a->generation == p.genA && b->generation == p.genB) {
            exits.push_back(
                {.type = EventType::TriggerExit, .a = a, .b = b, .genA = p.genA, .genB = p.genB});
        }
        it = pairs.erase(it);
    }
}

void WorldImpl::DeliverEvents() {
    delivering = true;
    auto live = [](const ColliderState* s, std::uint32_t gen) {
        return s->generation == gen && s->component;
    };
    // Each side: the collider's object, then its body's object when that is another one.
    auto deliver = [&](const PhysicsEvent& e, ColliderState* self, std::uint32_t selfGen,
                       ColliderState* other, std::uint32_t otherGen, bool sideA) {
        if (!live(self, selfGen) || !live(other, otherGen))
            return;
        Collider& otherCollider = *other->component;
        GameObject* targets[2] = {&self->component->GetGameObject(),
                                  self->body ? &self->body->component->GetGameObject() : nullptr};
        if (targets[1] == targets[0])
            targets[1] = nullptr;
        Collision collision;
        if (e.type == EventType::CollisionEnter || e.type == EventType::CollisionStay) {
            collision.collider = &otherCollider;
            collision.gameObject = &otherCollider.GetGameObject();
            collision.rigidbody = other->body ? other->body->component : nullptr;
            collision.relativeVelocity =
                sideA ? e.velocityB - e.velocityA : e.velocityA - e.velocityB;
            collision.contacts = std::span<const ContactPoint>(
                contactPoints.data() + e.contactOffset + (sideA ? 0 : e.contactCount),
                e.contactCount);
        }
        for (GameObject* target : targets) {
            if (!target || !Receives(*target))
                continue;
            // The other side may have left the world in an earlier handler.
            if (!live(self, selfGen) || !live(other, otherGen))
                return;
            switch (e.type) {
                case EventType::TriggerExit:
                    DeliverTo(*target, [&](Component& c) { c.OnTriggerExit(otherCollider); });
                    break;
                case EventType::TriggerEnter:
                    DeliverTo(*target, [&](Component& c) { c.OnTriggerEnter(otherCollider); });
                    break;
                case EventType::CollisionEnter:
                    DeliverTo(*target, [&](Component& c) { c.OnCollisionEnter(collision); });
                    break;
                case EventType::CollisionStay:
                    DeliverTo(*target, [&](Component& c) { c.OnCollisionStay(collision); });
                    break;
            }
        }
    };
    for (const auto* list : {&exits, &triggerEnters, &contacts}) {
        for (const PhysicsEvent& e : *list) {
            deliver(e, e.a, e.genA, e.b, e.genB, true);
            deliver(e, e.b, e.genB, e.a, e.genA, false);
        }
    }
    delivering = false;
}

}  // namespace Platform
