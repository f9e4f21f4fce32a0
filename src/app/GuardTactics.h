#pragma once
// GuardTactics: how a player guards the girl, decided from one look at the
// screen (a Sight). Both player models play by it: the bot looks every frame
// and acts at once, the model of a person looks a few times a second and acts
// late and imprecisely. Which mob threatens her most, where to steer the boy
// to meet it, whether a push now sends it away, and how a wanted move of the
// steering point becomes a move of the finger on the screen.
//
// What a player learns by playing, and these functions rely on: the intro
// after PLAY lasts about 2.5 s; the boy runs towards where the finger puts his
// steering point at twice its distance per second; his push reaches about 2
// units ahead and 1.8 to each side; the road is 14 wide.
//
// World points are world units on the ground; screen points pixels.

#include <optional>

#include "app/Sight.h"

namespace App {

// Game seconds from the tap on PLAY to when the boy can be steered.
inline constexpr double kIntroSeconds = 2.8;

// The mob that threatens her most: the nearest one on the road that is up and
// coming, or one ahead that her approach will soon wake. Null: none.
[[nodiscard]] const SeenFigure* ChooseThreat(const Sight& sight);
// The way a push should send `mob`: away from her, leaning to the nearer edge.
[[nodiscard]] Platform::Vector3 ChoosePushDirection(const Sight& sight, const SeenFigure& mob);
// Where the boy's steering point should be: behind the threat as the push goes,
// or ahead of her when nothing threatens.
[[nodiscard]] Platform::Vector3 ChooseSpot(const Sight& sight);
// Which pushes are worth a lift: only one that throws the mob towards the nearer
// edge of the road (the bot's, which can wait for the angle), or any that sends
// it away from her (a person's, who pushes what comes in front of the boy).
enum class PushAim { OffTheRoad, AwayFromHer };
// Whether lifting the finger now pushes a mob within reach as `aim` wants (or,
// close to her, any way away from her).
[[nodiscard]] bool ShouldPush(const Sight& sight, PushAim aim = PushAim::OffTheRoad);
// Where the steering point is now, as the boy's run shows it.
[[nodiscard]] Platform::Vector3 EstimateSteeringPoint(const Sight& sight);
// The screen point the finger at `finger` must move to so that the steering
// point moves by `drag`; none when that point is off the room the screen
// gives (the finger must be lifted and put down again) or the camera is unseen.
[[nodiscard]] std::optional<Platform::Vector2> FindFingerTarget(const Sight& sight,
                                                                Platform::Vector2 finger,
                                                                Platform::Vector3 drag);
// Where a finger rests and comes down to steer: the screen's lower middle.
[[nodiscard]] Platform::Vector2 FindHome(const Sight& sight);
// Whether a mob stands within the boy's reach now: in front of him, up, and
// not yet pushed.
[[nodiscard]] bool IsWithinReach(const Sight& sight, const SeenFigure& mob, float scale = 1);

}  // namespace App
