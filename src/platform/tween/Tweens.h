#pragma once
// Tweens: the functions that start tweens on the current runtime's tween engine
// (see TweenEngine.h for timing). Each starts from the target's value at the
// moment of the call, uses the project's default ease until SetEase says
// otherwise, and returns the handle to chain callbacks on:
//
//     Tweens::MoveZ(player, 13.0f, 2.5f).SetEase(Ease::Linear).OnComplete([] { ... });
//
// Durations are seconds of scaled game time, angles degrees, positions world
// coordinates. A tween dies silently with its target (the transform's object,
// the body, the group or the owner given).

#include <concepts>
#include <functional>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/scene/Object.h"
#include "platform/tween/Tween.h"

namespace Platform {

class Rigidbody;
class Transform;

struct ShakeDesc {
    float duration = 1;               // seconds
    Vector3 strength = {90, 90, 90};  // largest offset per axis, degrees
    int vibrato = 10;                 // shakes per second
    // How far each shake may turn away from straight back across the rest pose,
    // degrees, 0..180.
    float randomness = 90;
    bool fadeOut = true;  // shakes weaken towards the end
};

// Something with a float alpha behind a getter and a setter, such as a UI panel group.
template <class G>
concept AlphaGroup = std::derived_from<G, Object> && requires(G& g) {
    { g.GetAlpha() } -> std::convertible_to<float>;
    g.SetAlpha(0.0f);
};

namespace Tweens {

// World position, whole.
Tween Move(Transform& transform, Vector3 to, float duration);
// One axis of the world position; the other two stay free for anything else to move.
Tween MoveX(Transform& transform, float x, float duration);
Tween MoveY(Transform& transform, float y, float duration);
Tween MoveZ(Transform& transform, float z, float duration);
// A physics body's world position, moved through the physics engine so that the
// triggers it passes fire. Its Transform follows after each physics step, so
// when the tween completes the body reaches the end in the next step.
Tween MoveBody(Rigidbody& body, Vector3 to, float duration);
// World rotation to Euler angles, the shortest way round.
Tween Rotate(Transform& transform, Vector3 eulerAngles, float duration);
// Turns to face a world point, measured from where the transform is now, keeping `up`.
Tween LookAt(Transform& transform, Vector3 worldPoint, float duration, Vector3 up = Vector3::Up());
// Local scale, per axis or uniform.
Tween Scale(Transform& transform, Vector3 to, float duration);
Tween Scale(Transform& transform, float to, float duration);
// A panel group's alpha, through its getter and setter.
Tween Fade(const Object& group, const std::function<float()>& getAlpha,
           std::function<void(float)> setAlpha, float to, float duration);
template <AlphaGroup G>
Tween Fade(G& group, float to, float duration);
// Any float, read once through `getter`, written each step through `setter`;
// the tween dies with `owner`, so the functions may touch what `owner` owns.
Tween To(const Object& owner, const std::function<float()>& getter,
         std::function<void(float)> setter, float to, float duration);
// World position from where it is through each waypoint in turn, along straight
// segments at an even speed over the whole length.
Tween Path(Transform& transform, std::vector<Vector3> waypoints, float duration);
// Local rotation shaken about where it is, ending exactly where it started.
Tween ShakeRotation(Transform& transform, const ShakeDesc& desc);

template <AlphaGroup G>
Tween Fade(G& group, float to, float duration) {
    G* g = &group;  // the tween dies with the group, so this never dangles
    return Fade(
        group, [g] { return static_cast<float>(g->GetAlpha()); }, [g](float a) { g->SetAlpha(a); },
        to, duration);
}

}  // namespace Tweens
}  // namespace Platform
