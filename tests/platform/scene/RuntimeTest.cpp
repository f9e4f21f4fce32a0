// The frame order, time, and scene loading of the runtime.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "HookLog.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Routine.h"

namespace Platform {
namespace {

using Testing::HookLog;
using Testing::LoggingComponent;

// Checks how one Frame call orders its work, how many fixed steps scaled time gives and what a
// scene load removes or keeps. The order test turns phase hooks, component hooks, a LogAfter
// routine, a destroy and a scene load into lines of one HookLog, so a single list shows their
// places. The loading and search tests use the empty Survivor type as something to look for.
Routine LogAfter(HookLog& log, float seconds, std::string line) {
    co_await WaitForSeconds{seconds};
    log.Add(std::move(line));
}

TEST(RuntimeTest, OneFrameRunsItsStagesInOrder) {
    HookLog log;  // outlives the runtime, whose teardown still logs
    Runtime runtime;
    for (FramePhase phase :
         {FramePhase::Input, FramePhase::FixedStep, FramePhase::Tweens, FramePhase::Render}) {
        // The phase is captured by value, as the loop variable is gone when the hook runs.
        runtime.AddPhaseHook(
            phase, [&log, phase] { log.Add("phase" + std::to_string(static_cast<int>(phase))); });
    }
    GameObject& o = runtime.CreateObject("A");
    auto& c = o.AddComponent<LoggingComponent>(log, "a");
    // Even a wait of zero does not finish inside StartRoutine: the line survives the Clear below
    // and comes after a.Update.
    c.StartRoutine(LogAfter(log, 0, "routine"));
    // Only asks for the load, so the loader set on the next line is still in time.
    runtime.LoadScene("Next");
    runtime.SetSceneLoader([&log](Runtime&, Scene&) { log.Add("load"); });
    // Asked for during Update, yet a.LateUpdate still runs before the object goes.
    c.onUpdate = [&runtime, &o] { runtime.Destroy(o); };
    log.Clear();

    // Exactly one fixed step long, so phase1 appears once.
    runtime.Frame(0.02f);

    // The Start comes before the fixed step: no physics hook may reach an unstarted component.
    const std::vector<std::string> expected = {
        "phase0",       "a.Start",     "phase1",      "a.Update", "routine", "phase2",
        "a.LateUpdate", "a.OnDisable", "a.OnDestroy", "load",     "phase3"};
    EXPECT_EQ(log.lines, expected);
}

TEST(RuntimeTest, FixedStepsFollowScaledTime) {
    Runtime runtime;
    int steps = 0;
    runtime.AddPhaseHook(FramePhase::FixedStep, [&steps] { ++steps; });
    for (int i = 0; i < 60; ++i)
        runtime.Frame(1.0f / 60.0f);
    EXPECT_EQ(steps, 50);  // one second of 0.02 s steps

    runtime.GetClock().timeScale = 0;
    for (int i = 0; i < 60; ++i)
        runtime.Frame(1.0f / 60.0f);
    EXPECT_EQ(steps, 50);
    EXPECT_NEAR(runtime.GetClock().time, 1.0, 1e-5);
    // Frozen frames still count: 60 at normal speed plus 60 at scale zero, while the time stays at
    // one second.
    EXPECT_EQ(runtime.GetClock().frameCount, 120);
}

class Survivor : public Component {};

TEST(RuntimeTest, SceneLoadReplacesSceneObjectsAndKeepsSurvivors) {
    Runtime runtime;
    int loads = 0;
    runtime.SetSceneLoader([&loads](Runtime& rt, Scene&) {
        ++loads;
        rt.CreateObject("Fresh");
    });
    GameObject& old = runtime.CreateObject("Old");
    GameObject& keeper = runtime.CreateObject("Keeper");
    GameObject& keeperChild = runtime.CreateObject("Child", &keeper.GetTransform());
    keeperChild.AddComponent<Survivor>();
    runtime.DontDestroyOnLoad(keeperChild);  // moves the whole tree
    Ref<GameObject> oldRef = old, keeperRef = keeper;

    runtime.LoadScene("Game");
    EXPECT_TRUE(oldRef) << "the load waits for the end of the frame";
    runtime.Frame(0.016f);

    EXPECT_EQ(loads, 1);
    EXPECT_EQ(runtime.GetSceneLoadCount(), 1);
    EXPECT_FALSE(oldRef);
    // Ends the test if the keeper was lost, because the next line dereferences the handle.
    ASSERT_TRUE(keeperRef);
    EXPECT_EQ(&keeperRef->GetScene(), &runtime.GetPersistentScene());
    EXPECT_EQ(runtime.GetActiveScene().GetName(), "Game");
    // Just the loader's object: the keeper and its child are in the persistent scene and not
    // counted here.
    ASSERT_EQ(runtime.GetActiveScene().GetObjects().size(), 1u);
    EXPECT_EQ(runtime.GetActiveScene().GetObjects()[0]->GetName(), "Fresh");
    EXPECT_NE(runtime.FindObjectOfType<Survivor>(), nullptr);
}

TEST(RuntimeTest, FindObjectOfTypeSkipsInactiveUnlessAsked) {
    Runtime runtime;
    GameObject& o = runtime.CreateObject("Hidden");
    o.AddComponent<Survivor>();
    o.SetActive(false);
    EXPECT_EQ(runtime.FindObjectOfType<Survivor>(), nullptr);
    EXPECT_NE(runtime.FindObjectOfType<Survivor>(true), nullptr);
}

// Records which runtime each of its hooks finds current.
class RuntimeSeer final : public Component {
public:
    explicit RuntimeSeer(std::vector<const Runtime*>& seen) : seen_(seen) {}
    void OnEnable() override { seen_.push_back(&Runtime::Current()); }
    void OnDisable() override { seen_.push_back(&Runtime::Current()); }
    void Update() override { seen_.push_back(&Runtime::Current()); }
    void OnDestroy() override { seen_.push_back(&Runtime::Current()); }

private:
    std::vector<const Runtime*>& seen_;
};

// Components reach their runtime as the current one, so the current one must be
// theirs in every hook, even while a newer runtime exists.
TEST(RuntimeTest, HooksOfAnOlderRuntimeFindItCurrent) {
    std::vector<const Runtime*> seen;
    auto older = std::make_unique<Runtime>();
    const Runtime* const olderAddress = older.get();
    GameObject& o = older->CreateObject("A");
    const Runtime newer;
    o.AddComponent<RuntimeSeer>(seen);  // OnEnable
    o.SetActive(false);                 // OnDisable
    {
        const Runtime newest;
        o.SetActive(true);  // OnEnable
    }
    const Runtime newest;
    older->Frame(0.02f);  // Update
    older.reset();        // OnDisable, OnDestroy
    EXPECT_EQ(seen, std::vector<const Runtime*>(6, olderAddress));
    EXPECT_FALSE(Runtime::HasCurrent());  // it was current: none is, rather than a freed one
}

}  // namespace
}  // namespace Platform
