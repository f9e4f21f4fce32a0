#include "platform/physics/PhysicsWorld.h"

#include "platform/data/ProjectSettings.h"
#include "platform/physics/PhysicsWorld_local.h"

namespace Platform {

bool LayerFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const auto* a = static_cast<const ObjectRecord*>(o0->getUserPointer());
    const auto* b = static_cast<const ObjectRecord*>(o1->getUserPointer());
    // Query objects (overlap tests) carry no record and meet everything.
    if (!a || !b)
        return true;
    if (!settings_.LayersMeet(a->layer, b->layer))
        return false;
    if (a->body && a->body == b->body)
        return false;
    const bool aTrigger = a->kind == ObjectRecord::Kind::Trigger;
    const bool bTrigger = b->kind == ObjectRecord::Kind::Trigger;
    if (aTrigger || bTrigger)
        return a->body || b->body;
    const bool aDynamic = a->kind == ObjectRecord::Kind::Body && a->body->dynamic;
    const bool bDynamic = b->kind == ObjectRecord::Kind::Body && b->body->dynamic;
    return aDynamic || bDynamic;
}

WorldImpl::WorldImpl(PhysicsWorld& o, const PhysicsSettings& s) : owner(&o), settings(s) {
    world.setGravity(ToBt(settings.gravity));
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Static colliders update their boxes when they move; the rest update every step.
    world.setForceUpdateAllAabbs(false);
}

WorldImpl::~WorldImpl() {
    // Components outlive a world only in odd set-ups; leave them pointing nowhere.
    for (auto& b : bodies) {
        if (b->inWorld)
            world.removeRigidBody(b->body.get());
        PhysicsAccess::State(*b->component) = nullptr;
    }
    for (auto& c : colliders) {
        if (!c->component)
            continue;
        if (c->object)
            world.removeCollisionObject(c->object.get());
        PhysicsAccess::State(*c->component) = nullptr;
    }
}

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings)
    : impl_(std::make_unique<WorldImpl>(*this, settings)) {}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Current() {
    return Runtime::HasCurrent() ? Runtime::Current().GetService<PhysicsWorld>() : nullptr;
}

long PhysicsWorld::GetStepCount() const {
    return impl_->steps;
}

void PhysicsWorld::Step(float dt) {
    WorldImpl& w = *impl_;
    if (w.delivering)
        return;  // a handler cannot run a nested step
    w.stepTime = dt;
    ++w.steps;
    w.SyncIn();
    w.world.stepSimulation(dt, 0, dt);
    w.WriteBack();
    w.CollectEvents();
    w.DeliverEvents();
}

PhysicsWorld& InstallPhysics(Runtime& runtime) {
    if (PhysicsWorld* existing = runtime.GetService<PhysicsWorld>())
        return *existing;
    runtime.GetClock().fixedDeltaTime = ProjectSettings::Current().GetFixedStep();
    PhysicsWorld& world =
        runtime.SetService(std::make_unique<PhysicsWorld>(PhysicsSettings::Current()));
    world.GetImpl().stepTime = runtime.GetClock().fixedDeltaTime;
    runtime.AddPhaseHook(FramePhase::FixedStep, [&runtime] {
        if (PhysicsWorld* w = runtime.GetService<PhysicsWorld>())
            w->Step(runtime.GetClock().fixedDeltaTime);
    });
    return world;
}

}  // namespace Platform
