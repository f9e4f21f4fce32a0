#include "platform/physics/Physics.h"

#include <algorithm>

#include "platform/physics/PhysicsWorldImpl.h"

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
bool ObjectMayHit(const btCollisionObject* o, LayerMask mask, bool triggers) {
    const auto* r = static_cast<const ObjectRecord*>(o->getUserPointer());
    if (!r || (!triggers && r->kind == ObjectRecord::Kind::Trigger))
        return false;
    const ColliderState* only = r->collider;
    if (!only && r->body && r->body->solids.size() == 1)
        only = r->body->solids[0];  // a body of one collider
    return !only || !only->component || mask.Contains(only->component->GetGameObject().GetLayer());
}
bool ObjectMayHit(const btBroadphaseProxy* proxy, LayerMask mask, bool triggers) {
    return ObjectMayHit(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask,
                        triggers);
}

// Whether a query may meet the triggers kept out of the broadphase (TriggerQuery).
bool MayHitKeptTriggers(const WorldImpl& w, LayerMask mask, bool triggers) {
    return triggers && (mask.value & w.triggerQuery.HeldLayers()) != 0;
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
    // The hit `other` found, as this callback's own.
    void TakeHit(const ClosestHit& other) {
        m_closestHitFraction = other.m_closestHitFraction;
        m_collisionObject = other.m_collisionObject;
        m_hitPointWorld = other.m_hitPointWorld;
        m_hitNormalWorld = other.m_hitNormalWorld;
        collider = other.collider;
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

// Whether only a static collider could answer a query on `mask`: no collider on a body
// is on it, so the static tree serves and the broadphase's walk past the crowd's bodies
// is saved. (Tests may send every query the long way, to compare the two.)
bool OnlyStaticsCanAnswer(PhysicsWorld& pw, LayerMask mask, bool triggers) {
    if (pw.QueriesWalkBroadphase())
        return false;
    const WorldImpl& w = pw.GetImpl();
    const std::uint32_t onBodies =
        w.bodyLayers.GetSolidLayers() | (triggers ? w.bodyLayers.GetTriggerLayers() : 0);
    return (mask.value & onBodies) == 0;
}

// Bullet's ray test of one object, as its world's ray test makes it for each object the
// broadphase hands over.
void CastAt(const btVector3& from, const btVector3& to, btCollisionObject* o,
            btCollisionWorld::RayResultCallback& callback) {
    const btTransform fromPose(btQuaternion::getIdentity(), from);
    const btTransform toPose(btQuaternion::getIdentity(), to);
    btCollisionWorld::rayTestSingle(fromPose, toPose, o, o->getCollisionShape(),
                                    o->getWorldTransform(), callback);
}

// Hands each static collider's object whose box the ray crosses, and which the query may
// hit, to `visit`, in the static tree's order. Each leaf's box is the one the broadphase
// keeps for the object, which the broadphase's tree holds (grown, once the box has moved),
// and the ray is walked as Bullet's world walks it: every object met here is one the
// broadphase meets too, and every static one it meets that the ray hits is met here
// (Bullet reports a ray's hit within 0.01 of a shape; the box is the shape's grown by 0.02).
template <class Visit>
void WalkStatics(WorldImpl& w, const btVector3& from, const btVector3& to, LayerMask mask,
                 bool triggers, Visit&& visit) {
    struct Leaves final : btDbvt::ICollide {
        Leaves(Visit& v, LayerMask m, bool t) : visit(&v), mask(m), triggers(t) {}
        void Process(const btDbvtNode* leaf) override {
            const auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
            if (ObjectMayHit(proxy, mask, triggers))
                (*visit)(static_cast<btCollisionObject*>(proxy->m_clientObject));
        }
        Visit* visit;
        LayerMask mask;
        bool triggers;
    } leaves(visit, mask, triggers);
    btVector3 direction = to - from;
    direction.normalize();
    btVector3 inverse;
    unsigned int signs[3];
    for (int i = 0; i < 3; ++i) {
        inverse[i] = direction[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / direction[i];
        signs[i] = inverse[i] < 0;
    }
    // Kept between rays: the walk's stack is not allocated per ray.
    thread_local btAlignedObjectArray<const btDbvtNode*> stack;
    const btDbvt& tree = w.statics.GetTree();
    tree.rayTestInternal(tree.m_root, from, to, inverse, signs, direction.dot(to - from),
                         btVector3(0, 0, 0), btVector3(0, 0, 0), stack, leaves);
}

// The static tree's answer to a closest-hit ray, into `closest`; false when it cannot
// give the broadphase's: two colliders hit at the same distance, where the first the
// broadphase meets wins and the static tree may meet them the other way round. Each
// object is cast at alone, so a hit that would tie with the nearest so far is seen
// (Bullet only reports a nearer one); the first nearest hit on one object does not
// depend on what was hit before it.
bool ClosestStatic(WorldImpl& w, const btVector3& from, const btVector3& to, ClosestHit& closest) {
    ClosestHit best(from, to, closest.mask, closest.triggers);
    bool tie = false;
    WalkStatics(w, from, to, best.mask, best.triggers, [&](btCollisionObject* o) {
        ClosestHit one(from, to, best.mask, best.triggers);
        CastAt(from, to, o, one);
        if (!one.collider || one.m_closestHitFraction > best.m_closestHitFraction)
            return;
        tie = one.m_closestHitFraction == best.m_closestHitFraction;
        if (!tie)
            best.TakeHit(one);
    });
    if (tie)
        return false;
    closest.TakeHit(best);
    return true;
}

// Whether a sphere (world centre `p`, radius `r`) overlaps a shape placed at `t`, with
// Bullet's own geometry: a box is its inner box grown by its margin (rounded corners), a
// capsule its segment grown by its radius. Touching counts. An answer for the shapes our
// colliders make, worked out directly instead of by Bullet's general convex distance
// routine; -1 for any other shape, which Bullet's test then decides.
int SphereMeetsShape(const btVector3& p, btScalar r, const btCollisionShape& shape,
                     const btTransform& t) {
    switch (shape.getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE: {
            const btScalar reach = r + static_cast<const btSphereShape&>(shape).getRadius();
            return (p - t.getOrigin()).length2() <= reach * reach ? 1 : 0;
        }
        case BOX_SHAPE_PROXYTYPE: {
            const auto& box = static_cast<const btBoxShape&>(shape);
            const btVector3 local = t.invXform(p);
            const btVector3& half = box.getHalfExtentsWithoutMargin();
            btScalar d2 = 0;
            for (int i = 0; i < 3; ++i) {
                const btScalar out = btFabs(local[i]) - half[i];
                if (out > 0)
                    d2 += out * out;
            }
            const btScalar reach = r + box.getMargin();
            return d2 <= reach * reach ? 1 : 0;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            btVector3 local = t.invXform(p);
            const int axis = capsule.getUpAxis();
            const btScalar h = capsule.getHalfHeight();
            local[axis] = btFabs(local[axis]) > h ? btFabs(local[axis]) - h : 0;
            const btScalar reach = r + capsule.getRadius();
            return local.length2() <= reach * reach ? 1 : 0;
        }
        default:
            return -1;
    }
}

// The colliders a sphere query finds, in the order Bullet's contact test would list them:
// objects as the broadphase meets them, a compound's children in child order.
struct SphereQuery final : btBroadphaseAabbCallback {
    SphereQuery(WorldImpl& w, const btVector3& c, btScalar r, LayerMask m, bool t, bool f)
        : world(&w), center(c), radius(r), mask(m), triggers(t), firstOnly(f) {}

    // Bullet's tree walk goes on whatever this returns: `done` ends the work.
    bool process(const btBroadphaseProxy* proxy) override {
        return ProcessObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    bool ProcessObject(const btCollisionObject* o) {
        if (done || !ObjectMayHit(o, mask, triggers))
            return true;
        const btCollisionShape* shape = o->getCollisionShape();
        if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            // With a tree of its children Bullet meets them in the tree's order.
            if (compound->getDynamicAabbTree())
                return Fallback(o);
            for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                const int meets =
                    SphereMeetsShape(center, radius, *compound->getChildShape(i),
                                     o->getWorldTransform() * compound->getChildTransform(i));
                if (meets < 0)
                    return Fallback(o);
                if (meets > 0 && !Add(WorldImpl::ColliderOf(o, i)))
                    return false;
            }
            return true;
        }
        const int meets = SphereMeetsShape(center, radius, *shape, o->getWorldTransform());
        if (meets < 0)
            return Fallback(o);
        return meets == 0 || Add(WorldImpl::ColliderOf(o, -1));
    }

    // False once the first is found and it was all that was asked for (kept in no list:
    // the ground check only asks whether there is one).
    bool Add(ColliderState* c) {
        if (!Accepts(c, mask, triggers))
            return true;
        done = firstOnly;
        answer = c;
        if (!done && std::find(found.begin(), found.end(), c) == found.end())
            found.push_back(c);
        return !done;
    }

    // Bullet's own test of the sphere against one object.
    bool Fallback(const btCollisionObject* other);

    WorldImpl* world;
    btVector3 center;
    btScalar radius;
    LayerMask mask;
    bool triggers;
    bool firstOnly;
    bool done = false;
    ColliderState* answer = nullptr;  // the last collider found
    std::vector<ColliderState*> found;
};

// The contacts Bullet finds between the sphere and one object, overlapping ones only.
struct PairContacts final : btCollisionWorld::ContactResultCallback {
    PairContacts(SphereQuery& q, const btCollisionObject& p) : query(&q), probe(&p) {}
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                             int index0, const btCollisionObjectWrapper* w1, int,
                             int index1) override {
        if (cp.getDistance() > 0 || stop)
            return 0;
        const bool probeIsFirst = w0->getCollisionObject() == probe;
        const btCollisionObject* other =
            probeIsFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        stop = !query->Add(WorldImpl::ColliderOf(other, probeIsFirst ? index1 : index0));
        return 0;
    }
    SphereQuery* query;
    const btCollisionObject* probe;
    bool stop = false;
};

bool SphereQuery::Fallback(const btCollisionObject* other) {
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), center));
    PairContacts contacts(*this, probe);
    world->world.contactPairTest(&probe, const_cast<btCollisionObject*>(other), contacts);
    return !contacts.stop;
}

// Hands the static tree's leaves (each naming its broadphase proxy) to a sphere query.
struct StaticLeaves final : btDbvt::ICollide {
    explicit StaticLeaves(SphereQuery& q) : query(&q) {}
    void Process(const btDbvtNode* leaf) override {
        if (!query->done)
            query->process(static_cast<const btBroadphaseProxy*>(leaf->data));
    }
    SphereQuery* query;
};

// The colliders the sphere overlaps into `out`, or with `out` null whether there is any.
bool Overlap(Vector3 center, float radius, LayerMask mask, QueryTriggerInteraction q,
             std::vector<ColliderState*>* out) {
    PhysicsWorld* pw = PhysicsWorld::Current();
    if (!pw || radius < 0)
        return false;
    WorldImpl& w = pw->GetImpl();
    w.AddPendingBodies();
    const btScalar r = std::max(radius, 1e-4f);
    const btVector3 c = ToBt(center), extent(r, r, r);
    const bool triggers = WantTriggers(w, q);
    SphereQuery query(w, c, r, mask, triggers, out == nullptr);
    if (!out && OnlyStaticsCanAnswer(*pw, mask, triggers)) {
        // Only a static collider can answer: the broadphase would walk past every body near
        // the sphere for nothing. (A list keeps the broadphase's order, so it walks that.)
        const btDbvtVolume box = btDbvtVolume::FromMM(c - extent, c + extent);
        // Any static collider the walk would find answers yes, whichever it meets first:
        // the one that answered the last check is asked first, as the walk would ask it.
        if (const ColliderState* last = w.statics.GetLastAnswer();
            last && last->staticLeaf && Intersect(last->staticLeaf->volume, box)) {
            query.process(static_cast<const btBroadphaseProxy*>(last->staticLeaf->data));
            if (query.done)
                return true;
        }
        StaticLeaves leaves(query);
        w.statics.GetTree().collideTV(w.statics.GetTree().m_root, box, leaves);
        if (query.done)
            w.statics.SetLastAnswer(query.answer);
    } else {
        w.world.getBroadphase()->aabbTest(c - extent, c + extent, query);
        // Kept triggers after the broadphase's finds.
        if (!query.done && MayHitKeptTriggers(w, mask, triggers)) {
            w.triggerQuery.ForEachInBox(c - extent, c + extent, [&](ColliderState* t) {
                query.ProcessObject(t->object.get());
            });
        }
    }
    const bool any = query.done || !query.found.empty();
    if (out)
        *out = std::move(query.found);
    return any;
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
    const bool wantTriggers = WantTriggers(w, triggers);
    ClosestHit callback(from, to, mask, wantTriggers);
    if (!OnlyStaticsCanAnswer(*pw, mask, wantTriggers) || !ClosestStatic(w, from, to, callback)) {
        w.world.rayTest(from, to, callback);
        // A kept trigger answers when it is hit nearer (at the same distance the broadphase's
        // hit stays).
        if (MayHitKeptTriggers(w, mask, wantTriggers)) {
            w.triggerQuery.ForEachOnRay(from, to, [&](ColliderState* t) {
                ClosestHit one(from, to, mask, wantTriggers);
                if (!ObjectMayHit(t->object.get(), mask, wantTriggers))
                    return;
                CastAt(from, to, t->object.get(), one);
                if (one.collider && (!callback.hasHit() ||
                                     one.m_closestHitFraction < callback.m_closestHitFraction))
                    callback.TakeHit(one);
            });
        }
    }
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
    const bool wantTriggers = WantTriggers(w, triggers);
    AllHits callback(from, to, mask, wantTriggers);
    const auto nearer = [](const AllHits::Hit& a, const AllHits::Hit& b) {
        return a.fraction < b.fraction;
    };
    bool sorted = false;
    if (OnlyStaticsCanAnswer(*pw, mask, wantTriggers)) {
        WalkStatics(w, from, to, mask, wantTriggers,
                    [&](btCollisionObject* o) { CastAt(from, to, o, callback); });
        std::stable_sort(callback.hits.begin(), callback.hits.end(), nearer);
        // Hits at the same distance keep the order the broadphase met their colliders
        // in, which the static tree's need not be: such a ray takes the long way.
        const auto tie = std::adjacent_find(
            callback.hits.begin(), callback.hits.end(), [](const auto& a, const auto& b) {
                return a.fraction == b.fraction && a.collider != b.collider;
            });
        sorted = tie == callback.hits.end();
        if (!sorted)
            callback.hits.clear();
    }
    if (!sorted) {
        w.world.rayTest(from, to, callback);
        if (MayHitKeptTriggers(w, mask, wantTriggers)) {
            w.triggerQuery.ForEachOnRay(from, to, [&](ColliderState* t) {
                if (ObjectMayHit(t->object.get(), mask, wantTriggers))
                    CastAt(from, to, t->object.get(), callback);
            });
        }
        std::stable_sort(callback.hits.begin(), callback.hits.end(), nearer);
    }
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
    std::vector<ColliderState*> found;
    Overlap(center, radius, mask, triggers, &found);
    for (ColliderState* c : found)
        out.push_back(c->component);
    return out;
}

bool Physics::CheckSphere(Vector3 center, float radius, LayerMask mask,
                          QueryTriggerInteraction triggers) {
    return Overlap(center, radius, mask, triggers, nullptr);
}

}  // namespace Platform
