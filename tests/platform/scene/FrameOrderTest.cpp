// What runs first inside one step of the frame: components of one object, of
// several objects, components made or re-enabled on the way, and the phase
// hooks of the platform services.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HookLog.h"
#include "platform/scene/Routine.h"
#include "platform/scene/Runtime.h"

namespace Platform {
namespace {

using Testing::HookLog;
using Testing::LoggingComponent;

constexpr float kFrame = 1.0f / 60.0f;

// Two kinds of component, to show that the kind plays no part in the order.
class Mover : public LoggingComponent {
public:
    using LoggingComponent::LoggingComponent;
};
class Shooter : public LoggingComponent {
public:
    using LoggingComponent::LoggingComponent;
};

// The lines of `log` that end with `hook` (".Start", ".Update", ...), in order.
std::vector<std::string> Only(const HookLog& log, const std::string& hook) {
    std::vector<std::string> lines;
    for (const std::string& line : log.lines) {
        if (line.ends_with(hook))
            lines.push_back(line.substr(0, line.size() - hook.size()));
    }
    return lines;
}

Routine LogAfter(HookLog& log, float seconds, std::string line) {
    co_await WaitForSeconds{seconds};
    log.Add(std::move(line));
}

TEST(FrameOrderTest, ALoadedTreeRunsInFileOrderParentsFirstComponentsAsListed) {
    HookLog log;  // outlives the runtime, whose teardown still logs
    Runtime runtime;
    // As a file loads: every object and component first, the hooks when the batch ends.
    runtime.BeginLoadBatch();
    GameObject& first = runtime.CreateObject("First");
    first.AddComponent<Shooter>(log, "first.shooter");
    first.AddComponent<Mover>(log, "first.mover");
    first.AddComponent<Shooter>(log, "first.shooter2");
    GameObject& child = runtime.CreateObject("Child", &first.GetTransform());
    child.AddComponent<Mover>(log, "child");
    GameObject& second = runtime.CreateObject("Second");
    second.AddComponent<Mover>(log, "second");
    GameObject& grandchild = runtime.CreateObject("Grandchild", &child.GetTransform());
    grandchild.AddComponent<Shooter>(log, "grandchild");
    runtime.EndLoadBatch({&first, &second});
    runtime.Frame(kFrame);

    const std::vector<std::string> order = {"first.shooter", "first.mover", "first.shooter2",
                                            "child",         "grandchild",  "second"};
    EXPECT_EQ(Only(log, ".Awake"), order);
    EXPECT_EQ(Only(log, ".Start"), order);
    EXPECT_EQ(Only(log, ".Update"), order);
    EXPECT_EQ(Only(log, ".LateUpdate"), order);
}

TEST(FrameOrderTest, ObjectsMadeOneByOneRunInTheOrderTheirComponentsWereAdded) {
    HookLog log;
    Runtime runtime;
    GameObject& a = runtime.CreateObject("A");
    GameObject& b = runtime.CreateObject("B");
    b.AddComponent<Mover>(log, "b1");
    a.AddComponent<Shooter>(log, "a1");
    b.AddComponent<Shooter>(log, "b2");
    runtime.Frame(kFrame);
    const std::vector<std::string> order = {"b1", "a1", "b2"};
    EXPECT_EQ(Only(log, ".Start"), order);
    EXPECT_EQ(Only(log, ".Update"), order);
}

TEST(FrameOrderTest, NewcomersAndReEnabledComponentsRunBehindTheOthers) {
    HookLog log;
    Runtime runtime;
    GameObject& o = runtime.CreateObject("O");
    auto& a = o.AddComponent<Mover>(log, "a");
    auto& b = o.AddComponent<Shooter>(log, "b");
    o.AddComponent<Mover>(log, "c");
    int frame = 1;
    // b's Start makes an object that starts in the same pass; a's Update in the
    // second frame makes one that starts in the third.
    a.onUpdate = [&] {
        if (frame == 2)
            runtime.CreateObject("FromUpdate").AddComponent<Shooter>(log, "fromUpdate");
    };
    b.onStart = [&] { runtime.CreateObject("FromStart").AddComponent<Mover>(log, "fromStart"); };
    runtime.Frame(kFrame);
    EXPECT_EQ(Only(log, ".Start"), (std::vector<std::string>{"a", "b", "c", "fromStart"}));
    EXPECT_EQ(Only(log, ".Update"), (std::vector<std::string>{"a", "b", "c", "fromStart"}))
        << "started in this frame: its Update is in this frame too";

    frame = 2;
    log.Clear();
    runtime.Frame(kFrame);
    EXPECT_EQ(Only(log, ".Update"), (std::vector<std::string>{"a", "b", "c", "fromStart"}));

    frame = 3;
    log.Clear();
    b.SetEnabled(false);
    b.SetEnabled(true);
    runtime.Frame(kFrame);
    EXPECT_EQ(Only(log, ".Start"), (std::vector<std::string>{"fromUpdate"}));
    // b joined again when it was enabled, before the frame; fromUpdate at its Start in it.
    const std::vector<std::string> order = {"a", "c", "fromStart", "b", "fromUpdate"};
    EXPECT_EQ(Only(log, ".Update"), order);
    EXPECT_EQ(Only(log, ".LateUpdate"), order);
}

TEST(FrameOrderTest, RoutinesInTheOrderTheirWaitsBeganThenDestroysComponentsFirst) {
    HookLog log;
    Runtime runtime;
    auto& host = runtime.CreateObject("Host").AddComponent<Mover>(log, "host");
    host.StartRoutine(LogAfter(log, 0.02f, "longer wait, begun first"));
    host.StartRoutine(LogAfter(log, 0.01f, "shorter wait, begun second"));
    GameObject& x = runtime.CreateObject("X");
    x.AddComponent<Mover>(log, "x");
    GameObject& y = runtime.CreateObject("Y");
    auto& yComponent = y.AddComponent<Shooter>(log, "y");
    GameObject& z = runtime.CreateObject("Z");
    z.AddComponent<Mover>(log, "z");
    host.onUpdate = [&] {
        runtime.Destroy(x);
        runtime.Destroy(yComponent);
        runtime.Destroy(z);
        host.onUpdate = nullptr;
    };
    log.Clear();
    runtime.Frame(0.05f);
    std::vector<std::string> routines;
    for (const std::string& line : log.lines) {
        if (line.find(" wait, ") != std::string::npos)
            routines.push_back(line);
    }
    EXPECT_EQ(routines,
              (std::vector<std::string>{"longer wait, begun first", "shorter wait, begun second"}))
        << "both waits end in this frame; the older one resumes first";
    EXPECT_EQ(Only(log, ".OnDestroy"), (std::vector<std::string>{"y", "x", "z"}));
}

TEST(FrameOrderTest, PhaseHooksRunInTheOrderAddedAndANewcomerWaitsForTheNextPass) {
    HookLog log;
    Runtime runtime;
    runtime.AddPhaseHook(FramePhase::Tweens, [&log] { log.Add("tweens"); });
    runtime.AddPhaseHook(FramePhase::Input, [&log] { log.Add("pointer"); });
    bool installed = false;
    // A service installed from inside a hook of the same phase, as an animator
    // made by a tween's callback installs the animation system.
    runtime.AddPhaseHook(FramePhase::Tweens, [&] {
        if (installed)
            return;
        installed = true;
        for (int i = 0; i < 64; ++i)  // enough to outgrow any first allocation
            runtime.AddPhaseHook(FramePhase::Tweens, [&log, i] {
                if (i == 0)
                    log.Add("animators");
            });
    });
    runtime.AddPhaseHook(FramePhase::Input, [&log] { log.Add("ui"); });
    runtime.AddPhaseHook(FramePhase::Tweens, [&log] { log.Add("last tweens hook"); });

    runtime.Frame(kFrame);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"pointer", "ui", "tweens", "last tweens hook"}));
    log.Clear();
    runtime.Frame(kFrame);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"pointer", "ui", "tweens", "last tweens hook",
                                                   "animators"}));
}

}  // namespace
}  // namespace Platform
