// A level of 10,000 boxes resting on the ground, stepped through the game
// runtime (each box an object with a Rigidbody and a BoxCollider, one 0.02 s
// step a frame) and through a bare Bullet world built with the same settings,
// with the engine's sleeping on and off:
//
//     build/release/bench/physics/bench_rest
//
// Goals: with sleeping on, the runtime's frame at most 1.15 times the bare
// world's step and at most a quarter of the frame of the same level kept awake
// (as every body was before bodies slept); with sleeping off, our bookkeeping
// (layer changes, pose exchange, event collection) at most 15 % over the bare
// step.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "SideBySide.h"
#include "platform/data/ProjectSettings.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Runtime.h"

namespace {

using namespace Platform;

constexpr int kSide = 100;  // 100 x 100 boxes
constexpr float kSpacing = 2;
constexpr float kStep = 0.02f;
constexpr float kFriction = 0.6f;  // the engine's defaults
constexpr float kSleep = 0.1f;
constexpr float kAngularDrag = 0.05f;
constexpr int kMaxSettle = 400;  // steps

float BoxX(int i) {
    return (static_cast<float>(i % kSide) - kSide / 2.0f) * kSpacing;
}
float BoxZ(int i) {
    return (static_cast<float>(i / kSide) - kSide / 2.0f) * kSpacing;
}

// The bare world: the engine's world settings and body settings, nothing around them.
struct BareWorld {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape groundShape{btVector3(kSide * kSpacing / 2 + 2, 0.5f, kSide* kSpacing / 2 + 2)};
    btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    std::unique_ptr<btCollisionObject> ground;
    std::vector<std::unique_ptr<btRigidBody>> boxes;

    explicit BareWorld(bool sleeping) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        broadphase.m_deferedcollide = true;
        ground = std::make_unique<btCollisionObject>();
        ground->setCollisionShape(&groundShape);
        ground->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        ground->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        ground->setFriction(kFriction);
        ground->forceActivationState(ISLAND_SLEEPING);
        world.addCollisionObject(ground.get());
        // The engine's drag rule as Bullet's damping, as the world sets it.
        const float angularDamping = 1.0f - std::pow(1.0f + kAngularDrag * kStep, -1.0f / kStep);
        btVector3 inertia;
        boxShape.calculateLocalInertia(1, inertia);
        for (int i = 0; i < kSide * kSide; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &boxShape, inertia);
            auto b = std::make_unique<btRigidBody>(info);
            b->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(BoxX(i), 0.5f, BoxZ(i))));
            b->setInterpolationWorldTransform(b->getWorldTransform());
            b->setFlags(b->getFlags() | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
            b->setDamping(0, angularDamping);
            b->setFriction(kFriction);
            b->setRestitution(0);
            if (sleeping) {
                b->setSleepingThresholds(kSleep, kSleep);
            } else {
                b->forceActivationState(DISABLE_DEACTIVATION);
            }
            world.addRigidBody(b.get());
            boxes.push_back(std::move(b));
        }
    }
    ~BareWorld() {
        for (auto& b : boxes)
            world.removeRigidBody(b.get());
        world.removeCollisionObject(ground.get());
    }
    void Step() { world.stepSimulation(kStep, 0, kStep); }
    [[nodiscard]] int Awake() const {
        int n = 0;
        for (const auto& b : boxes)
            n += b->isActive();
        return n;
    }
};

// The same level as the game builds it: one object per box in one load batch.
struct RuntimeWorld {
    Runtime runtime;
    std::vector<Rigidbody*> bodies;

    explicit RuntimeWorld(bool sleeping) {
        PhysicsSettings settings;
        settings.friction = kFriction;
        settings.sleepThreshold = sleeping ? kSleep : 0;
        PhysicsSettings::Current() = settings;
        InstallPhysics(runtime);
        runtime.GetClock().fixedDeltaTime = kStep;
        runtime.BeginLoadBatch();
        std::vector<GameObject*> roots;
        GameObject& ground = runtime.CreateObject("Ground");
        ground.GetTransform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().SetSize({kSide * kSpacing + 4, 1, kSide * kSpacing + 4});
        roots.push_back(&ground);
        for (int i = 0; i < kSide * kSide; ++i) {
            GameObject& o = runtime.CreateObject("Box");
            o.GetTransform().SetPosition({BoxX(i), 0.5f, BoxZ(i)});
            bodies.push_back(&o.AddComponent<Rigidbody>());
            o.AddComponent<BoxCollider>();
            roots.push_back(&o);
        }
        runtime.EndLoadBatch(roots);
        runtime.Frame(0);
    }
    void Step() { runtime.Frame(kStep); }
    [[nodiscard]] int Awake() const {
        int n = 0;
        for (const Rigidbody* b : bodies)
            n += !b->IsSleeping();
        return n;
    }
};

// Steps until every box sleeps (or, awake, a few steps for the contacts to settle).
template <class World>
void Settle(World& w, bool sleeping, benchmark::State& state) {
    for (int i = 0; i < (sleeping ? kMaxSettle : 20); ++i) {
        w.Step();
        if (sleeping && i > 100 && w.Awake() == 0)
            break;
    }
    if (sleeping && w.Awake() != 0)
        state.SkipWithError("the boxes did not all fall asleep");
}

template <class World>
void BM_Rest(benchmark::State& state, bool sleeping) {
    Log::SetConsoleLevel(Log::Level::Error);
    World w(sleeping);
    Settle(w, sleeping, state);
    for (auto _ : state)
        w.Step();
    state.counters["awake"] = w.Awake();
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("rest/bare/awake", BM_Rest<BareWorld>, false)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("rest/runtime/awake", BM_Rest<RuntimeWorld>, false)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("rest/bare/asleep", BM_Rest<BareWorld>, true)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("rest/runtime/asleep", BM_Rest<RuntimeWorld>, true)
        ->Unit(benchmark::kMillisecond);
    return Bench::RunSideBySide(
        argc, argv,
        {{.name = "asleep runtime frame / bare step",
          .numerator = "rest/runtime/asleep",
          .denominator = "rest/bare/asleep",
          .goal = 1.15},
         {.name = "asleep runtime frame / the same level kept awake",
          .numerator = "rest/runtime/asleep",
          .denominator = "rest/runtime/awake",
          .goal = 0.25},
         {.name = "awake runtime frame / bare step (bookkeeping at 10,000 awake bodies)",
          .numerator = "rest/runtime/awake",
          .denominator = "rest/bare/awake",
          .goal = 1.15}});
}
