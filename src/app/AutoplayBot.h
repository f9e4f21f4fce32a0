#pragma once
// AutoplayBot: the built-in player behind --autoplay. It plays as a person
// would, with one finger: before each frame it looks at what the screen shows
// (the figures' places and facings, their visible animation, the buttons and
// their labels, the camera) and moves the pointer. It never calls the game's
// code and reads none of its components: everything it does reaches the game
// through the pointer, so a run with --record replays without it.
//
// What it does: taps PLAY, waits out the intro, then keeps a finger down and
// drags to steer the boy between the girl and the mob that threatens her most
// (the nearest one coming at her), lifting the finger to push when that mob is
// within the boy's reach in front of him and the push sends it away from the
// girl, and pressing again at once. When a level ends it lifts the finger and
// taps NEXT or RETRY once the button has faded in.
//
// Screen points are pixels from the top-left corner; world points world units.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Platform {
class Button;
class Camera;
class GameObject;
class PointerInput;
class Runtime;
}  // namespace Platform

namespace App {

class AutoplayBot {
public:
    AutoplayBot(Platform::Runtime& runtime, Platform::PointerInput& pointer);

    // Looks at the scene as the last frame left it and queues the pointer's
    // events for the next frame.
    void BeforeFrame();

private:
    struct Figure {
        Platform::Vector3 position;
        Platform::Vector3 velocity;  // from the last frames' places, world units/s
        Platform::Vector3 forward;
        bool stumbling = false;
        bool active = false;  // seen moving since it came into view
    };
    struct Sight {
        Figure boy;
        Figure girl;
        std::vector<Figure> mobs;
    };
    // The figures' places over the last frames, for their velocities.
    struct Track {
        const Platform::GameObject* object = nullptr;  // compared only, never dereferenced
        std::deque<std::pair<double, Platform::Vector3>> places;
        bool moved = false;
        bool seen = false;
    };

    [[nodiscard]] Platform::Button* FindResultButton() const;
    [[nodiscard]] std::optional<Sight> Look();
    Figure Observe(Track& track, const Platform::GameObject& object, double now);
    void Play(const Sight& sight, Platform::Camera& camera);
    [[nodiscard]] const Figure* ChooseThreat(const Sight& sight) const;
    [[nodiscard]] static Platform::Vector3 PushDirection(const Sight& sight, const Figure& mob);
    [[nodiscard]] Platform::Vector3 ChooseSpot(const Sight& sight) const;
    [[nodiscard]] bool ShouldPush(const Sight& sight) const;
    // Where on the ground a screen point shows, on the plane at height `y`.
    [[nodiscard]] std::optional<Platform::Vector3> Ground(const Platform::Camera& camera,
                                                          Platform::Vector2 screen, float y) const;

    void Press(Platform::Vector2 at);
    void MoveTo(Platform::Vector2 at);
    void Lift();

    Platform::Runtime& runtime_;
    Platform::PointerInput& pointer_;
    std::vector<Track> tracks_;

    bool down_ = false;
    Platform::Vector2 finger_;
    double now_ = 0;
    double tappedPlayAt_ = -1;  // game time of the last tap on PLAY
    double lastPushAt_ = -1;    // game time of the last lift that pushed
    double pressedAt_ = -1;     // game time of the current press
    int tapFramesLeft_ = 0;     // frames until a tap's finger comes up
};

}  // namespace App
