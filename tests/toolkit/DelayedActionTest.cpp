// DelayedAction: runs once after its delay of game time, never inside Execute,
// and never once its host object has been deactivated.

#include <gtest/gtest.h>

#include "platform/scene/Runtime.h"
#include "toolkit/DelayedAction.h"

namespace {

using Platform::Component;
using Platform::Runtime;
using Velmo::Toolkit::DelayedAction;

// DelayedAction is run here on a bare Runtime without a game scene. Each test creates its own
// runtime and host, counts callbacks in a local counter and moves time on by hand in fixed frames.
// Execute only starts the wait, and the callback comes during a later Frame call, so the checks
// stand between calls of RunFor.
constexpr float kFrame = 1.0f / 60.0f;

void RunFor(Runtime& runtime, float seconds) {
    // Adding 0.5 rounds to the nearest frame: 0.2 s is 12 frames, even if the division lands just
    // under 12.
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i)
        runtime.Frame(kFrame);
}

TEST(DelayedActionTest, RunsOnceAfterItsDelayAndNeverInsideExecute) {
    Runtime runtime;
    auto& host = runtime.CreateObject("Host").AddComponent<Component>();
    int runs = 0;
    const DelayedAction action([&runs] { ++runs; }, 0.2f);
    action.Execute(host);
    EXPECT_EQ(runs, 0);
    RunFor(runtime, 0.1f);
    EXPECT_EQ(runs, 0);
    RunFor(runtime, 0.1f);
    EXPECT_EQ(runs, 1);
    RunFor(runtime, 1.0f);
    EXPECT_EQ(runs, 1);

    DelayedAction immediate([&runs] { ++runs; }, 0);
    immediate.Execute(host);
    EXPECT_EQ(runs, 1) << "a zero delay still waits for the next frame";
    runtime.Frame(kFrame);
    EXPECT_EQ(runs, 2);
}

TEST(DelayedActionTest, ExecuteTwiceRunsTwiceEachAfterItsOwnDelay) {
    Runtime runtime;
    auto& host = runtime.CreateObject("Host").AddComponent<Component>();
    int runs = 0;
    const DelayedAction action([&runs] { ++runs; }, 0.5f);
    action.Execute(host);
    RunFor(runtime, 0.25f);
    // Started at 0.25 s, this wait ends at 0.75 s, while the first ends at 0.5 s.
    action.Execute(host);
    RunFor(runtime, 0.25f);
    EXPECT_EQ(runs, 1);
    RunFor(runtime, 0.25f);
    EXPECT_EQ(runs, 2);
}

TEST(DelayedActionTest, TimeScaleZeroHoldsItUntilTimeResumes) {
    Runtime runtime;
    auto& host = runtime.CreateObject("Host").AddComponent<Component>();
    int runs = 0;
    // The action is a temporary that is gone after this statement, so the wait cannot depend on it
    // staying alive.
    DelayedAction([&runs] { ++runs; }, 0.2f).Execute(host);
    runtime.GetClock().timeScale = 0;
    RunFor(runtime, 5.0f);
    EXPECT_EQ(runs, 0);
    runtime.GetClock().timeScale = 1;
    RunFor(runtime, 0.2f);
    EXPECT_EQ(runs, 1);
}

TEST(DelayedActionTest, DeactivatedHostDropsItEvenWhenActivatedAgain) {
    Runtime runtime;
    auto& host = runtime.CreateObject("Host").AddComponent<Component>();
    int runs = 0;
    DelayedAction([&runs] { ++runs; }, 0.2f).Execute(host);
    RunFor(runtime, 0.1f);
    host.GetGameObject().SetActive(false);
    // No frame passes between off and on, so the deactivation itself must drop the wait.
    host.GetGameObject().SetActive(true);
    RunFor(runtime, 1.0f);
    EXPECT_EQ(runs, 0);
}

TEST(DelayedActionTest, AbsentActionOnlyWaits) {
    Runtime runtime;
    auto& host = runtime.CreateObject("Host").AddComponent<Component>();
    int runs = 0;
    DelayedAction(nullptr, 0.1f).Execute(host);
    DelayedAction([&runs] { ++runs; }, 0.2f).Execute(host);
    RunFor(runtime, 0.1f);
    EXPECT_EQ(runs, 0) << "the empty one's end runs nothing";
    RunFor(runtime, 0.4f);
    EXPECT_EQ(runs, 1) << "and leaves the host's other waits running";
}

}  // namespace
