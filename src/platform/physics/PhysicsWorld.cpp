/*
 * Decides which collision objects may pair, runs one physics step at a time and ties the world to
 * a Runtime. Each object's layer, trigger, body and dynamic state is packed into its Bullet user
 * indices, which the pair filter reads back, so those words must be current before pairs are
 * looked for. A step takes in code's changes, simulates, writes poses back, then gathers and
 * delivers events; its calls depend on that order. Installation creates the world and hooks the
 * step to the runtime's fixed-step phase.
 */
#include "platform/physics/PhysicsWorld.h"

#include <cassert>
#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/data/ProjectSettings.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace Platform {

bool LayerFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    // Everything needed is in the objects' filter words: no pointers chased per pair.
    return Meet(*static_cast<const btCollisionObject*>(p0->m_clientObject),
                *static_cast<const btCollisionObject*>(p1->m_clientObject));
}

bool LayerFilter::Meet(const btCollisionObject& o0, const btCollisionObject& o1) const {
    const int a = o0.getUserIndex(), b = o1.getUserIndex();
    // Bullet starts user indices at -1, so an object that never went through SetFilterWord lands
    // here and pairs with everything.
    if (a < 0 || b < 0)
        return true;  // not one of ours
    if (!settings_.LayersMeet(a & kFilterLayer, b & kFilterLayer))
        return false;
    // Colliders of one body share its id and must not hit each other. Objects without a body both
    // carry -1, which the first test keeps from counting as a match.
    const int bodyA = o0.getUserIndex2(), bodyB = o1.getUserIndex2();
    if (bodyA >= 0 && bodyA == bodyB)
        return false;
    // Trigger pairs are settled here, so a kinematic body is enough for them and the dynamic test
    // below never applies.
    if ((a | b) & kFilterTrigger)
        return ((a | b) & kFilterHasBody) != 0;
    // A static collider against a kinematic body has no dynamic bit on either side and gives
    // false; swap in a dynamic body and the pair is kept.
    return ((a | b) & kFilterDynamic) != 0;
}

// The words are a snapshot of the record: after its layer, kind or body changes, the filter sees
// the old values until this runs again.
void SetFilterWord(btCollisionObject& o, const ObjectRecord& r) {
    int word = r.layer & kFilterLayer;
    if (r.kind == ObjectRecord::Kind::Trigger)
        word |= kFilterTrigger;
    if (r.body) {
        word |= kFilterHasBody;
        if (r.kind == ObjectRecord::Kind::Body && r.body->dynamic)
            word |= kFilterDynamic;
    }
    o.setUserIndex(word);
    o.setUserIndex2(r.body ? r.body->id : -1);
}

WorldImpl::WorldImpl(PhysicsWorld& o, const PhysicsSettings& s) : owner(&o), settings(s) {
    world.setGravity(ToBt(settings.gravity));
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Static colliders update their boxes when they move; the rest update every step.
    world.setForceUpdateAllAabbs(false);
    // New pairs are found once per step, in the broadphase's own pass, rather than at
    // every move of a box (queries do not use pairs): less work with many moving bodies.
    broadphase.m_deferedcollide = true;
}

// Joints go first, while the bodies they link still exist, since a Bullet constraint refers to its
// bodies.
WorldImpl::~WorldImpl() {
    // Components outlive a world only in odd set-ups; leave them pointing nowhere.
    for (auto& j : joints)
        Unlink(*j);
    for (auto& b : bodies) {
        if (b->inWorld)
            world.removeRigidBody(b->body.get());
        PhysicsAccess::State(*b->component) = nullptr;
    }
    for (auto& c : colliders) {
        if (!c->component)
            continue;
        // A trigger held by triggerQuery is not taken out of the Bullet world here.
        if (c->object && !triggerQuery.Holds(*c))
            world.removeCollisionObject(c->object.get());
        PhysicsAccess::State(*c->component) = nullptr;
    }
}

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings)
    : impl_(std::make_unique<WorldImpl>(*this, settings)) {
#ifndef NDEBUG
    if (const char* on = std::getenv("ROADGUARD_VALIDATE_PHYSICS"); on && std::string(on) == "1") {
        onProblem_ = [](const std::string& problem) {
            Log::Error("physics world: {}", problem);
            assert(false && "the physics world's caches disagree (logged above)");
        };
    }
#endif
}

std::string PhysicsWorld::Validate() const {
    return impl_->Validate();
}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Current() {
    return Runtime::HasCurrent() ? Runtime::Current().GetService<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::SetAllTriggersInBroadphase(bool on) {
    impl_->triggerQuery.SetEnabled(!on);
}

long PhysicsWorld::GetStepCount() const {
    return impl_->steps;
}

double PhysicsWorld::GetStepSeconds() const {
    return impl_->stepSeconds;
}

void PhysicsWorld::Step(float dt) {
    WorldImpl& w = *impl_;
    if (w.delivering)
        return;  // a handler cannot run a nested step
    const auto start = std::chrono::steady_clock::now();
    w.stepTime = dt;
    ++w.steps;
    w.SyncIn();
    // Zero substeps makes Bullet advance once by exactly dt, with no leftover time carried over or
    // poses interpolated.
    w.world.stepSimulation(dt, 0, dt);
    w.TrackAwake();
    w.WriteBack();
    w.CollectEvents();
    w.DeliverEvents();
    w.stepSeconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (onProblem_) {
        if (std::string problem = w.Validate(); !problem.empty())
            onProblem_(problem);
    }
}

PhysicsWorld& InstallPhysics(Runtime& runtime) {
    // A second call returns before the hook is added, so the world is not stepped twice per fixed
    // step.
    if (PhysicsWorld* existing = runtime.GetService<PhysicsWorld>())
        return *existing;
    runtime.GetClock().fixedDeltaTime = ProjectSettings::Current().GetFixedStep();
    PhysicsWorld& world =
        runtime.SetService(std::make_unique<PhysicsWorld>(PhysicsSettings::Current()));
    // Gives stepTime a usable value before the first Step sets it.
    world.GetImpl().stepTime = runtime.GetClock().fixedDeltaTime;
    // The hook looks the world up on each run instead of keeping a pointer, so it does nothing
    // once the service is absent.
    runtime.AddPhaseHook(FramePhase::FixedStep, [&runtime] {
        if (PhysicsWorld* w = runtime.GetService<PhysicsWorld>())
            w->Step(runtime.GetClock().fixedDeltaTime);
    });
    return world;
}

}  // namespace Platform
