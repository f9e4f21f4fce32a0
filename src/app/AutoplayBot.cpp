#include "app/AutoplayBot.h"

#include "app/GuardTactics.h"

namespace App {

namespace {

using Platform::Vector3;

// How soon the bot pushes after a press and presses again after a push, how far
// its finger may move the steering point in one frame (world units), and a
// tap's length in frames.
constexpr double kHoldBeforePush = 0.12;
constexpr double kPushInterval = 0.3;
constexpr float kMaxDragPerFrame = 1.2f;
constexpr int kTapFrames = 2;

}  // namespace

AutoplayBot::AutoplayBot(Platform::Runtime& runtime, Platform::PointerInput& pointer)
    : view_(runtime), finger_(pointer) {}

void AutoplayBot::Play(const Sight& sight) {
    const double now = sight.time;
    if (!finger_.IsDown()) {
        finger_.Press(FindHome(sight), now);
        return;
    }
    if (ShouldPush(sight) && now - finger_.GetPressedAt() >= kHoldBeforePush &&
        now - lastPushAt_ >= kPushInterval) {
        finger_.Lift(now);  // the lift is the push; the finger comes down again next frame
        lastPushAt_ = now;
        return;
    }
    Vector3 drag = ChooseSpot(sight) - EstimateSteeringPoint(sight);
    if (drag.Magnitude() > kMaxDragPerFrame)
        drag = drag.Normalized() * kMaxDragPerFrame;
    if (const auto to = FindFingerTarget(sight, finger_.GetPosition(), drag))
        finger_.MoveTo(*to);
    else
        finger_.Lift(now);  // the finger ran out of room: take it up and put it down again
}

void AutoplayBot::BeforeFrame() {
    const Sight sight = view_.Look();
    const double now = sight.time;
    if (tapFramesLeft_ > 0) {
        if (--tapFramesLeft_ == 0)
            finger_.Lift(now);
        return;
    }
    if (sight.button) {
        if (finger_.IsDown()) {
            finger_.Lift(now);
            return;
        }
        if (sight.button->startsPlay)
            tappedPlayAt_ = now;
        finger_.Press(sight.button->centre, now);
        tapFramesLeft_ = kTapFrames;
        return;
    }
    const bool playing = sight.figuresInView && sight.camera && tappedPlayAt_ >= 0 &&
                         now - tappedPlayAt_ >= kIntroSeconds;
    if (!playing) {
        if (finger_.IsDown())
            finger_.Lift(now);
        return;
    }
    Play(sight);
}

}  // namespace App
