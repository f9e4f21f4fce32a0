#pragma once
// PhysicsWorld: the Runtime service that simulates every Rigidbody and
// Collider of the runtime's scenes on Bullet. InstallPhysics adds it and hooks
// one world step to each fixed step of the frame (FramePhase::FixedStep).
//
// One step, in order:
//   1. layer changes and code-driven moves of objects are taken in (a moved
//      Transform carries its colliders and bodies along; MovePosition targets apply),
//      and joints whose bodies are both in the world take hold
//   2. the simulation advances by the fixed step (ProjectSettings' fixedStep)
//   3. every awake dynamic body writes its pose to its Transform (a body under another
//      body's object after that one, so the parent's write cannot carry it off)
// Bodies at rest sleep (see Rigidbody): the world visits only what code moved
// (Transform watches tell it) and what is awake, so a sleeping body costs
// nothing in a step, and a pair of sleeping sides is kept as it is, unheard.
//   4. events: trigger exits, trigger enters, then contact enters and stays, each
//      in the order of their colliders' slots (the same on every run of the same
//      scene, however the pairs were found), from what was live before the step's
//      pairs were looked at (a body a pair wakes hears its other pairs from the next
//      step), to both objects of each pair. Every component of the object hears
//      them, enabled or not (so a handler can enable one). No event reaches an object
//      that is being destroyed or is inactive; handlers may destroy, deactivate
//      or re-layer objects (a layer change applies from the next step). A live
//      component that has not started yet (one a handler just made) gets its Start
//      before its first event.
// A collider that leaves the world (disabled, deactivated, destroyed) ends its
// pairs without exit events. Contacts need a dynamic body on one side; trigger
// events need a body (kinematic will do) on one side. A crowd of triggers whose layer
// meets few others (mobs' detection spheres) is found by a query of its own rather
// than in Bullet's broadphase (TriggerQuery.h), with the same events.
//
// PhysicsWorld's methods live in PhysicsWorld.cpp (steps, validation),
// WorldMembership.cpp (what joins and leaves) and WorldJoints.cpp (joints); the world
// behind it is WorldImpl (PhysicsWorldImpl.h).

#include <functional>
#include <memory>
#include <string>

#include "platform/scene/Runtime.h"

namespace Platform {

class Collider;
class Joint;
class Rigidbody;
struct PhysicsSettings;
struct WorldImpl;

class PhysicsWorld final : public Service {
public:
    explicit PhysicsWorld(const PhysicsSettings& settings);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Advances the world by one step of `dt` seconds with its events (what the
    // fixed-step hook calls).
    void Step(float dt);
    [[nodiscard]] long GetStepCount() const;
    // Wall-clock seconds spent in Step since the world was made (its events included):
    // what a frame spends on physics, for benchmarks and run reports.
    [[nodiscard]] double GetStepSeconds() const;

    // "" while every cache the world keeps agrees with what it caches (the touching
    // pairs, the static colliders' tree, the awake and moved sets, the layer counts, the
    // dispatcher's manifold lists, the listener caches), else the first problem found.
    // It walks the whole world: for tests and debugging.
    [[nodiscard]] std::string Validate() const;
    // From now on Validate runs after every step and hands a problem to `onProblem`
    // (the physics tests make it a test failure); an empty function stops it. A debug
    // build also validates each step, stopping at the first problem, when the
    // environment sets ROADGUARD_VALIDATE_PHYSICS=1.
    void SetValidateEachStep(std::function<void(const std::string& problem)> onProblem) {
        onProblem_ = std::move(onProblem);
    }

    // The world of the current runtime, or null when physics is not installed.
    [[nodiscard]] static PhysicsWorld* Current();

    // --- internal: called by the physics components ---
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Rebuild(Collider& collider);  // its shape or trigger flag changed
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    void Refresh(Rigidbody& body);  // mass, flags or constraints changed
    void Add(Joint& joint);         // it links its bodies at the next step they are both in
    void Remove(Joint& joint);

    [[nodiscard]] WorldImpl& GetImpl() { return *impl_; }

    // For tests: every query walks the broadphase, as one on a body's layer does, instead
    // of the static colliders' own tree (the answers must not differ).
    void SetQueriesWalkBroadphase(bool on) { queriesWalkBroadphase_ = on; }
    [[nodiscard]] bool QueriesWalkBroadphase() const { return queriesWalkBroadphase_; }

    // For tests: every trigger added from now on lives in the shared broadphase, as one on
    // a layer that meets many does, instead of a trigger whose layer meets few others being
    // found by a query of its own (the events must not differ).
    void SetAllTriggersInBroadphase(bool on);

private:
    std::unique_ptr<WorldImpl> impl_;
    bool queriesWalkBroadphase_ = false;
    std::function<void(const std::string&)> onProblem_;
};

// Adds the PhysicsWorld to `runtime` with PhysicsSettings::Current(), sets the
// runtime's fixed step from the project settings and hooks the world's step to it.
PhysicsWorld& InstallPhysics(Runtime& runtime);

}  // namespace Platform
