#pragma once
// AutoplayBot: the built-in player behind --autoplay (and --autoplay bot). It
// plays as a person would, with one finger, but without a person's limits:
// before each frame it looks at the screen (a SceneScreenView) and moves the
// pointer at once. It never calls the game's code and reads none of its
// components: everything it does reaches the game through the pointer, so a
// run with --record replays without it.
//
// What it does (GuardTactics): taps PLAY, waits out the intro, then keeps a
// finger down and drags to steer the boy between the girl and the mob that
// threatens her most, lifting the finger to push when that mob is within the
// boy's reach in front of him and the push sends it away from the girl, and
// pressing again at once. When a level ends it lifts the finger and taps NEXT
// or RETRY once the button has faded in.

#include "app/Autoplayer.h"
#include "app/Finger.h"
#include "app/SceneScreenView.h"

namespace Platform {
class PointerInput;
class Runtime;
}  // namespace Platform

namespace App {

class AutoplayBot final : public Autoplayer {
public:
    AutoplayBot(Platform::Runtime& runtime, Platform::PointerInput& pointer);

    // Looks at the scene as the last frame left it and queues the pointer's
    // events for the next frame.
    void BeforeFrame() override;

private:
    void Play(const Sight& sight);

    SceneScreenView view_;
    Finger finger_;
    double tappedPlayAt_ = -1;  // game time of the last tap on PLAY
    double lastPushAt_ = -1;    // game time of the last lift that pushed
    int tapFramesLeft_ = 0;     // frames until a tap's finger comes up
};

}  // namespace App
