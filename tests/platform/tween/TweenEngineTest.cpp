// The engine's rules: game time only, order of callbacks, kills, and targets
// that go away.

#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/tween/TweenFixture.h"

namespace Platform::Testing {
namespace {

// At 10 units in 1 s, each 0.1 s frame moves the target by one unit. Three frames reach 3, the 50
// frozen frames add nothing, and seven more finish at 10.
TEST_F(TweenFixture, TimeScaleZeroFreezesTweens) {
    Transform& t = Make().GetTransform();
    int completions = 0;
    Tweens::MoveX(t, 10, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    Frames(3);
    runtime.GetClock().timeScale = 0;
    Frames(50);
    EXPECT_NEAR(t.GetPosition().x, 3, 1e-4);
    EXPECT_EQ(completions, 0);
    runtime.GetClock().timeScale = 1;
    // Nine moving frames in all, one short of the full second, so completion must still be
    // outstanding.
    Frames(6);
    EXPECT_EQ(completions, 0);
    Frames(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(t.GetPosition().x, 10);
}

TEST_F(TweenFixture, ChainedCompletionsRunInOrderEachAfterTheLast) {
    // The prize pulse: four scale steps, each started by the previous one's completion.
    Transform& t = Make().GetTransform();
    std::vector<std::string> log;
    // Records the frame in which a completion ran, so the log checks timing as well as order.
    const auto stamp = [&](const char* what) {
        log.push_back(std::string(what) + "@" + std::to_string(runtime.GetClock().frameCount));
    };
    Tweens::Scale(t, 1.1f, 0.2f).OnComplete([&] {
        stamp("1.1");
        Tweens::Scale(t, 0.95f, 0.1f).OnComplete([&] {
            stamp("0.95");
            Tweens::Scale(t, 1.05f, 0.1f).OnComplete([&] {
                stamp("1.05");
                Tweens::Scale(t, 1.0f, 0.3f).OnComplete([&] { stamp("1"); });
            });
        });
    });
    Frames(10);
    // The durations take 2, 1, 1 and 3 frames, which add up to 2, 3, 4 and 7. A follow-up tween
    // that also moved in the frame that created it would finish one frame too soon.
    EXPECT_EQ(log, (std::vector<std::string>{"1.1@2", "0.95@3", "1.05@4", "1@7"}));
    EXPECT_EQ(t.GetLocalScale(), Vector3::One());
}

TEST_F(TweenFixture, CallbacksOfOneTweenRunInTheOrderAdded) {
    Transform& t = Make().GetTransform();
    std::vector<std::string> log;
    Tween tween = Tweens::MoveY(t, 1, 0.1f);
    // Adding the update callback between the two completions shows that order of adding counts
    // only within a kind: in the final frame the update still runs before both.
    tween.OnComplete([&] { log.push_back("complete A"); })
        .OnUpdate([&] { log.push_back("update"); })
        .OnComplete([&] { log.push_back("complete B"); });
    // The tween is done after one frame; the second shows that no callback runs again.
    Frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"update", "complete A", "complete B"}));
}

// Starts a tween from its frame hook in the frame it is told.
class StartsTweenInUpdate final : public Component {
public:
    void Update() override {
        // The exact match makes this fire in one frame only, so no second tween is started.
        if (runtime->GetClock().frameCount == startFrame) {
            Tweens::MoveX(GetTransform(), 1, 0.2f).SetEase(Ease::Linear);
        }
    }
    // Used without a null check, so it has to be set before the first frame runs.
    Runtime* runtime = nullptr;
    long startFrame = 0;
};

TEST_F(TweenFixture, ATweenStartsMovingInTheFrameAfterItIsMade) {
    // Made at game time 0.3 in a frame hook: half way at 0.4, done at 0.5.
    GameObject& o = Make();
    auto& starter = o.AddComponent<StartsTweenInUpdate>();
    starter.runtime = &runtime;
    starter.startFrame = 3;
    Frames(3);
    // The hook in frame 3 has already made the tween, yet nothing has moved: its first step
    // belongs to frame 4.
    EXPECT_EQ(o.GetTransform().GetPosition().x, 0);
    Frames(1);
    EXPECT_NEAR(o.GetTransform().GetPosition().x, 0.5f, 1e-5);
    Frames(1);
    EXPECT_EQ(o.GetTransform().GetPosition().x, 1);
}

TEST_F(TweenFixture, DestroyedTargetKillsItsTweenSilently) {
    GameObject& a = Make("A");
    GameObject& b = Make("B");
    GameObject& owner = Make("Owner");
    int calls = 0;
    float value = 0;
    const Tween move =
        Tweens::MoveX(a.GetTransform(), 5, 1.0f).OnUpdate([&] { ++calls; }).OnComplete([&] {
            ++calls;
        });
    const Tween scale = Tweens::Scale(b.GetTransform(), 2.0f, 1.0f).OnComplete([&] { ++calls; });
    // The getter and setter touch only a local variable. `owner` is there for its lifetime, so
    // destroying it must stop the tween although the value still exists.
    const Tween number = Tweens::To(
                             owner, [&] { return value; }, [&](float v) { value = v; }, 1, 1.0f)
                             .OnComplete([&] { ++calls; });
    Frames(2);
    // Only `move` has an update callback, so two frames give two calls; none of the three tweens
    // has completed yet.
    EXPECT_EQ(calls, 2);
    calls = 0;
    Destroy(a);                 // gone at the end of this frame
    Destroy(b.GetTransform());  // the same, through its transform
    Destroy(owner);
    const float valueBefore = value;
    runtime.Frame(kStep);  // being destroyed: already no step
    Frames(20);
    EXPECT_EQ(calls, 0);
    // The setter was not called after the owner's destruction, not even in the frame that carried
    // it out.
    EXPECT_EQ(value, valueBefore);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(scale.IsActive());
    EXPECT_FALSE(number.IsActive());
    EXPECT_EQ(engine.GetActiveCount(), 0u);
}

TEST_F(TweenFixture, KillStopsWhereItIsOrJumpsToTheEnd) {
    Transform& a = Make().GetTransform();
    Transform& b = Make().GetTransform();
    int calls = 0;
    // The two completions add 1 and 10, so the total tells which of them ran.
    Tween stop = Tweens::MoveX(a, 10, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++calls; });
    Tween finish =
        Tweens::MoveX(b, 10, 1.0f).SetEase(Ease::Linear).OnComplete([&] { calls += 10; });
    Frames(3);
    // A plain kill leaves the target at 3 and skips the completion. `Kill(true)` on the next line
    // moves the other target to 10 and runs its completion at once, without waiting for a frame.
    stop.Kill();
    finish.Kill(true);
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(b.GetPosition().x, 10);
    Frames(20);
    EXPECT_NEAR(a.GetPosition().x, 3, 1e-4);
    EXPECT_EQ(calls, 10);
    stop.Kill(true);  // a dead handle does nothing
    EXPECT_EQ(calls, 10);
}

TEST_F(TweenFixture, TweensMadeAndKilledInsideCallbacksAreSafe) {
    // Enough tweens made from a callback to move the engine's storage under it.
    Transform& t = Make().GetTransform();
    std::vector<Tween> made;
    // Made before the tween whose callback kills it, so it is already in the engine and the kill
    // hits another tween during the engine's step.
    Tween victim = Tweens::MoveY(t, 1, 1.0f);
    // At 0.1 s long, this tween updates once, so the callback makes 200 tweens and not 200 per
    // frame.
    Tweens::MoveX(t, 1, 0.1f).OnUpdate([&] {
        victim.Kill();
        for (int i = 0; i < 200; ++i)
            made.push_back(Tweens::MoveZ(Make().GetTransform(), 1, 0.1f));
    });
    Frames(1);
    EXPECT_FALSE(victim.IsActive());
    // The victim was killed and the mover has finished, so only the 200 new ones are left, none of
    // them stepped yet.
    EXPECT_EQ(engine.GetActiveCount(), 200u);
    Frames(1);
    EXPECT_EQ(engine.GetActiveCount(), 0u);
    for (const Tween& m : made)
        EXPECT_FALSE(m.IsActive());
}

TEST_F(TweenFixture, ZeroDurationCompletesOnTheNextFrame) {
    Transform& t = Make().GetTransform();
    bool done = false;
    Tweens::Move(t, {1, 2, 3}, 0).OnComplete([&] { done = true; });
    // Even with no duration the completion waits for a frame, so a caller can still attach
    // callbacks after making the tween.
    EXPECT_FALSE(done);
    Frames(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(t.GetPosition(), (Vector3{1, 2, 3}));
}

TEST_F(TweenFixture, FadesTheUisPanelGroup) {
    static_assert(AlphaGroup<CanvasGroup>, "the UI's panel group fades without adapters");
    auto& group = Make("Panel").AddComponent<CanvasGroup>();
    // Set before the tween is made, so the fade has a known start and visible progress to make.
    group.SetAlpha(0);
    bool shown = false;
    Tweens::Fade(group, 1, 0.2f).OnComplete([&] { shown = true; });
    Frames(2);
    EXPECT_TRUE(shown);
    EXPECT_EQ(group.GetAlpha(), 1);
}

// Counts the bodies that enter its trigger.
class TriggerCounter final : public Component {
public:
    // Counts entries and not the steps spent inside, so one pass through the trigger adds one.
    void OnTriggerEnter(Collider& /*other*/) override { ++entered; }
    int entered = 0;
};

TEST(BodyTweenTest, MovesTheBodyThroughThePhysicsWorldSoTriggersFire) {
    Runtime runtime;
    InstallPhysics(runtime);
    InstallTweens(runtime);
    GameObject& wall = runtime.CreateObject("Wall");
    wall.GetTransform().SetPosition({0, 1, 6});
    auto& trigger = wall.AddComponent<BoxCollider>();
    trigger.SetSize({4, 2, 0.5f});
    trigger.SetIsTrigger(true);
    auto& counter = wall.AddComponent<TriggerCounter>();

    GameObject& boss = runtime.CreateObject("Boss");
    boss.GetTransform().SetPosition({0, 1, 0});
    // The body is kinematic, so its movement comes from the tween and not from forces. It covers
    // 12 units in 0.4 s, which is 0.6 per 0.02 s frame, and reaches the trigger centred on z = 6
    // on the way.
    auto& body = boss.AddComponent<Rigidbody>();
    body.SetIsKinematic(true);
    boss.AddComponent<BoxCollider>();
    bool arrived = false;
    Tweens::MoveBody(body, {0, 1, 12}, 0.4f).SetEase(Ease::Linear).OnComplete([&] {
        arrived = true;
    });
    for (int i = 0; i < 20; ++i)
        runtime.Frame(0.02f);  // one physics step a frame
    EXPECT_TRUE(arrived);
    EXPECT_EQ(counter.entered, 1);
    // The last move happens in the next physics step, like every other.
    EXPECT_TRUE(Near(boss.GetTransform().GetPosition(), {0, 1, 11.4f}));
    // After 20 frames the body stood at 11.4, one step of 0.6 short of its end. One more frame
    // carries out the move that the completed tween had asked for.
    runtime.Frame(0.02f);
    EXPECT_TRUE(Near(boss.GetTransform().GetPosition(), {0, 1, 12}));
}

TEST(TweenHandleTest, NullAndForeignHandlesDoNothing) {
    Tween none;
    // Each call on an empty handle returns a handle again, so a whole chain works without checks.
    EXPECT_FALSE(none.SetEase(Ease::Linear).OnComplete([] {}).IsActive());
    Tween fromFirst;
    {
        Runtime first;
        InstallTweens(first);
        // Declared outside the block, so the handle outlives the runtime and the engine that made
        // it.
        fromFirst = Tweens::MoveX(first.CreateObject("A").GetTransform(), 1, 1.0f);
        EXPECT_TRUE(fromFirst.IsActive());
    }
    Runtime second;
    InstallTweens(second);
    // Like `fromFirst`, this is the first tween of its engine. A handle that went by position
    // alone would mistake one for the other, and the kill below would stop the wrong tween.
    const Tween mine = Tweens::MoveX(second.CreateObject("B").GetTransform(), 1, 1.0f);
    EXPECT_FALSE(fromFirst.IsActive());
    fromFirst.Kill();
    EXPECT_TRUE(mine.IsActive());
}

}  // namespace
}  // namespace Platform::Testing
