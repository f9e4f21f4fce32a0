// PlayerController in the shipped scene: touch begin and end drive the Hold and
// Release states, a push opens its volume for 0.2 s of game time, and the finish
// walks the boy to his spot beside the road's end.

#include <gtest/gtest.h>

#include "platform/ExpectNear.h"
#include "player/PlayerSceneFixture.h"

namespace GameTesting {
namespace {

using Platform::Vector3;
using RoadguardTest::ExpectNear;
using States = PlayerAnimationHandler::AnimationStates;

class PlayerControllerTest : public PlayerSceneFixture {};

TEST_F(PlayerControllerTest, PressHoldsReleasePushesAndReleases) {
    Load();
    PlayLevel();
    EXPECT_EQ(Animation().GetAnimationState(), States::Walk);
    EXPECT_FALSE(Pusher().IsActiveSelf()) << "inactive at load";
    Boy().OnTouchBegin();
    Frame();
    EXPECT_EQ(Animation().GetAnimationState(), States::Hold);
    EXPECT_EQ(Animator().GetCurrentStateName(), "Hold");
    Boy().OnTouchEnd();
    EXPECT_TRUE(Pusher().IsActiveSelf()) << "the push comes at once";
    Frame();
    EXPECT_EQ(Animation().GetAnimationState(), States::Release);
    EXPECT_EQ(Animator().GetCurrentStateName(), "Release");
}

TEST_F(PlayerControllerTest, PushVolumeOpensForPointTwoSecondsAtTheReachOfThatMoment) {
    Load();
    PlayLevel();
    Boy().OnArmGrowth();
    const Vector3 reach = Reach().GetSize();
    const double t0 = Time();
    Boy().OnPush();
    auto& volume = *Pusher().GetComponent<Platform::BoxCollider>();
    EXPECT_EQ(volume.GetSize(), reach);
    Boy().OnArmGrowth();  // a diamond during the window
    RunUntil(t0 + 0.1);
    EXPECT_TRUE(Pusher().IsActiveSelf());
    EXPECT_EQ(volume.GetSize(), reach) << "later growth does not resize a push under way";
    RunUntil(t0 + 0.18);
    EXPECT_TRUE(Pusher().IsActiveSelf());
    RunUntilAfter(t0 + 0.2);
    EXPECT_FALSE(Pusher().IsActiveSelf());
}

TEST_F(PlayerControllerTest, ASecondPushIsCutShortByTheFirstOnesClose) {
    Load();
    PlayLevel();
    const double t0 = Time();
    Boy().OnPush();
    RunUntil(t0 + 0.15);
    Boy().OnPush();
    struct Probe {
        double after;
        bool active;
    };
    // The closes fall on frame edges (0.2 s is 12 frames): probe clear of them.
    const Probe probes[] = {{0.17, true}, {0.18, true},  {0.215, false},
                            {0.3, false}, {0.34, false}, {0.37, false}};
    for (const Probe& p : probes) {
        RunUntil(t0 + p.after);
        EXPECT_EQ(Pusher().IsActiveSelf(), p.active) << "at " << p.after << " s";
    }
    // The second close, due at 0.35 s, must not close a third push made just before it.
    RunUntil(t0 + 0.5);
    const double t1 = Time();
    Boy().OnPush();
    RunUntil(t1 + 0.1);
    EXPECT_TRUE(Pusher().IsActiveSelf());
}

TEST_F(PlayerControllerTest, FinishWalksToTheSpotBesideTheRoadsEnd) {
    Load();
    PlayLevel();
    Platform::Transform& last = InLevel("Last Point")->GetTransform();
    last.SetPosition({0, 0, 40});
    const double t0 = Time();
    Boy().OnFinish();
    EXPECT_EQ(Animation().GetAnimationState(), States::Win);
    // The walk to the spot takes 0.5 s; the body gets there in the first physics
    // step after the tween's last frame, which runs at most a step and a frame later.
    const Vector3 spot{5, 0.1f, 38};
    while (Vector3::Distance(Boy().GetTransform().GetPosition(), spot) > 1e-3f && Time() < t0 + 2)
        Frame();
    EXPECT_GE(Time() - t0, 0.5 - 1e-6);
    EXPECT_LE(Time() - t0, 0.5 + 0.02 + kFrame + 1e-6);
    RunFor(1.2);
    ExpectNear(Boy().GetTransform().GetPosition(), spot, 0.15f);
    const Vector3 end = InLevel("End Position")->GetTransform().GetPosition();
    const Vector3 toEnd = (end - Boy().GetTransform().GetPosition()).Normalized();
    const Vector3 facing = Boy().GetTransform().GetForward();
    EXPECT_GT(Vector3::Dot(Vector3{toEnd.x, 0, toEnd.z}.Normalized(), facing), 0.95f)
        << "faces the end position";
    EXPECT_EQ(Animation().GetAnimationState(), States::Win);
}

}  // namespace
}  // namespace GameTesting
