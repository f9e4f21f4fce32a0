/*
 * Moves the boy by letting him chase a target point. Drags shift the target through MoveTarget,
 * within limits set by the girl and the road's end; each frame Movement turns the distance to the
 * target into the body's velocity, and HandlePositionLimit bounds his z. Both are entries of
 * _onMove, which OnGameStarted fills and StopMoving replaces with a do-nothing entry. Start
 * fetches the body and the animation handler from PlayerController, and the body's squared speed
 * also drives the walk clip's rate and the shove force.
 */
#include "player/PlayerMovementHandler.h"

#include <optional>

#include "core/Configs.h"
#include "core/GameManager.h"
#include "girl/GirlBehaviour.h"
#include "platform/data/Reflect.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/MissingReference.h"
#include "platform/scene/Runtime.h"
#include "player/PlayerAnimationHandler.h"
#include "player/PlayerController.h"
#include "toolkit/TransformExtentions.h"

namespace Game::Scripts::Game::Player::Handlers {

using ::Platform::Vector3;

namespace {

using Positioning = Configs::Player::Positioning;

constexpr float kGroundCheckRadius = 0.5f;

// lo when v < lo, else hi when v > hi, else v. Unlike std::clamp it has an
// answer when the bounds cross (the girl less than 1 before the road's end):
// v is then at least lo, so the result is hi.
float Clamp(float v, float lo, float hi) {
    if (v < lo)
        return lo;
    if (v > hi)
        return hi;
    return v;
}

// The girl's world z, or nothing (reported once) when the level has no girl.
std::optional<float> GirlZ() {
    if (GirlBehaviour* girl = GirlBehaviour::Get())
        return girl->GetTransform().GetPosition().z;
    return std::nullopt;
}

// One shared do-nothing entry for every stopped movement list.
const ::Platform::Callback& StoppedMove() {
    // Static, so the entry is built on the first call and the returned reference stays valid
    // afterwards.
    static const ::Platform::Callback nothing = ::Platform::Callback::Lambda([] {});
    return nothing;
}

}  // namespace

void PlayerMovementHandler::Reflect(::Platform::TypeBuilder<PlayerMovementHandler>& t) {
    t.Field("lookTarget", &PlayerMovementHandler::lookTarget)
        .Field("groundCheckTransform", &PlayerMovementHandler::groundCheckTransform)
        .Field("movementSpeed", &PlayerMovementHandler::movementSpeed, Platform::AtLeast(0))
        .Field("_animationHandler", &PlayerMovementHandler::_animationHandler)
        .Field("_playerBody", &PlayerMovementHandler::_playerBody)
        .Field("_target", &PlayerMovementHandler::_target)
        .Field("_positionDifference", &PlayerMovementHandler::_positionDifference)
        .Operation("OnGameStarted", &PlayerMovementHandler::OnGameStarted)
        .Operation("StopMoving", &PlayerMovementHandler::StopMoving);
}

// Caps the length and keeps the direction; comparing squares avoids a square root in the common
// case. Shorter vectors pass unchanged, so he slows down as he nears the target, while far away
// his speed stays at MaxChaseDistance times movementSpeed.
Vector3 PlayerMovementHandler::ClampChase(Vector3 d) {
    if (d.SqrMagnitude() >= MaxChaseDistance * MaxChaseDistance)
        return d.Normalized() * MaxChaseDistance;
    return d;
}

// Works on the squared speed, so the rate is not linear in the speed itself. A squared speed of
// WalkOffset or less gives 0, and WalkOffset + WalkSpan or more gives 1.
float PlayerMovementHandler::WalkSpeedFor(float squaredSpeed) {
    return Clamp((squaredSpeed - WalkOffset) / WalkSpan, 0.0f, 1.0f);
}

// The same mapping with its own constants and a higher ceiling: the cap is reached at a squared
// speed of ForceOffset + ForceCap * ForceSpan.
float PlayerMovementHandler::ForceFor(float squaredSpeed) {
    return Clamp((squaredSpeed - ForceOffset) / ForceSpan, 0.0f, ForceCap);
}

Vector3 PlayerMovementHandler::ClampTarget(Vector3 target, Vector3 dif, float girlZ,
                                           float lastPointZ) {
    const float x = Clamp(target.x + dif.x, -Positioning::XOffset, Positioning::XOffset);
    // First keeps the target inside a window that moves with the girl, so it is pulled along as
    // she advances, but only when a drag calls this.
    float z = Clamp(target.z + dif.z, girlZ + Positioning::MinDistanceToGirl,
                    girlZ + Positioning::MaxDistanceToGirl);
    // The road's end is applied last so that it wins over the window. With the girl at 99.5, a
    // minimum distance of 1 and the end at 100, the bounds are 100.5 and 100, and the target lands
    // on 100.
    z = Clamp(z, girlZ + Positioning::MinDistanceToGirl, lastPointZ);
    // The height is always 0, so any y in the drag or in the old target is dropped.
    return {x, 0.0f, z};
}

void PlayerMovementHandler::Start() {
    // Each layer number becomes one bit, so a collider on either layer counts as ground.
    _groundMask = {(1u << ::Platform::LayerMask::NameToLayer("Ground")) |
                   (1u << ::Platform::LayerMask::NameToLayer("PlatformPart"))};
    if (auto* player = ::Game::Scripts::Core::PlayerController::Get()) {
        // Fetched once and kept; if there is no player at this moment, both references stay as
        // they were loaded.
        _animationHandler = player->GetAnimationHandler();
        _playerBody = player->GetBody();
    }
}

void PlayerMovementHandler::Update() {
    if (::Game::Scripts::Core::GameManager::CanStart && !_onMove.IsEmpty())
        _onMove.Invoke();
}

void PlayerMovementHandler::OnGameStarted() {
    // The point he looks at and the point he chases are the same transform, so a drag changes his
    // heading and his velocity together.
    _target = lookTarget;
    _onMove.Add(::Platform::Callback::Bind(*this, &PlayerMovementHandler::Movement));
    _onMove.Add(::Platform::Callback::Bind(*this, &PlayerMovementHandler::HandlePositionLimit));
}

void PlayerMovementHandler::Movement() {
    ::Platform::Rigidbody* body = ::Platform::CheckPresent(_playerBody.Get(), "the boy's body");
    ::Platform::Transform* look = ::Platform::CheckPresent(lookTarget.Get(), "the steering target");
    ::Platform::Transform* target = ::Platform::CheckPresent(_target.Get(), "the steering target");
    if (!body || !look || !target)
        return;
    ::Platform::Transform& self = body->GetTransform();
    const Vector3 p = self.GetPosition();
    // At the body's own height, so the turn stays horizontal.
    const Vector3 facing{look->GetPosition().x, p.y, look->GetPosition().z};
    Velmo::Extentions::Transforms::TransformExtentions::SlowLookAt(self, facing, TurnSpeed);
    // Measured from the position read before the turn, and to the target's full position, height
    // included.
    _positionDifference = ClampChase(target->GetPosition() - p);
    body->SetVelocity(_positionDifference * movementSpeed);
    // Read back from the body after the velocity was set, so the clip's rate follows what the body
    // reports.
    if (auto* animation = _animationHandler.Get())
        animation->SetWalkSpeed(WalkSpeedFor(body->GetVelocity().SqrMagnitude()));
}

void PlayerMovementHandler::HandlePositionLimit() {
    auto* player = ::Game::Scripts::Core::PlayerController::Get();
    ::Platform::Transform* last = player ? player->GetLastPoint() : nullptr;
    if (!last)
        return;
    const Vector3 q = GetTransform().GetPosition();
    // Bounds z to the stretch from 0 to the road's last point and leaves x and y alone: with the
    // last point at 100, a z of 101 goes back to 100 and -1 to 0.
    GetTransform().SetPosition({q.x, q.y, Clamp(q.z, 0.0f, last->GetPosition().z)});
}

void PlayerMovementHandler::MoveTarget(Vector3 dif) {
    ::Platform::Transform* target = _target.Get();
    if (!target)
        return;  // before OnGameStarted there is nothing to steer
    auto* player = ::Game::Scripts::Core::PlayerController::Get();
    ::Platform::Transform* last = player ? player->GetLastPoint() : nullptr;
    const std::optional<float> girlZ = GirlZ();
    // Both limits depend on these values, so without the girl or the road's end the drag is
    // ignored.
    if (!last || !girlZ)
        return;
    // The clamped position is stored and becomes the base of the next drag. Movement past a limit
    // is therefore not remembered, and dragging back from the edge takes effect at once.
    target->SetPosition(ClampTarget(target->GetPosition(), dif, *girlZ, last->GetPosition().z));
}

// References are simply skipped when null, so the call also works before Start has filled them.
void PlayerMovementHandler::StopMoving() {
    if (auto* animation = _animationHandler.Get()) {
        animation->SetArmsToTheDefault();
        animation->PlayWinAnimation();
    }
    if (auto* body = _playerBody.Get())
        body->SetVelocity(Vector3::Zero());
    // Zero velocity alone would not last, as Movement would set a new one on the next frame;
    // replacing the whole list removes both steps.
    _onMove.Assign(StoppedMove());
}

float PlayerMovementHandler::GetMoveSpeedValue() const {
    const auto* body = _playerBody.Get();
    return body ? ForceFor(body->GetVelocity().SqrMagnitude()) : 0.0f;
}

// Nothing on the ground layers within 0.5 of the check point means he has lost his footing. He is
// stopped first, then the girl reacts if there is one, and the level is reported as failed in
// either case.
void PlayerMovementHandler::HandleGroundControl() {
    const ::Platform::Transform* check =
        ::Platform::CheckPresent(groundCheckTransform.Get(), "the boy's ground check");
    if (!check ||
        ::Platform::Physics::CheckSphere(check->GetPosition(), kGroundCheckRadius, _groundMask))
        return;
    StopMoving();
    if (GirlBehaviour* girl = GirlBehaviour::Get()) {
        girl->OnLose();
        girl->PlayCryAnimation();
    }
    ::Game::Scripts::Core::GameManager::OnLevelFailed();
}

}  // namespace Game::Scripts::Game::Player::Handlers
