// The pose exchange around each step: layer changes and code-driven moves in
// before it, the simulated poses out after it.

#include <algorithm>
#include <vector>

#include "platform/physics/PhysicsWorld_local.h"

namespace Platform {

// --- around a step ---

void WorldImpl::SyncIn() {
    AddPendingBodies();
    if (!joints.empty())
        LinkJoints();
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        BodyState& b = *bodies[i];
        const Rigidbody& r = *b.component;
        const GameObject& o = r.GetGameObject();
        if (o.GetLayer() != b.record.layer)
            ReenterBody(b);
        btRigidBody& body = *b.body;
        const Transform& t = r.GetTransform();
        const std::uint64_t stamp = ChainStamp(&t);
        if (stamp != b.stamp) {
            // Moved by code or a tween (or carried by a parent): take the Transform's pose.
            b.stamp = stamp;
            const btTransform pose = WorldPose(t);
            body.setWorldTransform(pose);
            if (b.dynamic)
                body.setInterpolationWorldTransform(pose);
            b.synced = pose;
            // A rescaled body rescales its colliders.
            std::vector<Collider*> rescaled;
            for (ColliderState* s : b.solids) {
                if (s->scale != s->component->GetTransform().GetLossyScale())
                    rescaled.push_back(s->component);
            }
            for (ColliderState* s : b.triggers) {
                if (s->scale != s->component->GetTransform().GetLossyScale())
                    rescaled.push_back(s->component);
            }
            for (Collider* c : rescaled)
                owner->Rebuild(*c);
        }
        if (b.hasMovePosition || b.hasMoveRotation) {
            btTransform pose = body.getWorldTransform();
            if (b.hasMovePosition)
                pose.setOrigin(b.movePosition);
            if (b.hasMoveRotation)
                pose.setRotation(b.moveRotation);
            body.setWorldTransform(pose);
            if (b.dynamic)
                body.setInterpolationWorldTransform(pose);
        }
        // Colliders on child objects: their place on the body, or their body, may have changed.
        for (std::size_t k = 0; k < b.offObject.size(); ++k) {
            ColliderState& s = *b.offObject[k];
            const Transform& ct = s.component->GetTransform();
            const std::uint64_t local = ChainStamp(&ct, &t);
            if (local == s.stamp)
                continue;
            s.stamp = local;
            if (FindBody(ct) != &b) {
                Reattach(s);
                --k;  // the list changed under us
                continue;
            }
            if (s.scale != ct.GetLossyScale()) {
                owner->Rebuild(*s.component);
                --k;
                continue;
            }
            s.local = LocalToBody(s);
            if (!s.trigger) {
                if (s.childIndex >= 0) {
                    b.compound->updateChildTransform(s.childIndex, s.local);
                } else {
                    RebuildBody(b);
                }
            }
        }
        for (ColliderState* s : b.triggers)
            s->object->setWorldTransform(body.getWorldTransform() * s->local);
    }
    for (std::size_t i = 0; i < statics.size(); ++i) {
        ColliderState& s = *statics[i];
        const Transform& ct = s.component->GetTransform();
        const GameObject& o = s.component->GetGameObject();
        const std::uint64_t stamp = ChainStamp(&ct);
        if (stamp == s.stamp && o.GetLayer() == s.record.layer)
            continue;
        s.stamp = stamp;
        if (FindBody(ct) || s.scale != ct.GetLossyScale() || o.GetLayer() != s.record.layer) {
            // Re-parented under a body, rescaled or re-layered: build it again.
            Reattach(s);
            --i;
            continue;
        }
        s.object->setWorldTransform(StandalonePose(s));
        world.updateSingleAabb(s.object.get());
    }
}

void WorldImpl::WriteBack() {
    // A root body writes only what changed; under a parent the world pose is written
    // whole, as the parent may have moved.
    auto write = [](BodyState& b, bool root, bool turned) {
        const btTransform& pose = b.body->getWorldTransform();
        Transform& t = b.component->GetTransform();
        if (!root || pose.getOrigin() != b.synced.getOrigin()) {
            t.SetPosition(FromBt(pose.getOrigin()));
            b.wrote = true;
        }
        // A body with frozen rotation keeps the rotation its Transform gives it; its basis in
        // Bullet only gathers rounding from the integration.
        if (turned && (!root || !(pose.getBasis() == b.synced.getBasis()))) {
            t.SetRotation(FromBt(pose.getRotation()));
            b.wrote = true;
        }
        b.synced = pose;
    };
    nestedWrites.clear();
    for (const auto& bp : bodies) {
        BodyState& b = *bp;
        const bool moved = b.hasMovePosition || b.hasMoveRotation;
        const bool turned = b.turns || b.hasMoveRotation;
        b.hasMovePosition = b.hasMoveRotation = false;
        b.wrote = false;
        if (!b.dynamic && !moved)
            continue;
        const Transform* parent = b.component->GetTransform().GetParent();
        if (!parent) {
            write(b, true, turned);
            continue;
        }
        int depth = 1;
        for (; parent->GetParent(); parent = parent->GetParent())
            ++depth;
        nestedWrites.push_back({depth, &b, turned});
    }
    // Shallower first: a body below another body's object (a ragdoll's limb under its
    // body) is written after that one, whose write carries it along.
    const auto shallower = [](const NestedWrite& x, const NestedWrite& y) {
        return x.depth < y.depth;
    };
    if (!std::is_sorted(nestedWrites.begin(), nestedWrites.end(), shallower))
        std::stable_sort(nestedWrites.begin(), nestedWrites.end(), shallower);
    for (const NestedWrite& n : nestedWrites)
        write(*n.body, false, n.turned);
    // Stamps after every write: a parent's write moves its children too.
    for (const auto& bp : bodies) {
        if (bp->wrote)
            bp->stamp = ChainStamp(&bp->component->GetTransform());
    }
}

}  // namespace Platform
