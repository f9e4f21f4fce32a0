#pragma once
// PlayerMovementHandler: makes the boy chase the steering target. Drags move
// the target (MoveTarget, world units on the ground plane): x stays within
// ±6.67, z within 1 to 30 units ahead of the girl and not past the road's end,
// and its height is always 0. Each frame, while the level can run, the body's
// velocity is the body-to-target vector (shortened to 8 units when longer)
// times movementSpeed, the boy turns smoothly towards the target, and the walk
// clip's speed follows his squared speed: (s - 4) / 45, clamped to 0..1.
//
// Nothing runs before OnGameStarted (the intro moves him freely) or after
// StopMoving, which leaves him at rest for good.

#include "platform/data/ProjectSettings.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Callback.h"
#include "platform/scene/Component.h"

namespace Platform {
class Rigidbody;
class Transform;
template <class T>
class TypeBuilder;
}  // namespace Platform

namespace Game::Scripts::Game::Player::Handlers {

class PlayerAnimationHandler;

class PlayerMovementHandler : public ::Platform::Component {
public:
    // The body-to-target vector is shortened to this length (world units).
    static constexpr float MaxChaseDistance = 8.0f;
    static constexpr float TurnSpeed = 6.0f;
    // Walk clip speed = (squared velocity - offset) / span, 0..1.
    static constexpr float WalkOffset = 4.0f;
    static constexpr float WalkSpan = 45.0f;
    // Shove force = (squared velocity - offset) / span, 0..cap.
    static constexpr float ForceOffset = 4.0f;
    static constexpr float ForceSpan = 100.0f;
    static constexpr float ForceCap = 2.0f;

    static void Reflect(::Platform::TypeBuilder<PlayerMovementHandler>& t);

    void Start() override;
    void Update() override;

    void OnGameStarted();
    void MoveTarget(::Platform::Vector3 dif);
    void StopMoving();
    [[nodiscard]] float GetMoveSpeedValue() const;

    // The pure rules, shared with the tests.
    // The chase vector: d itself, or d shortened to MaxChaseDistance when it is that long.
    [[nodiscard]] static ::Platform::Vector3 ClampChase(::Platform::Vector3 d);
    [[nodiscard]] static float WalkSpeedFor(float squaredSpeed);
    [[nodiscard]] static float ForceFor(float squaredSpeed);
    // The target's new place after a drag of `dif` from `target`.
    [[nodiscard]] static ::Platform::Vector3 ClampTarget(::Platform::Vector3 target,
                                                         ::Platform::Vector3 dif, float girlZ,
                                                         float lastPointZ);

private:
    void Movement();
    void HandlePositionLimit();
    // A sphere of 0.5 at groundCheckTransform against the ground layers; without
    // ground the level is lost. No flow of the game runs it.
    void HandleGroundControl();

    ::Platform::Ref<::Platform::Transform> lookTarget;
    ::Platform::Ref<::Platform::Transform> groundCheckTransform;
    float movementSpeed = 1;
    ::Platform::Ref<PlayerAnimationHandler> _animationHandler;
    ::Platform::Ref<::Platform::Rigidbody> _playerBody;
    ::Platform::Ref<::Platform::Transform> _target;
    ::Platform::Vector3 _positionDifference;
    ::Platform::LayerMask _groundMask;
    ::Platform::CallbackList _onMove;
};

}  // namespace Game::Scripts::Game::Player::Handlers
