#include "platform/physics/Physics.h"

#include <algorithm>

#include "platform/physics/PhysicsWorld_local.h"

namespace Platform {

namespace {

// Rays longer than this are cut: Bullet works in floats.
constexpr float kMaxRayLength = 1e5f;

bool WantTriggers(const WorldImpl& w, QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && w.settings.queriesHitTriggers);
}

bool Accepts(const ColliderState* c, LayerMask mask, bool triggers) {
    return c && c->component && (triggers || !c->trigger) &&
           mask.Contains(c->component->GetGameObject().GetLayer());
}

// Whether a query may hit the object, as far as the broadphase can tell: before any
// shape test. An object of one collider on a layer the mask leaves out (the ground
// check's sphere meeting every mob's detection volume) costs no narrowphase.
bool ObjectMayHit(const btBroadphaseProxy* proxy, LayerMask mask, bool triggers) {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const auto* r = static_cast<const ObjectRecord*>(o->getUserPointer());
    if (!r || (!triggers && r->kind == ObjectRecord::Kind::Trigger))
        return false;
    const ColliderState* only = r->collider;
    if (!only && r->body && r->body->solids.size() == 1)
        only = r->body->solids[0];  // a body of one collider
    return !only || !only->component || mask.Contains(only->component->GetGameObject().GetLayer());
}

int ChildIndex(const btCollisionWorld::LocalRayResult& r) {
    return r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
}

struct ClosestHit final : btCollisionWorld::ClosestRayResultCallback {
    ClosestHit(const btVector3& from, const btVector3& to, LayerMask m, bool t)
        : ClosestRayResultCallback(from, to), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectMayHit(proxy, mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        ColliderState* c = WorldImpl::ColliderOf(r.m_collisionObject, ChildIndex(r));
        if (!Accepts(c, mask, triggers))
            return m_closestHitFraction;
        collider = c;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
    LayerMask mask;
    bool triggers;
    ColliderState* collider = nullptr;
};

struct AllHits final : btCollisionWorld::RayResultCallback {
    AllHits(const btVector3& f, const btVector3& t, LayerMask m, bool tr)
        : from(f), to(t), mask(m), triggers(tr) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ObjectMayHit(proxy, mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        ColliderState* c = WorldImpl::ColliderOf(r.m_collisionObject, ChildIndex(r));
        if (!Accepts(c, mask, triggers))
            return m_closestHitFraction;
        const btVector3 normal =
            normalInWorld
                ? r.m_hitNormalLocal
                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hits.push_back({r.m_hitFraction, c, normal});
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;
    }
    struct Hit {
        float fraction;
        ColliderState* collider;
        btVector3 normal;
    };
    btVector3 from, to;
    LayerMask mask;
    bool triggers;
    std::vector<Hit> hits;
};

struct SphereOverlap final : btCollisionWorld::ContactResultCallback {
    SphereOverlap(const btCollisionObject& q, LayerMask m, bool t, bool f)
        : query(&q), mask(m), triggers(t), firstOnly(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return !(firstOnly && !found.empty()) && ObjectMayHit(proxy, mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                             int index0, const btCollisionObjectWrapper* w1, int,
                             int index1) override {
        if (cp.getDistance() > 0)
            return 0;
        const bool queryIsFirst = w0->getCollisionObject() == query;
        const btCollisionObject* other =
            queryIsFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        ColliderState* c = WorldImpl::ColliderOf(other, queryIsFirst ? index1 : index0);
        if (!Accepts(c, mask, triggers))
            return 0;
        if (std::find(found.begin(), found.end(), c) == found.end())
            found.push_back(c);
        return 0;
    }
    const btCollisionObject* query;
    LayerMask mask;
    bool triggers;
    bool firstOnly;
    std::vector<ColliderState*> found;
};

std::vector<ColliderState*> Overlap(Vector3 center, float radius, LayerMask mask,
                                    QueryTriggerInteraction q, bool firstOnly) {
    PhysicsWorld* pw = PhysicsWorld::Current();
    if (!pw || radius < 0)
        return {};
    WorldImpl& w = pw->GetImpl();
    w.AddPendingBodies();
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    SphereOverlap callback(probe, mask, WantTriggers(w, q), firstOnly);
    w.world.contactTest(&probe, callback);
    return std::move(callback.found);
}

}  // namespace

GameObject* RaycastHit::GetGameObject() const {
    return collider ? &collider->GetGameObject() : nullptr;
}
Transform* RaycastHit::GetTransform() const {
    return collider ? &collider->GetTransform() : nullptr;
}
Rigidbody* RaycastHit::GetRigidbody() const {
    return collider ? collider->GetAttachedRigidbody() : nullptr;
}

LayerMask Physics::DefaultRaycastLayers() {
    LayerMask m = LayerMask::Everything();
    const int ignore = LayerMask::NameToLayer("Ignore Raycast");
    if (ignore >= 0)
        m.value &= ~(1u << ignore);
    return m;
}

bool Physics::Raycast(const Ray& ray, float maxDistance, LayerMask mask, RaycastHit& hit,
                      QueryTriggerInteraction triggers) {
    PhysicsWorld* pw = PhysicsWorld::Current();
    if (!pw || maxDistance <= 0)
        return false;
    WorldImpl& w = pw->GetImpl();
    w.AddPendingBodies();
    const float length = std::min(maxDistance, kMaxRayLength);
    const btVector3 from = ToBt(ray.origin), to = ToBt(ray.GetPoint(length));
    ClosestHit callback(from, to, mask, WantTriggers(w, triggers));
    w.world.rayTest(from, to, callback);
    if (!callback.hasHit() || !callback.collider)
        return false;
    hit.point = FromBt(callback.m_hitPointWorld);
    hit.normal = FromBt(callback.m_hitNormalWorld.normalized());
    hit.distance = callback.m_closestHitFraction * length;
    hit.collider = callback.collider->component;
    return true;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, LayerMask mask,
                                            QueryTriggerInteraction triggers) {
    PhysicsWorld* pw = PhysicsWorld::Current();
    if (!pw || maxDistance <= 0)
        return {};
    WorldImpl& w = pw->GetImpl();
    w.AddPendingBodies();
    const float length = std::min(maxDistance, kMaxRayLength);
    const btVector3 from = ToBt(ray.origin), to = ToBt(ray.GetPoint(length));
    AllHits callback(from, to, mask, WantTriggers(w, triggers));
    w.world.rayTest(from, to, callback);
    std::stable_sort(
        callback.hits.begin(), callback.hits.end(),
        [](const AllHits::Hit& a, const AllHits::Hit& b) { return a.fraction < b.fraction; });
    std::vector<RaycastHit> hits;
    for (const AllHits::Hit& h : callback.hits) {
        const bool seen = std::any_of(hits.begin(), hits.end(), [&](const RaycastHit& r) {
            return r.collider == h.collider->component;
        });
        if (seen)
            continue;
        hits.push_back({.point = FromBt(from.lerp(to, h.fraction)),
                        .normal = FromBt(h.normal.normalized()),
                        .distance = h.fraction * length,
                        .collider = h.collider->component});
    }
    return hits;
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, LayerMask mask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    for (ColliderState* c : Overlap(center, radius, mask, triggers, false))
        out.push_back(c->component);
    return out;
}

bool Physics::CheckSphere(Vector3 center, float radius, LayerMask mask,
                          QueryTriggerInteraction triggers) {
    return !Overlap(center, radius, mask, triggers, true).empty();
}

}  // namespace Platform
