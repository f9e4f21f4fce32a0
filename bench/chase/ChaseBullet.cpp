// The chase scenario on a bare Bullet world: the same bodies, the same drive
// each frame, and, from the manifolds, every step's touching pairs with their
// contact points and the contact enters counted per mob, with no engine around
// it.

#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Chase.h"
#include "platform/math/Quaternion.h"

namespace Chase {

namespace {

struct World {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    btRigidBody* Add(std::unique_ptr<btCollisionShape> shape, const float at[3], float mass,
                     int flags) {
        shape->setMargin(kMargin);
        btVector3 inertia(0, 0, 0);
        if (mass > 0)
            shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
        info.m_friction = kFriction;
        info.m_restitution = kRestitution;
        auto body = std::make_unique<btRigidBody>(info);
        body->setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(at[0], at[1], at[2])));
        body->setInterpolationWorldTransform(body->getWorldTransform());
        body->setCollisionFlags(body->getCollisionFlags() | flags);
        // Static boxes sleep (their boxes are never recomputed); the rest sleep when they
        // rest, as the engine's bodies do (below 0.1 units/s for two seconds).
        if (flags == btCollisionObject::CF_STATIC_OBJECT) {
            body->setActivationState(ISLAND_SLEEPING);
        } else {
            body->setSleepingThresholds(kSleepThreshold, kSleepThreshold);
        }
        if (flags != btCollisionObject::CF_STATIC_OBJECT) {
            // Rotation locked, so no gyroscopic term either (as the engine's world does).
            body->setAngularFactor(0);
            body->setFlags(body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
        }
        world.addRigidBody(body.get());
        shapes.push_back(std::move(shape));
        bodies.push_back(std::move(body));
        return bodies.back().get();
    }
};

using Platform::Quaternion;
using Platform::Vector3;

btVector3 V(const float v[3]) {
    return {v[0], v[1], v[2]};
}
btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

}  // namespace

Result RunBullet(int n, int frames) {
    World w;
    w.world.setGravity(btVector3(0, -kGravity, 0));
    // As the engine's world does: the static ground's box is never recomputed, and the
    // broadphase finds new pairs once per step rather than at every move.
    w.world.setForceUpdateAllAabbs(false);
    w.broadphase.m_deferedcollide = true;
    w.Add(std::make_unique<btBoxShape>(V(kGroundHalf)), kGroundCentre, 0,
          btCollisionObject::CF_STATIC_OBJECT);
    btRigidBody* girl =
        w.Add(std::make_unique<btCapsuleShape>(kGirlRadius, kGirlHeight - 2 * kGirlRadius),
              kGirlStart, 0, btCollisionObject::CF_KINEMATIC_OBJECT);
    btRigidBody* player =
        w.Add(std::make_unique<btBoxShape>(V(kPlayerHalf)), kPlayerStart, kMass, 0);
    std::vector<btRigidBody*> mobs;
    for (int i = 0; i < n; ++i) {
        float at[3];
        MobStart(i, n, at);
        btRigidBody* m = w.Add(std::make_unique<btBoxShape>(V(kMobHalf)), at, kMass, 0);
        mobs.push_back(m);
    }

    // Ids as the runtime gives them (the user index); a mob's contacts are counted.
    girl->setUserIndex(kGirlId);
    player->setUserIndex(kPlayerId);
    for (int i = 0; i < n; ++i)
        mobs[static_cast<std::size_t>(i)]->setUserIndex(3 + i);
    auto isMob = [](const btCollisionObject* o) { return o->getUserIndex() >= 3; };

    Result result;
    result.frames = frames;
    PairRecord record;
    std::unordered_map<std::uint64_t, long> pairs;
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < frames; ++k) {
        // The drive, computed with the engine's own vector maths so that both worlds
        // take the very same steps. The girl is kinematic: Bullet sees her velocity.
        const float t = static_cast<float>(k) * kStep;
        Vector3 g = FromBt(girl->getWorldTransform().getOrigin());
        const Vector3 d = Vector3{0, 1, kGirlSpeed * t + 1} - g;
        if (d.SqrMagnitude() > 1e-8f)
            g = g + d.Normalized() * (kGirlSpeed * kStep);
        girl->getWorldTransform().setOrigin(ToBt(g));
        girl->activate(true);  // a kinematic body moved by code is awake
        const Vector3 p = FromBt(player->getWorldTransform().getOrigin());
        player->activate();  // a velocity write wakes a body, as in the engine
        player->setLinearVelocity(ToBt((g + Vector3{0, 0, kPlayerAhead} - p) * kPlayerGain));
        for (btRigidBody* m : mobs) {
            btTransform& x = m->getWorldTransform();
            const Vector3 at = FromBt(x.getOrigin());
            const Vector3 to = g - at;
            m->activate();
            m->setLinearVelocity(
                ToBt(to.SqrMagnitude() > 1e-8f ? to.Normalized() * kMobSpeed : Vector3{}));
            // Face her: yaw only, forward +z.
            const Vector3 look{g.x, at.y, g.z};
            if ((look - at).SqrMagnitude() > 1e-4f) {
                const Quaternion q = Quaternion::LookRotation(look - at).Normalized();
                x.setRotation(btQuaternion(q.x, q.y, q.z, q.w));
            }
        }
        w.world.stepSimulation(kStep, 0, kStep);
        // Contact enters: pairs touching now that did not touch in the last step.
        const int manifolds = w.dispatcher.getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            const btPersistentManifold* mf = w.dispatcher.getManifoldByIndexInternal(i);
            if (mf->getNumContacts() == 0)
                continue;
            const btCollisionObject* a = mf->getBody0();
            const btCollisionObject* b = mf->getBody1();
            // The ground's user index is its default, -1.
            const std::uint64_t key =
                PairKey(std::max(a->getUserIndex(), 0), std::max(b->getUserIndex(), 0));
            record.Add(key);
            // What the runtime hands a mob or the player: the pair's contact points.
            const int points = std::min(mf->getNumContacts(), 4);
            const int readers = (a->getUserIndex() >= kPlayerId) + (b->getUserIndex() >= kPlayerId);
            for (int q = 0; q < points; ++q)
                result.depth += readers * mf->getContactPoint(q).getDistance();
            auto [it, isNew] = pairs.try_emplace(key, k);
            if (!isNew && it->second == k)
                continue;
            const bool entered = isNew || it->second != k - 1;
            it->second = k;
            if (entered)
                result.contacts += isMob(a) + isMob(b);
        }
        record.EndStep();
        for (auto it = pairs.begin(); it != pairs.end();) {
            it = it->second == k ? std::next(it) : pairs.erase(it);
        }
    }
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    result.pairs = record.Pairs();
    result.pairHash = record.Hash();
    result.girlZ = girl->getWorldTransform().getOrigin().z();
    result.playerZ = player->getWorldTransform().getOrigin().z();
    double sum = 0;
    result.mobMaxY = -1e9f;
    for (btRigidBody* m : mobs) {
        sum += m->getWorldTransform().getOrigin().z();
        result.mobMaxY = std::max(result.mobMaxY, m->getWorldTransform().getOrigin().y());
    }
    result.mobMeanZ = n > 0 ? static_cast<float>(sum / n) : 0;
    for (auto& b : w.bodies)
        w.world.removeRigidBody(b.get());
    return result;
}

}  // namespace Chase
