// Component hooks: start before the first frame, deferred destroy and weak
// handles, activation, and deferred routines.

#include <gtest/gtest.h>

#include "HookLog.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Routine.h"

namespace Platform {
namespace {

using Testing::HookLog;
using Testing::LoggingComponent;

// Each test builds its own Runtime, steps it with Frame and checks what happened in between. Hook
// order goes through a HookLog that is compared whole, so an extra, lost or swapped hook fails the
// test; lifetime is read through Ref handles, and routines through counters or recorded times.
// AddComponent and SetActive log Awake, OnEnable and OnDisable at once, while Start, Update and
// the effect of Destroy wait for a Frame call. Where a test calls log.Clear() therefore decides
// which hooks it compares.
constexpr float kFrame = 1.0f / 60.0f;

TEST(LifecycleTest, StartRunsBeforeFirstUpdateAlsoForObjectsMadeInAnotherStart) {
    HookLog log;  // outlives the runtime, whose teardown still logs
    Runtime runtime;
    // Awake and OnEnable are logged inside AddComponent, but Start waits for Frame, so there is
    // still time to attach onStart on the next line.
    auto& a = runtime.CreateObject("A").AddComponent<LoggingComponent>(log, "a");
    // B appears while the starts are already running. Its Start must still come before a.Update,
    // so the runtime has to go on starting components until none is waiting, not just those known
    // when the frame began.
    a.onStart = [&] { runtime.CreateObject("B").AddComponent<LoggingComponent>(log, "b"); };
    runtime.Frame(kFrame);
    const std::vector<std::string> expected = {
        "a.Awake", "a.OnEnable", "a.Start",  "b.Awake",      "b.OnEnable",
        "b.Start", "a.Update",   "b.Update", "a.LateUpdate", "b.LateUpdate"};
    EXPECT_EQ(log.lines, expected);
}

TEST(LifecycleTest, ObjectMadeDuringUpdateStartsNextFrameBeforeItsUpdate) {
    HookLog log;  // outlives the runtime, whose teardown still logs
    Runtime runtime;
    // onUpdate runs in both frames; without this flag the second frame would make another B, whose
    // Awake and OnEnable would spoil the compared list.
    bool made = false;
    auto& a = runtime.CreateObject("A").AddComponent<LoggingComponent>(log, "a");
    a.onUpdate = [&] {
        if (made)
            return;
        made = true;
        runtime.CreateObject("B").AddComponent<LoggingComponent>(log, "b");
    };
    runtime.Frame(kFrame);
    // Drops the first frame's lines, b.Awake and b.OnEnable among them. That b.Start shows up
    // after this proves it was held back for the second frame.
    log.Clear();
    runtime.Frame(kFrame);
    const std::vector<std::string> expected = {"b.Start", "a.Update", "b.Update", "a.LateUpdate",
                                               "b.LateUpdate"};
    EXPECT_EQ(log.lines, expected);
}

TEST(LifecycleTest, DestroyIsDeferredAndHandlesReadNullAfterIt) {
    HookLog log;  // outlives the runtime, whose teardown still logs
    Runtime runtime;
    GameObject& parent = runtime.CreateObject("Parent");
    GameObject& child = runtime.CreateObject("Child", &parent.GetTransform());
    auto& c = child.AddComponent<LoggingComponent>(log, "child");
    Ref<GameObject> parentRef = parent;
    Ref<LoggingComponent> childRef = c;
    runtime.Frame(kFrame);

    runtime.Destroy(parent);
    runtime.Destroy(parent);  // twice is harmless
    EXPECT_TRUE(parentRef) << "still there until the end of the frame";
    EXPECT_TRUE(parent.IsBeingDestroyed());
    log.Clear();
    // Once this returns, parent, child and c refer to destroyed objects, so the checks below use
    // only the Refs and the scene.
    runtime.Frame(kFrame);

    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef) << "children go with their parent";
    EXPECT_EQ(childRef.Get(), nullptr);
    EXPECT_TRUE(runtime.GetActiveScene().GetObjects().empty());
    // The frame still ran its hooks before the destroy took effect.
    const std::vector<std::string> expected = {"child.Update", "child.LateUpdate",
                                               "child.OnDisable", "child.OnDestroy"};
    EXPECT_EQ(log.lines, expected);
}

TEST(LifecycleTest, HandleToARecycledSlotStaysNullAndOthersKeepTheirTargets) {
    Runtime runtime;
    GameObject& kept = runtime.CreateObject("Kept");
    Ref<GameObject> keptRef = kept;
    Ref<GameObject> stale = runtime.CreateObject("Gone");
    EXPECT_EQ(keptRef.Get(), &kept);
    // Dereferencing stale is valid here because the object lives until the coming Frame carries
    // out the destroy.
    runtime.Destroy(*stale);
    runtime.Frame(kFrame);
    // A handle that looked only at its slot would come alive again once a new object took the
    // place; stale must stay null even then.
    for (int i = 0; i < 8; ++i)
        runtime.CreateObject("New");  // reuses freed slots
    EXPECT_FALSE(stale);
    EXPECT_EQ(keptRef.Get(), &kept) << "another object's free leaves this handle's target";
}

TEST(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    HookLog log;  // outlives the runtime, whose teardown still logs
    Runtime runtime;
    GameObject& o = runtime.CreateObject("A");
    auto& c = o.AddComponent<LoggingComponent>(log, "a");
    Ref<LoggingComponent> ref = c;
    runtime.Frame(kFrame);
    runtime.Destroy(c);
    runtime.Frame(kFrame);
    EXPECT_FALSE(ref);
    // The object must also drop its own entry for the component; a null handle alone would not
    // show that.
    EXPECT_EQ(o.GetComponent<LoggingComponent>(), nullptr);
    EXPECT_EQ(o.GetComponents().size(), 1u);  // the transform
}

TEST(LifecycleTest, InactiveObjectsWakeOnFirstActivation) {
    HookLog log;  // outlives the runtime, whose teardown still logs
    Runtime runtime;
    GameObject& parent = runtime.CreateObject("Parent");
    // The parent is switched off before the child exists, so AddComponent runs under an inactive
    // ancestor and must log nothing, not even Awake.
    parent.SetActive(false);
    GameObject& child = runtime.CreateObject("Child", &parent.GetTransform());
    child.AddComponent<LoggingComponent>(log, "c");
    runtime.Frame(kFrame);
    EXPECT_TRUE(log.lines.empty());
    // The child's own flag was never touched; it is inactive only through its parent.
    EXPECT_FALSE(child.IsActiveInHierarchy());

    parent.SetActive(true);
    runtime.Frame(kFrame);
    const std::vector<std::string> expected = {"c.Awake", "c.OnEnable", "c.Start", "c.Update",
                                               "c.LateUpdate"};
    EXPECT_EQ(log.lines, expected);

    log.Clear();
    parent.SetActive(false);
    runtime.Frame(kFrame);
    // No Frame follows, because OnEnable is logged within SetActive itself; a frame would add
    // Update and LateUpdate to the list.
    parent.SetActive(true);
    const std::vector<std::string> toggled = {"c.OnDisable", "c.OnEnable"};
    EXPECT_EQ(log.lines, toggled) << "Awake and Start run once only";
}

TEST(LifecycleTest, DisabledComponentGetsNoFrameHooks) {
    HookLog log;  // outlives the runtime, whose teardown still logs
    Runtime runtime;
    auto& c = runtime.CreateObject("A").AddComponent<LoggingComponent>(log, "a");
    runtime.Frame(kFrame);
    // OnDisable belongs inside this call, ahead of Clear. If it waited for the frame, the log
    // would not be empty below.
    c.SetEnabled(false);
    log.Clear();
    runtime.Frame(kFrame);
    EXPECT_TRUE(log.lines.empty());
    c.SetEnabled(true);
    runtime.Frame(kFrame);
    // There is no a.Start here: it ran in the first frame, and enabling again does not repeat it.
    const std::vector<std::string> expected = {"a.OnEnable", "a.Update", "a.LateUpdate"};
    EXPECT_EQ(log.lines, expected);
}

// Frame hooks that call the base's (a no-op) as they run.
class CallsBase : public Component {
public:
    int updates = 0;
    int lateUpdates = 0;
    void Update() override {
        Component::Update();
        ++updates;
    }
    void LateUpdate() override {
        Component::LateUpdate();
        ++lateUpdates;
    }
};

// Overrides nothing itself; its base's Update is an override.
class InheritsUpdate final : public CallsBase {};

// Which hooks a component has is read from its type: an override that calls the
// base's stays in the frame, and one inherited from a class between counts.
TEST(LifecycleTest, AnOverrideThatCallsTheBaseHookStaysInTheFrame) {
    Runtime runtime;
    auto& direct = runtime.CreateObject("A").AddComponent<CallsBase>();
    auto& inherited = runtime.CreateObject("B").AddComponent<InheritsUpdate>();
    // One frame would not be enough: a hook dropped from the frame after calling its base would
    // still have counted 1.
    for (int i = 0; i < 3; ++i)
        runtime.Frame(kFrame);
    for (const CallsBase* c :
         {static_cast<const CallsBase*>(&direct), static_cast<const CallsBase*>(&inherited)}) {
        EXPECT_EQ(c->updates, 3);
        EXPECT_EQ(c->lateUpdates, 3);
    }
}

// The coroutine keeps a reference to runs, so the counter must stay alive for as long as the
// routine can be resumed. A count of 0 means it is still waiting or was ended early.
Routine CountAfter(int& runs, float seconds) {
    co_await WaitForSeconds{seconds};
    ++runs;
}

TEST(LifecycleTest, RoutineWaitsOnGameTimeAndFreezesAtTimeScaleZero) {
    Runtime runtime;
    auto& host = runtime.CreateObject("Host").AddComponent<Component>();
    int runs = 0;
    host.StartRoutine(CountAfter(runs, 0.2f));
    for (int i = 0; i < 6; ++i)
        runtime.Frame(kFrame);  // 0.1 s
    EXPECT_EQ(runs, 0);
    runtime.GetClock().timeScale = 0;
    for (int i = 0; i < 600; ++i)
        runtime.Frame(kFrame);  // 10 s of frames, no game time
    EXPECT_EQ(runs, 0);
    // The 6 frames before the freeze and the 6 after it make 12/60 = 0.2 s, exactly the wait, so
    // the routine must resume by the twelfth frame with none to spare.
    runtime.GetClock().timeScale = 1;
    for (int i = 0; i < 6; ++i)
        runtime.Frame(kFrame);  // 0.2 s of game time in all
    EXPECT_EQ(runs, 1);
    // Another second of frames shows that a finished routine is not run again.
    for (int i = 0; i < 60; ++i)
        runtime.Frame(kFrame);
    EXPECT_EQ(runs, 1);
}

TEST(LifecycleTest, DeactivationEndsRoutinesForGood) {
    Runtime runtime;
    GameObject& parent = runtime.CreateObject("Parent");
    auto& host = runtime.CreateObject("Host", &parent.GetTransform()).AddComponent<Component>();
    int runs = 0;
    host.StartRoutine(CountAfter(runs, 0.1f));
    // Only 1/60 s of the 0.1 s wait passes here, so the routine is still pending when its ancestor
    // goes inactive.
    runtime.Frame(kFrame);
    parent.SetActive(false);  // deactivating an ancestor counts
    runtime.Frame(kFrame);
    parent.SetActive(true);
    // 60 frames are about 1 s, ten times the wait: a routine that was merely paused would finish
    // here and raise runs.
    for (int i = 0; i < 60; ++i)
        runtime.Frame(kFrame);
    EXPECT_EQ(runs, 0);
}

TEST(LifecycleTest, DestroyEndsRoutinesAndARoutineMayDestroyItsHost) {
    Runtime runtime;
    GameObject& o = runtime.CreateObject("Host");
    auto& host = o.AddComponent<Component>();
    int runs = 0;
    // This wait is far longer than the 0.05 s after which the host goes away, so the 60 frames
    // below would raise runs if the routine outlived its host.
    host.StartRoutine(CountAfter(runs, 0.5f));
    // The state comes in as parameters because a coroutine keeps those in its own frame, the Ref
    // by value; captures would stay in the lambda object instead.
    auto selfDestroy = [](Runtime& rt, Ref<GameObject> obj) -> Routine {
        co_await WaitForSeconds{0.05f};
        obj->SetActive(false);  // ends this very routine's host; must not free the running frame
        // This still runs in the same resumption, after the host was deactivated, and reads rt and
        // obj from the coroutine frame. That frame may be released only once the body has given up
        // control.
        rt.Destroy(*obj);
    };
    host.StartRoutine(selfDestroy(runtime, o));
    for (int i = 0; i < 60; ++i)
        runtime.Frame(kFrame);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(runtime.GetActiveScene().GetObjects().empty());
}

TEST(LifecycleTest, RoutineRunsEveryStepAcrossWaits) {
    Runtime runtime;
    auto& host = runtime.CreateObject("Host").AddComponent<Component>();
    std::vector<double> times;
    auto steps = [](std::vector<double>& out) -> Routine {
        out.push_back(Time::GameTime());
        co_await WaitForSeconds{0.1f};
        out.push_back(Time::GameTime());
        co_await WaitForSeconds{0.1f};
        out.push_back(Time::GameTime());
    };
    host.StartRoutine(steps(times));
    for (int i = 0; i < 30; ++i)
        runtime.Frame(kFrame);
    // An assertion rather than an expectation, since the lines below index the vector and must not
    // run when a step is missing.
    ASSERT_EQ(times.size(), 3u);
    EXPECT_DOUBLE_EQ(times[0], 0.0) << "the first step runs inside StartRoutine";
    // 0.1 s is 6 frames. Resuming one frame late would give about 0.117, far outside the
    // tolerance, which is there only for float rounding.
    EXPECT_NEAR(times[1], 0.1, 1e-5);
    EXPECT_NEAR(times[2], 0.2, 1e-5);
}

}  // namespace
}  // namespace Platform
