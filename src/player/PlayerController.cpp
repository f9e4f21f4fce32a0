/*
 * Passes each event of the level on to the boy's movement, animation and arm handlers, and runs
 * the push and the finish walk itself. Handlers are fetched through a presence check at each use,
 * so a missing one skips its own share while the rest of the reaction goes on. The finish is a
 * chain: steering stops, tweens carry him to a spot near the road's end, and the completion
 * callback turns him and starts the win pose. A push opens its volume at once and leaves the
 * closing to a delayed action.
 */
#include "player/PlayerController.h"

#include "mobs/EnemyManager.h"
#include "platform/data/Reflect.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/MissingReference.h"
#include "platform/tween/Tweens.h"
#include "player/PlayerAnimationHandler.h"
#include "player/PlayerArmHandler.h"
#include "player/PlayerMovementHandler.h"
#include "services/FeedbackHub.h"
#include "toolkit/DelayedAction.h"

namespace Game::Scripts::Core {

namespace {

// The finish spot lies beside the road's end: 5 to the right and 2 before it,
// just above the ground.
constexpr Platform::Vector3 kFinishOffset{5.0f, 0.0f, -2.0f};
// Replaces the spot's y instead of being added to it, so the height of the road's last point has
// no effect.
constexpr float kFinishHeight = 0.1f;
// Shorter than the walk, which starts at the same moment: he faces the spot after 0.3 s and covers
// the last 0.2 s already turned.
constexpr float kFinishTurn = 0.3f;       // seconds to face the finish spot
constexpr float kFinishWalk = 0.5f;       // seconds to get there
constexpr float kFinishFace = 0.5f;       // seconds to face the end position
constexpr float kPushMarkHeight = 0.15f;  // the push's ring, just above the road

}  // namespace

void PlayerController::Reflect(Platform::TypeBuilder<PlayerController>& t) {
    t.Field("playerMovementHandler", &PlayerController::playerMovementHandler)
        .Field("playerAnimationHandler", &PlayerController::playerAnimationHandler)
        .Field("playerArmHandler", &PlayerController::playerArmHandler)
        .Field("pusher", &PlayerController::pusher)
        .Field("playerBody", &PlayerController::playerBody)
        .Field("lastPoint", &PlayerController::lastPoint)
        .Field("endPosition", &PlayerController::endPosition)
        .Field("escapePoint", &PlayerController::escapePoint)
        .Field("goodCollectableParent", &PlayerController::goodCollectableParent)
        .Field("badCollectableParent", &PlayerController::badCollectableParent)
        .Field("isCollectMechanicActive", &PlayerController::isCollectMechanicActive)
        .Operation("OnGameStarted", &PlayerController::OnGameStarted)
        .Operation("OnArmGrowth", &PlayerController::OnArmGrowth)
        .Operation("OnArmShrink", &PlayerController::OnArmShrink)
        .Operation("OnLose", &PlayerController::OnLose)
        .Operation("OnFinish", &PlayerController::OnFinish)
        .Operation("OnPush", &PlayerController::OnPush)
        .Operation("OnTouchBegin", &PlayerController::OnTouchBegin)
        .Operation("OnTouchEnd", &PlayerController::OnTouchEnd);
}

void PlayerController::Start() {
    // With the mechanic on, the collectables stay as the scene set them; otherwise both groups are
    // switched off here.
    if (isCollectMechanicActive)
        return;
    // A level without the mechanic may have no collectables at all.
    if (Platform::GameObject* good = goodCollectableParent.Get())
        good->SetActive(false);
    if (Platform::GameObject* bad = badCollectableParent.Get())
        bad->SetActive(false);
}

void PlayerController::OnGameStarted() {
    if (auto* animation = GetAnimationHandler())
        animation->PlayWalkAnimation();
    if (auto* movement = Platform::CheckPresent(playerMovementHandler.Get(), "the boy's movement"))
        movement->OnGameStarted();
}

PlayerController::PlayerAnimationHandler* PlayerController::GetAnimationHandler() const {
    // The result can still be null, so callers test it before use.
    return Platform::CheckPresent(playerAnimationHandler.Get(), "the boy's animation handler");
}

Platform::Transform* PlayerController::GetLastPoint() const {
    return Platform::CheckPresent(lastPoint.Get(), "the road's last point");
}

Platform::Rigidbody* PlayerController::GetBody() const {
    return Platform::CheckPresent(playerBody.Get(), "the boy's body");
}

void PlayerController::OnMoveTarget(Platform::Vector3 positionDifference) {
    if (auto* movement = Platform::CheckPresent(playerMovementHandler.Get(), "the boy's movement"))
        movement->MoveTarget(positionDifference);
}

// The reach collider and the visible arm blend are stepped separately, each in its own handler.
// Both must be told of every diamond, or the arms on screen would drift away from the reach that
// pushes use.
void PlayerController::OnArmGrowth() {
    if (auto* arms = Platform::CheckPresent(playerArmHandler.Get(), "the boy's arm handler"))
        arms->OnArmGrowth();
    if (auto* animation = GetAnimationHandler())
        animation->OnArmGrowth();
}

// Takes back one growth step in both handlers, so a diamond followed by a bad one leaves reach and
// blend where they were.
void PlayerController::OnArmShrink() {
    if (auto* arms = Platform::CheckPresent(playerArmHandler.Get(), "the boy's arm handler"))
        arms->OnArmShrink();
    if (auto* animation = GetAnimationHandler())
        animation->OnArmShrink();
}

float PlayerController::GetMoveSpeedForForce() const {
    auto* movement = Platform::CheckPresent(playerMovementHandler.Get(), "the boy's movement");
    return movement ? movement->GetMoveSpeedValue() : 0.0f;
}

float PlayerController::GetReachWidth() const {
    auto* arms = Platform::CheckPresent(playerArmHandler.Get(), "the boy's arm handler");
    // Zero when the arm handler is missing or has no collider, so a caller can use the width
    // without a check of its own.
    return arms ? arms->GetColliderSize().x : 0.0f;
}

void PlayerController::OnLose() {
    // The mobs run off before the boy stops.
    if (EnemyManager* enemies = EnemyManager::Get())
        enemies->MobWon();
    if (auto* animation = GetAnimationHandler()) {
        animation->PlayIdleAnimation();
        // Only the visible arms go back to default; the reach collider keeps its size.
        animation->SetArmsToTheDefault();
    }
    if (auto* movement = Platform::CheckPresent(playerMovementHandler.Get(), "the boy's movement"))
        movement->StopMoving();
}

void PlayerController::OnFinish() {
    // Steering has to end before the tweens start, since the movement handler sets the body's
    // velocity each frame and would pull against the walk to the spot.
    if (auto* movement = Platform::CheckPresent(playerMovementHandler.Get(), "the boy's movement"))
        movement->StopMoving();
    Platform::Transform* last = GetLastPoint();
    Platform::Rigidbody* body = GetBody();
    // Without the last point or the body he just stops: there is no walk and no win pose, as the
    // pose is started by the walk's completion.
    if (!last || !body)
        return;
    Platform::Vector3 spot = last->GetPosition() + kFinishOffset;
    // With the last point at (0, 3, 100), the offset gives (5, 3, 98) and this line makes it (5,
    // 0.1, 98).
    spot.y = kFinishHeight;
    Platform::Tweens::LookAt(GetTransform(), spot, kFinishTurn);
    Platform::Tweens::MoveBody(*body, spot, kFinishWalk)
        .OnComplete([self = Platform::Ref<PlayerController>(this)] {
            // The callback runs half a second later, when the boy may be gone, so it holds a Ref
            // and looks him up again.
            PlayerController* player = self.Get();
            if (!player)
                return;
            if (Platform::Transform* end =
                    Platform::CheckPresent(player->endPosition.Get(), "the end position")) {
                // Started only on arrival, so that the direction to the end position is taken from
                // the finish spot and not from the road.
                Platform::Tweens::LookAt(player->GetTransform(), end->GetPosition(), kFinishFace);
            }
            // Outside the check above: a missing end position costs the turn but not the win pose.
            if (auto* animation = player->GetAnimationHandler())
                animation->PlayWinAnimation();
        });
}

void PlayerController::OnPush() {
    Platform::BoxCollider* volume = Platform::CheckPresent(pusher.Get(), "the push volume");
    if (!volume)
        return;
    volume->GetGameObject().SetActive(true);
    // Copied at every push, so diamonds taken since the last one count. Without the arm handler
    // the volume keeps the size it had.
    if (auto* arms = Platform::CheckPresent(playerArmHandler.Get(), "the boy's arm handler"))
        volume->SetSize(arms->GetColliderSize());
    // The push lands on the ground in the middle of the volume, as wide as the reach.
    const Platform::Transform& box = volume->GetTransform();
    // The centre is an offset in the box's own axes, so it is rotated before being added.
    // Unrotated, a box at (1, 1.44, 10) with centre (0, 0, 2) lands at (1, 1.44, 12); the next
    // line then replaces the height, giving 0.15 for a boy standing at 0.
    Platform::Vector3 lands = box.GetPosition() + box.GetRotation() * volume->GetCenter();
    lands.y = GetTransform().GetPosition().y + kPushMarkHeight;
    FeedbackHub::Play(FeedbackMoment::Push, lands, volume->GetSize().x);
    // Each push closes the volume 0.2 s after itself, whatever pushes came since.
    Velmo::Toolkit::DelayedAction(
        [volumeRef = Platform::Ref<Platform::BoxCollider>(volume)] {
            // The volume can be gone by the time the delay ends, hence the Ref instead of the
            // plain pointer.
            if (Platform::BoxCollider* v = volumeRef.Get())
                v->GetGameObject().SetActive(false);
        },
        PushDuration)
        .Execute(*this);
}

void PlayerController::OnTouchBegin() {
    if (auto* animation = GetAnimationHandler())
        animation->PlayHoldAnimation();
}

void PlayerController::OnTouchEnd() {
    // The push comes with the release of the touch; touching down only plays the hold animation
    // and opens nothing.
    OnPush();
    if (auto* animation = GetAnimationHandler())
        animation->PlayReleaseAnimation();
}

}  // namespace Game::Scripts::Core
