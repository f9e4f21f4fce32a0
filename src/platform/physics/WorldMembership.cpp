// Membership of colliders and bodies in the Bullet world: shapes, bodies and
// compounds built from the components, and colliders attached to the nearest
// body above them (or left static).

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsWorldImpl.h"

namespace Platform {

namespace {

constexpr float kMinExtent = 1e-4f;

float MaxAbs(Vector3 v) {
    return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}

bool IsIdentity(const btTransform& t) {
    const btVector3& p = t.getOrigin();
    const btQuaternion q = t.getRotation();
    constexpr float eps = 1e-6f;
    return std::abs(p.x()) < eps && std::abs(p.y()) < eps && std::abs(p.z()) < eps &&
           std::abs(std::abs(q.w()) - 1) < eps;
}

std::unique_ptr<btCollisionShape> MakeShape(const Collider::ShapeDesc& d, Vector3 scale) {
    using Kind = Collider::ShapeKind;
    switch (d.kind) {
        case Kind::Box: {
            const Vector3 s = Vector3::Scale(d.size, scale);
            const btVector3 half(std::max(std::abs(s.x) * 0.5f, kMinExtent),
                                 std::max(std::abs(s.y) * 0.5f, kMinExtent),
                                 std::max(std::abs(s.z) * 0.5f, kMinExtent));
            auto box = std::make_unique<btBoxShape>(half);
            // Thin boxes keep a margin inside their extents.
            const float smallest = std::min({half.x(), half.y(), half.z()});
            if (smallest < box->getMargin())
                box->setMargin(smallest * 0.5f);
            return box;
        }
        case Kind::Sphere:
            return std::make_unique<btSphereShape>(
                std::max(std::abs(d.radius) * MaxAbs(scale), kMinExtent));
        case Kind::Capsule: {
            const int axis = std::clamp(d.direction, 0, 2);
            const float axisScale = std::abs(axis == 0 ? scale.x : axis == 1 ? scale.y : scale.z);
            const float sideScale = axis == 0   ? std::max(std::abs(scale.y), std::abs(scale.z))
                                    : axis == 1 ? std::max(std::abs(scale.x), std::abs(scale.z))
                                                : std::max(std::abs(scale.x), std::abs(scale.y));
            const float r = std::max(std::abs(d.radius) * sideScale, kMinExtent);
            const float cylinder = std::max(std::abs(d.height) * axisScale - 2 * r, 0.0f);
            if (axis == 0)
                return std::make_unique<btCapsuleShapeX>(r, cylinder);
            if (axis == 2)
                return std::make_unique<btCapsuleShapeZ>(r, cylinder);
            return std::make_unique<btCapsuleShape>(r, cylinder);
        }
    }
    return nullptr;
}

// Our drag divides the velocity by 1 + drag × dt each step; Bullet damps by
// v *= (1 - d)^dt, so d = 1 - (1 + drag × dt)^(-1/dt) gives the same step.
float DampingFor(float drag, float dt) {
    if (drag <= 0 || dt <= 0)
        return 0;
    return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

}  // namespace

// --- poses ---

btTransform WorldImpl::WorldPose(const Transform& t) const {
    return btTransform(ToBt(t.GetRotation()), ToBt(t.GetPosition()));
}

btTransform WorldImpl::LocalToBody(const ColliderState& s) const {
    const Transform& ct = s.component->GetTransform();
    const Vector3 center = s.component->DescribeShape().center;
    const Vector3 worldCenter = ct.TransformPoint(center);
    const btTransform shapeWorld(ToBt(ct.GetRotation()), ToBt(worldCenter));
    const btTransform& bodyWorld = s.body->body->getWorldTransform();
    return bodyWorld.inverse() * shapeWorld;
}

btTransform WorldImpl::StandalonePose(const ColliderState& s) const {
    const Transform& ct = s.component->GetTransform();
    const Vector3 center = s.component->DescribeShape().center;
    return btTransform(ToBt(ct.GetRotation()), ToBt(ct.TransformPoint(center)));
}

// --- slots ---

ColliderState& WorldImpl::AllocCollider(Collider& c) {
    std::uint32_t index;
    if (!freeColliders.empty()) {
        index = freeColliders.back();
        freeColliders.pop_back();
    } else {
        index = static_cast<std::uint32_t>(colliders.size());
        colliders.push_back(std::make_unique<ColliderState>());
        colliders.back()->index = index;
        colliders.back()->generation = 1;
    }
    ColliderState& s = *colliders[index];
    s.component = &c;
    s.world = this;
    s.trigger = c.GetIsTrigger();
    PhysicsAccess::State(c) = &s;
    return s;
}

void WorldImpl::FreeCollider(ColliderState& s) {
    PhysicsAccess::State(*s.component) = nullptr;
    s.component = nullptr;
    s.shape.reset();
    s.object.reset();
    s.body = nullptr;
    s.childIndex = -1;
    s.dirty = false;
    s.watch.Unwatch();
    // Its pairs end without events.
    while (!s.pairs.empty())
        pairs.Free(pairs.At(s.pairs.back().pair));
    ++s.generation;
    freeColliders.push_back(s.index);
}

BodyState* WorldImpl::FindBody(const Transform& from) const {
    for (const Transform* t = &from; t; t = t->GetParent()) {
        if (Rigidbody* r = t->GetGameObject().GetComponent<Rigidbody>()) {
            BodyState* b = PhysicsAccess::State(*r);
            if (b && !b->removing)
                return b;
        }
    }
    return nullptr;
}

void WorldImpl::BuildShape(ColliderState& s) {
    s.scale = s.component->GetTransform().GetLossyScale();
    s.shape = shapes.Share(MakeShape(s.component->DescribeShape(), s.scale));
}

// --- standalone objects (static and trigger colliders) ---

void WorldImpl::AddObject(ColliderState& s) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(s.shape.get());
    // The old object's manifolds left with it: its list is empty.
    s.record.kind = s.trigger ? ObjectRecord::Kind::Trigger : ObjectRecord::Kind::Static;
    s.record.body = s.body;
    s.record.collider = &s;
    s.record.layer = s.component->GetGameObject().GetLayer();
    o->setUserPointer(&s.record);
    SetFilterWord(*o, s.record);
    o->setFriction(settings.friction);
    o->setRestitution(settings.bounciness);
    int flags = o->getCollisionFlags();
    if (s.trigger)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (s.body) {
        // Follows its body: moved with it like a kinematic object, asleep while it sleeps.
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        o->forceActivationState(s.body->body->isActive() ? ACTIVE_TAG : ISLAND_SLEEPING);
        s.local = LocalToBody(s);
        s.stamp = ChainStamp(&s.component->GetTransform(), &s.body->component->GetTransform());
        o->setWorldTransform(s.body->body->getWorldTransform() * s.local);
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        // Static boxes are refreshed when they move, not every step.
        o->forceActivationState(ISLAND_SLEEPING);
        s.stamp = ChainStamp(&s.component->GetTransform());
        o->setWorldTransform(StandalonePose(s));
    }
    o->setCollisionFlags(flags);
    s.object = std::move(o);
    triggerQuery.NoteAdded(s);
    if (triggerQuery.Keeps(s)) {
        triggerQuery.Add(s);  // found by a query of its own, not in the broadphase
    } else {
        world.addCollisionObject(s.object.get(), btBroadphaseProxy::DefaultFilter,
                                 btBroadphaseProxy::AllFilter);
        triggerQuery.NoteEntered(*s.object);
    }
    if (!s.body)
        PlaceStaticLeaf(s);
    // A body given a trigger has changed; sleeping bodies a new static overlaps must see it.
    if (s.body) {
        Wake(*s.body);
    } else {
        WakeOverlapping(*s.object);
    }
}

void WorldImpl::RemoveObject(ColliderState& s) {
    if (!s.object)
        return;
    CopyPendingContacts();  // removal frees the object's manifolds
    statics.Unplace(s);
    if (triggerQuery.Holds(s)) {
        triggerQuery.Remove(s);
    } else {
        triggerQuery.NoteLeaving(*s.object);
        world.removeCollisionObject(s.object.get());
    }
    triggerQuery.NoteRemoved(s);
    s.object.reset();
}

void WorldImpl::MoveTrigger(ColliderState& s) {
    CopyPendingContacts();  // either way the trigger's manifolds are freed
    if (triggerQuery.Holds(s)) {
        triggerQuery.Remove(s);
        world.addCollisionObject(s.object.get(), btBroadphaseProxy::DefaultFilter,
                                 btBroadphaseProxy::AllFilter);
        triggerQuery.NoteEntered(*s.object);
    } else {
        const int id = s.object->getBroadphaseHandle()->m_uniqueId;
        triggerQuery.NoteLeaving(*s.object);
        world.removeCollisionObject(s.object.get());
        triggerQuery.Add(s, id);
    }
}

void WorldImpl::NoteLayer(ColliderState& s) {
    const int layer = s.component->GetGameObject().GetLayer();
    if (layer == s.countedLayer && s.trigger == s.countedTrigger)
        return;
    UncountLayer(s);
    bodyLayers.Count(layer, s.trigger);
    s.countedLayer = layer;
    s.countedTrigger = s.trigger;
}

void WorldImpl::UncountLayer(ColliderState& s) {
    if (s.countedLayer < 0)
        return;
    bodyLayers.Uncount(s.countedLayer, s.countedTrigger);
    s.countedLayer = -1;
}

void WorldImpl::NoteLayers(const BodyState& b) {
    for (ColliderState* s : b.solids) {
        if (s->onBodyObject)
            NoteLayer(*s);
    }
    for (ColliderState* s : b.triggers) {
        if (s->onBodyObject)
            NoteLayer(*s);
    }
}

// --- bodies ---

void WorldImpl::AddBodyToWorld(BodyState& b) {
    // The broadphase pairs the body as it enters: layer and kind must be set before.
    b.record.layer = b.component->GetGameObject().GetLayer();
    ApplyBodySettings(b);
    SetFilterWord(*b.body, b.record);
    world.addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter,
                       btBroadphaseProxy::AllFilter);
    triggerQuery.NoteEntered(*b.body);
    b.inWorld = true;
    Wake(b);
}

void WorldImpl::RemoveBodyFromWorld(BodyState& b) {
    if (!b.inWorld)
        return;
    CopyPendingContacts();  // removal frees the body's manifolds
    triggerQuery.NoteLeaving(*b.body);
    world.removeRigidBody(b.body.get());
    b.inWorld = false;
}

void WorldImpl::ApplyBodySettings(BodyState& b) {
    const Rigidbody& r = *b.component;
    btRigidBody& body = *b.body;
    b.dynamic = !r.GetIsKinematic();
    int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (!b.dynamic)
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    if (b.dynamic) {
        btVector3 inertia(0, 0, 0);
        body.getCollisionShape()->calculateLocalInertia(r.GetMass(), inertia);
        if (b.solids.empty())
            inertia = btVector3(1, 1, 1) * (0.1f * r.GetMass());
        body.setMassProps(r.GetMass(), inertia);
    } else {
        body.setMassProps(0, btVector3(0, 0, 0));
    }
    const int c = r.GetConstraints();
    body.setLinearFactor(btVector3((c & RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
                                   (c & RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
                                   (c & RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f));
    body.setAngularFactor(btVector3((c & RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
                                    (c & RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
                                    (c & RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f));
    body.updateInertiaTensor();
    // A body that cannot turn needs no gyroscopic term: the same motion for less work.
    const bool turns =
        (c & RigidbodyConstraints::FreezeRotation) != RigidbodyConstraints::FreezeRotation;
    body.setFlags(turns ? body.getFlags() | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY
                        : body.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    b.turns = turns;
    body.setDamping(DampingFor(r.GetDrag(), stepTime), DampingFor(r.GetAngularDrag(), stepTime));
    if (r.GetUseGravity()) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(b.dynamic ? world.getGravity() : btVector3(0, 0, 0));
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    body.setFriction(settings.friction);
    body.setRestitution(settings.bounciness);
    // A changed body wakes; with no threshold, bodies never sleep.
    const float sleep = settings.sleepThreshold;
    body.setSleepingThresholds(sleep, sleep);
    body.forceActivationState(sleep > 0 ? ACTIVE_TAG : DISABLE_DEACTIVATION);
    body.setDeactivationTime(0);
    Wake(b);
}

// Rebuilds the body's shape from its solid colliders and puts it back in the world.
void WorldImpl::RebuildBody(BodyState& b) {
    const bool wasIn = b.inWorld;
    RemoveBodyFromWorld(b);
    b.offObject.clear();
    for (ColliderState* s : b.solids) {
        s->local = LocalToBody(*s);
        if (!s->onBodyObject)
            b.offObject.push_back(s);
    }
    for (ColliderState* s : b.triggers) {
        if (!s->onBodyObject)
            b.offObject.push_back(s);
    }
    // Only a body of one plain shape names its collider in its record (the events'
    // lookup from Bullet's object); others find theirs by the compound's child.
    b.record.collider = nullptr;
    if (b.solids.size() == 1 && IsIdentity(b.solids[0]->local)) {
        // One plain shape needs no compound: the common case, and the fastest.
        b.solids[0]->childIndex = -1;
        b.record.collider = b.solids[0];
        b.body->setCollisionShape(b.solids[0]->shape.get());
    } else {
        b.compound = std::make_unique<btCompoundShape>(b.solids.size() > 8);
        for (std::size_t i = 0; i < b.solids.size(); ++i) {
            b.solids[i]->childIndex = static_cast<int>(i);
            b.compound->addChildShape(b.solids[i]->local, b.solids[i]->shape.get());
        }
        b.body->setCollisionShape(b.compound.get());
    }
    if (wasIn) {
        AddBodyToWorld(b);
    } else if (!b.removing) {
        ApplyBodySettings(b);  // the new shape's mass properties
    }
}

// --- attachment ---

void WorldImpl::Attach(ColliderState& s, BodyState* body) {
    s.body = body;
    s.objects[0] = &s.component->GetGameObject();
    s.objects[1] = body && &body->component->GetGameObject() != s.objects[0]
                       ? &body->component->GetGameObject()
                       : nullptr;
    s.listeners[0] = s.listeners[1] = {};
    s.childIndex = -1;
    BuildShape(s);
    if (!body) {
        AddObject(s);
        statics.Join(s);
        s.watch.collider = &s;
        s.watch.Watch(s.component->GetTransform());
        return;
    }
    s.onBodyObject = &s.component->GetGameObject() == &body->component->GetGameObject();
    NoteLayer(s);
    s.stamp = ChainStamp(&s.component->GetTransform(), &body->component->GetTransform());
    // The body's own watch covers colliders on its object.
    if (!s.onBodyObject) {
        s.watch.collider = &s;
        s.watch.Watch(s.component->GetTransform());
    }
    if (s.trigger) {
        AddObject(s);
        body->triggers.push_back(&s);
        if (!s.onBodyObject)
            body->offObject.push_back(&s);
    } else {
        body->solids.push_back(&s);
        RebuildBody(*body);
    }
}

void WorldImpl::Detach(ColliderState& s) {
    // What rested on it or sat in it may now move.
    WakePartners(s);
    UncountLayer(s);
    s.watch.Unwatch();
    s.dirty = false;
    if (!s.body) {
        RemoveObject(s);
        statics.Leave(s);
        return;
    }
    BodyState& b = *s.body;
    if (s.trigger) {
        RemoveObject(s);
        std::erase(b.triggers, &s);
        std::erase(b.offObject, &s);
    } else {
        std::erase(b.solids, &s);
        // The body must not keep a pointer to the shape about to go.
        RebuildBody(b);
    }
    s.body = nullptr;
    s.shape.reset();
}

void WorldImpl::Reattach(ColliderState& s) {
    Detach(s);
    Attach(s, FindBody(s.component->GetTransform()));
}

// --- the service's membership calls ---

void PhysicsWorld::Add(Collider& collider) {
    if (PhysicsAccess::State(collider))
        return;
    WorldImpl& w = *impl_;
    ColliderState& s = w.AllocCollider(collider);
    w.Attach(s, w.FindBody(collider.GetTransform()));
}

void PhysicsWorld::Remove(Collider& collider) {
    ColliderState* s = PhysicsAccess::State(collider);
    if (!s)
        return;
    impl_->Detach(*s);
    impl_->FreeCollider(*s);
}

void PhysicsWorld::Rebuild(Collider& collider) {
    ColliderState* s = PhysicsAccess::State(collider);
    if (!s)
        return;
    WorldImpl& w = *impl_;
    BodyState* body = s->body;
    w.Detach(*s);
    s->trigger = collider.GetIsTrigger();
    w.Attach(*s, body);
}

void PhysicsWorld::Add(Rigidbody& rigidbody) {
    if (PhysicsAccess::State(rigidbody))
        return;
    WorldImpl& w = *impl_;
    auto state = std::make_unique<BodyState>();
    BodyState& b = *state;
    b.component = &rigidbody;
    b.transform = &rigidbody.GetTransform();
    b.world = &w;
    b.slot = w.bodies.size();
    b.id = w.nextBodyId++;
    btRigidBody::btRigidBodyConstructionInfo info(rigidbody.GetMass(), nullptr, &w.emptyShape);
    b.body = w.bodyPool.Make(info);
    b.body->setWorldTransform(w.WorldPose(rigidbody.GetTransform()));
    b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
    b.synced = b.body->getWorldTransform();
    b.body->setLinearVelocity(ToBt(PhysicsAccess::StoredVelocity(rigidbody)));
    b.body->setAngularVelocity(ToBt(PhysicsAccess::StoredAngularVelocity(rigidbody)));
    b.record.kind = ObjectRecord::Kind::Body;
    b.record.body = &b;
    b.body->setUserPointer(&b.record);
    b.stamp = ChainStamp(&rigidbody.GetTransform());
    b.watch.body = &b;
    b.watch.Watch(rigidbody.GetTransform());
    w.bodies.push_back(std::move(state));
    PhysicsAccess::State(rigidbody) = &b;
    // It enters Bullet's world at the next step (or query), once the colliders that
    // usually follow it are attached: one entry instead of one per collider.
    w.ApplyBodySettings(b);
    w.pendingBodies.push_back(&b);
    // Colliders already in the world below this body now move with it.
    std::vector<Collider*> below;
    rigidbody.GetGameObject().GetComponentsInChildren<Collider>(below);
    for (Collider* c : below) {
        ColliderState* s = PhysicsAccess::State(*c);
        if (s && s->body != &b && w.FindBody(c->GetTransform()) == &b)
            w.Reattach(*s);
    }
}

void PhysicsWorld::Remove(Rigidbody& rigidbody) {
    BodyState* bp = PhysicsAccess::State(rigidbody);
    if (!bp)
        return;
    WorldImpl& w = *impl_;
    BodyState& b = *bp;
    PhysicsAccess::StoredVelocity(rigidbody) = FromBt(b.body->getLinearVelocity());
    PhysicsAccess::StoredAngularVelocity(rigidbody) = FromBt(b.body->getAngularVelocity());
    w.UnlinkJointsOf(b);  // no constraint may outlive the body it holds
    b.removing = true;
    b.watch.Unwatch();
    w.RemoveBodyFromWorld(b);
    std::erase(w.pendingBodies, &b);
    // Its colliders go to the next body up, or become static.
    std::vector<ColliderState*> attached = b.solids;
    attached.insert(attached.end(), b.triggers.begin(), b.triggers.end());
    for (ColliderState* s : attached)
        w.Reattach(*s);
    PhysicsAccess::State(rigidbody) = nullptr;
    b.component = nullptr;
    // Swap-remove keeps the body list dense; slots are renumbered.
    const std::size_t slot = b.slot;
    const std::size_t last = w.bodies.size() - 1;
    if (slot != last) {
        std::swap(w.bodies[slot], w.bodies.back());
        w.bodies[slot]->slot = slot;
    }
    // The step's lists may still name it: it is freed a step later.
    w.retired.emplace_back(std::move(w.bodies.back()), w.steps);
    w.bodies.pop_back();
    w.MoveDirtyBit(last, slot);
}

void PhysicsWorld::Refresh(Rigidbody& rigidbody) {
    BodyState* b = PhysicsAccess::State(rigidbody);
    if (!b)
        return;
    // Kinematic and dynamic bodies meet different pairs: enter the world afresh.
    impl_->ReenterBody(*b);
}

void WorldImpl::ReenterBody(BodyState& b) {
    if (!b.inWorld) {
        ApplyBodySettings(b);
        return;
    }
    RemoveBodyFromWorld(b);
    AddBodyToWorld(b);
}

void WorldImpl::AddPendingBodies() {
    if (pendingBodies.empty())
        return;
    // They enter where they were created; a move since then is a move like any other
    // (a kinematic body gets its velocity from it).
    for (BodyState* b : pendingBodies)
        AddBodyToWorld(*b);
    pendingBodies.clear();
}

}  // namespace Platform
