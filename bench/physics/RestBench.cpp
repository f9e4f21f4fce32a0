// A level of 10,000 boxes resting on the ground, stepped through the game
// runtime (each box an object with a Rigidbody and a BoxCollider, one 0.02 s
// step a frame) and through a bare Bullet world built with the same settings,
// with the engine's sleeping on and off; and the same 10,000 boxes falling
// freely with no ground (every body moves every step, none touches another):
//
//     build/release/bench/physics/bench_rest
//
// Goals: with sleeping on, the runtime's frame at most 1.15 times the bare
// world's step and at most a quarter of the frame of the same level kept awake
// (as every body was before bodies slept); with sleeping off, our bookkeeping
// (layer changes, pose exchange, event collection) at most 15 % over the bare
// step, for the resting boxes and for the falling ones (where Bullet's own step
// is at its cheapest, so the pose exchange weighs most).

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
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
constexpr float kGroundHalf = kSide * kSpacing / 2 + 2;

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
    btBoxShape groundShape{btVector3(kGroundHalf, 0.5f, kGroundHalf)};
    btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    std::unique_ptr<btCollisionObject> ground;
    std::vector<std::unique_ptr<btRigidBody>> boxes;

    BareWorld(bool sleeping, bool withGround) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        broadphase.m_deferedcollide = true;
        if (withGround)
            AddGround();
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
    void AddGround() {
        ground = std::make_unique<btCollisionObject>();
        ground->setCollisionShape(&groundShape);
        ground->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        ground->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        ground->setFriction(kFriction);
        ground->forceActivationState(ISLAND_SLEEPING);
        world.addCollisionObject(ground.get());
    }
    ~BareWorld() {
        for (auto& b : boxes)
            world.removeRigidBody(b.get());
        if (ground)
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
    bool ground = false;

    RuntimeWorld(bool sleeping, bool withGround) : ground(withGround) {
        PhysicsSettings settings;
        settings.friction = kFriction;
        settings.sleepThreshold = sleeping ? kSleep : 0;
        PhysicsSettings::Current() = settings;
        InstallPhysics(runtime);
        runtime.GetClock().fixedDeltaTime = kStep;
        runtime.BeginLoadBatch();
        std::vector<GameObject*> roots;
        if (withGround) {
            GameObject& floor = runtime.CreateObject("Ground");
            floor.GetTransform().SetPosition({0, -0.5f, 0});
            floor.AddComponent<BoxCollider>().SetSize({2 * kGroundHalf, 1, 2 * kGroundHalf});
            roots.push_back(&floor);
        }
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
    // Two runtimes may live side by side: each tears down as the current one (a frame
    // without time makes it current and steps nothing).
    ~RuntimeWorld() { runtime.Frame(0); }
    RuntimeWorld(const RuntimeWorld&) = delete;
    RuntimeWorld& operator=(const RuntimeWorld&) = delete;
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
bool Settle(World& w, bool sleeping) {
    if (!w.ground)
        return true;  // falling boxes have nothing to settle on
    for (int i = 0; i < (sleeping ? kMaxSettle : 20); ++i) {
        w.Step();
        if (sleeping && i > 100 && w.Awake() == 0)
            break;
    }
    return !sleeping || w.Awake() == 0;
}

// A world to step and how it is built.
struct Side {
    bool runtime = false;
    bool sleeping = false;
    bool ground = true;
};

// Either kind of world behind one call.
class AnyWorld {
public:
    explicit AnyWorld(const Side& s) {
        if (s.runtime) {
            runtime_ = std::make_unique<RuntimeWorld>(s.sleeping, s.ground);
        } else {
            bare_ = std::make_unique<BareWorld>(s.sleeping, s.ground);
        }
    }
    bool Settle(bool sleeping) {
        return runtime_ ? ::Settle(*runtime_, sleeping) : ::Settle(*bare_, sleeping);
    }
    void Step() { runtime_ ? runtime_->Step() : bare_->Step(); }
    [[nodiscard]] int Awake() const { return runtime_ ? runtime_->Awake() : bare_->Awake(); }

private:
    std::unique_ptr<BareWorld> bare_;
    std::unique_ptr<RuntimeWorld> runtime_;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Two worlds stepped in turns, one step each per iteration (which goes first
// alternates), so that whatever else the machine does weighs on both alike. The
// counters are each side's median step and their ratio (top over bottom).
void BM_Pair(benchmark::State& state, Side top, Side bottom) {
    Log::SetConsoleLevel(Log::Level::Error);
    AnyWorld a(top);
    AnyWorld b(bottom);
    if (!a.Settle(top.sleeping) || !b.Settle(bottom.sleeping)) {
        state.SkipWithError("the boxes did not all fall asleep");
        return;
    }
    std::vector<double> ta, tb;
    auto timed = [](AnyWorld& w, std::vector<double>& out) {
        const auto start = std::chrono::steady_clock::now();
        w.Step();
        out.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    };
    bool aFirst = true;
    for (auto _ : state) {
        if (aFirst) {
            timed(a, ta);
            timed(b, tb);
        } else {
            timed(b, tb);
            timed(a, ta);
        }
        aFirst = !aFirst;
    }
    const double ma = Median(ta), mb = Median(tb);
    state.counters["top_ms"] = ma;
    state.counters["bottom_ms"] = mb;
    state.counters["ratio"] = mb > 0 ? ma / mb : 0;
    state.counters["top_awake"] = a.Awake();
}

}  // namespace

int main(int argc, char** argv) {
    const Side bareAwake{.runtime = false, .sleeping = false};
    const Side runtimeAwake{.runtime = true, .sleeping = false};
    const Side bareAsleep{.runtime = false, .sleeping = true};
    const Side runtimeAsleep{.runtime = true, .sleeping = true};
    const Side bareFalling{.runtime = false, .sleeping = false, .ground = false};
    const Side runtimeFalling{.runtime = true, .sleeping = false, .ground = false};
    // Steps per repetition: each side's median step is taken over this many.
    benchmark::RegisterBenchmark("asleep: runtime / bare", BM_Pair, runtimeAsleep, bareAsleep)
        ->Iterations(200)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("asleep runtime / runtime kept awake", BM_Pair, runtimeAsleep,
                                 runtimeAwake)
        ->Iterations(40)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("awake: runtime / bare", BM_Pair, runtimeAwake, bareAwake)
        ->Iterations(40)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("falling: runtime / bare", BM_Pair, runtimeFalling, bareFalling)
        ->Iterations(100)
        ->Unit(benchmark::kMillisecond);
    return Bench::RunSideBySide(
        argc, argv,
        {{.name = "asleep runtime frame / bare step",
          .numerator = "asleep: runtime / bare",
          .goal = 1.15,
          .counter = "ratio"},
         {.name = "asleep runtime frame / the same level kept awake",
          .numerator = "asleep runtime / runtime kept awake",
          .goal = 0.25,
          .counter = "ratio"},
         {.name = "awake runtime frame / bare step (bookkeeping at 10,000 awake bodies)",
          .numerator = "awake: runtime / bare",
          .goal = 1.15,
          .counter = "ratio"},
         {.name = "falling runtime frame / bare step (10,000 moving bodies, no contacts)",
          .numerator = "falling: runtime / bare",
          .goal = 1.15,
          .counter = "ratio"}});
}
