// The pose exchange around each step: layer changes and code-driven moves in
// before it, the simulated poses out after it. Only what changed is visited:
// bodies and colliders that code or tweens moved (their watches mark them),
// and the bodies the last step moved.

#include <algorithm>
#include <bit>
#include <vector>

#include "platform/physics/PhysicsWorldImpl.h"

namespace Platform {

// --- before a step ---

void WorldImpl::SyncIn() {
    awake.Begin(steps);
    moved.clear();
    retired.erase(std::remove_if(retired.begin(), retired.end(),
                                 [this](const auto& r) { return r.second < steps - 1; }),
                  retired.end());
    AddPendingBodies();
    for (ColliderState* s : triggerQuery.Rebalance())
        MoveTrigger(*s);
    if (!joints.empty())
        LinkJoints();
    // In slot order: re-entries into Bullet's world happen in the same order on every run.
    dirty.TakeBodies([this](std::size_t slot) {
        if (slot < bodies.size())
            SyncBody(*bodies[slot]);
    });
    // Bodies the last step moved carry their triggers along.
    for (BodyState* b : awake.After(steps - 1)) {
        if (b->placedStep == steps || b->removing)
            continue;
        b->placedStep = steps;
        for (ColliderState* s : b->triggers)
            s->object->setWorldTransform(b->body->getWorldTransform() * s->local);
    }
    if (dirty.HasStatics()) {
        // In the order they joined the world, as a pass over all of them would go.
        std::vector<ColliderState*> list = dirty.TakeStatics();
        std::sort(list.begin(), list.end(), [](const ColliderState* a, const ColliderState* b) {
            return a->order < b->order;
        });
        for (ColliderState* s : list) {
            if (!s->dirty)
                continue;
            s->dirty = false;
            if (s->component && !s->body)
                SyncStatic(*s);
        }
    }
}

void WorldImpl::SyncBody(BodyState& b) {
    if (b.removing || !b.component)
        return;
    const Rigidbody& r = *b.component;
    const GameObject& o = r.GetGameObject();
    bool changed = false;
    if (o.GetLayer() != b.record.layer) {
        ReenterBody(b);
        changed = true;
    }
    btRigidBody& body = *b.body;
    const Transform& t = r.GetTransform();
    const std::uint64_t stamp = ChainStamp(&t);
    if (stamp != b.stamp) {
        // Moved by code or a tween (or carried by a parent): take the Transform's pose.
        b.stamp = stamp;
        changed = true;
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
        changed = true;
        moved.push_back(&b);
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
        changed = true;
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
    b.placedStep = steps;
    for (ColliderState* s : b.triggers)
        s->object->setWorldTransform(body.getWorldTransform() * s->local);
    if (changed) {
        KeepAwake(b);
        // A kinematic body moved by code drags what is joined to it.
        if (!b.dynamic && b.joined != 0)
            WakeJointPartners(b);
    }
}

void WorldImpl::SyncStatic(ColliderState& s) {
    const Transform& ct = s.component->GetTransform();
    const GameObject& o = s.component->GetGameObject();
    const std::uint64_t stamp = ChainStamp(&ct);
    if (stamp == s.stamp && o.GetLayer() == s.record.layer)
        return;
    s.stamp = stamp;
    if (FindBody(ct) || s.scale != ct.GetLossyScale() || o.GetLayer() != s.record.layer) {
        // Re-parented under a body, rescaled or re-layered: build it again.
        Reattach(s);
        return;
    }
    // What it touched may now hang in the air; what it moved into must meet it.
    WakePartners(s);
    s.object->setWorldTransform(StandalonePose(s));
    world.updateSingleAabb(s.object.get());
    PlaceStaticLeaf(s);
    WakeOverlapping(*s.object);
}

// --- after a step ---

void WorldImpl::WritePose(BodyState& b, Transform& t, bool root) {
    const bool movedByCode = b.hasMovePosition || b.hasMoveRotation;
    const bool turned = b.turns || b.hasMoveRotation;
    b.hasMovePosition = b.hasMoveRotation = false;
    b.wrote = false;
    if (!b.dynamic && !movedByCode)
        return;
    const btTransform& pose = b.body->getWorldTransform();
    // A root body writes only what changed; under a parent the world pose is written
    // whole, as the parent may have moved.
    b.watch.SetMuted(true);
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
    b.watch.SetMuted(false);
    b.synced = pose;
    // Nothing above a root body moves in a write-back: its stamp is final.
    if (root && b.wrote)
        b.stamp = ChainStamp(&t);
}

void WorldImpl::WriteBack() {
    writingBack = true;
    // Bodies under a parent go after those above them: a parent's write moves them too.
    nestedWrites.clear();
    auto write = [this](BodyState& b) {
        if (b.writtenStep == steps || b.removing)
            return;
        b.writtenStep = steps;
        Transform& t = *b.transform;
        if (!t.GetParent()) {
            WritePose(b, t, true);
            return;
        }
        int depth = 0;
        for (const Transform* p = t.GetParent(); p; p = p->GetParent())
            ++depth;
        nestedWrites.push_back({depth, &b});
    };
    for (BodyState* b : moved)
        write(*b);
    for (BodyState* b : awake.After(steps)) {
        if (b->dynamic)
            write(*b);
    }
    if (!nestedWrites.empty()) {
        // Shallower first: a body below another body's object (a ragdoll's limb under its
        // body) is written after that one, whose write carries it along.
        const auto shallower = [](const NestedWrite& x, const NestedWrite& y) {
            return x.depth < y.depth;
        };
        if (!std::is_sorted(nestedWrites.begin(), nestedWrites.end(), shallower))
            std::stable_sort(nestedWrites.begin(), nestedWrites.end(), shallower);
        for (const auto& [depth, b] : nestedWrites)
            WritePose(*b, *b->transform, false);
        // Stamps after every write: a parent's write moves its children too. A body that
        // wrote its own pose is not moved by code, whatever its parents' writes marked.
        for (const auto& [depth, b] : nestedWrites) {
            if (!b->wrote)
                continue;
            b->stamp = ChainStamp(b->transform);
            dirty.Unmark(b->slot);
        }
    }
    writingBack = false;
}

}  // namespace Platform
