/*
 * Carries out the boss's last flight: OnPunched shakes the camera, triggers the fall, picks a wall
 * and tweens the physics body to it, and the tween's completion swaps in the ragdoll and may end
 * the level. Walls touched on the way are broken separately by OnTriggerEnter. Start has to run
 * before OnPunched, because it fetches the body and animator that the flight uses.
 */
#include "finale/AnimatedBoss.h"

#include <algorithm>

#include "core/GameManager.h"
#include "finale/BossController.h"
#include "finale/CameraController.h"
#include "finale/FinishWall.h"
#include "platform/animation/Animator.h"
#include "platform/data/Reflect.h"
#include "platform/scene/MissingReference.h"
#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tweens.h"
#include "platform/visual/Camera.h"

using Game::Scripts::Core::GameManager;
using Platform::CheckPresent;

namespace {

void ShakeMainCamera(float duration, float strength) {
    if (Platform::Camera* camera = CheckPresent(Platform::Camera::Main(), "the main camera")) {
        Platform::Tweens::ShakeRotation(camera->GetTransform(),
                                        {.duration = duration,
                                         .strength = {strength, strength, strength},
                                         .vibrato = 10,
                                         .randomness = 90,
                                         .fadeOut = true});
    }
}

}  // namespace

void AnimatedBoss::Reflect(Platform::TypeBuilder<AnimatedBoss>& t) {
    t.Field("bossFollowTarget", &AnimatedBoss::bossFollowTarget)
        .Field("multiplierWalls", &AnimatedBoss::multiplierWalls)
        .Field("_multipliers", &AnimatedBoss::_multipliers)
        .Operation("OnPunched", &AnimatedBoss::OnPunched);
}

void AnimatedBoss::Start() {
    _body = GetComponent<Platform::Rigidbody>();
    _animController = GetComponent<Platform::Animator>();
    _multipliers = {2, 4, 8, 16, 32};
}

int AnimatedBoss::ClampWallIndex(int multiplierIndex, int wallCount) {
    // std::clamp needs an upper bound no lower than its lower one, hence the max for an empty
    // list. With 5 walls, -1 gives 0 and 3 stays 3. With no walls the result is 0, which is not a
    // usable position, so OnPunched returns before asking.
    return std::clamp(multiplierIndex, 0, std::max(0, wallCount - 1));
}

void AnimatedBoss::OnPunched(int multiplierIndex) {
    ShakeMainCamera(0.4f, 2.0f);
    CameraController* camera = CameraController::Get();
    if (camera)
        camera->SetOffsetForBoss();
    if (Platform::Animator* animator = CheckPresent(_animController.Get(), "the boss's animator"))
        animator->SetTrigger("Fall");
    if (multiplierWalls.empty()) {
        Platform::Log::Error("the boss has no multiplier walls to fly to; he stays where he is");
        return;
    }
    if (multiplierIndex < 0)
        Platform::Log::Error("the boss was punched with wall index {}; he flies to the first wall",
                             multiplierIndex);
    // The flight time is taken from the clamped index as well: 7 among 5 walls becomes 4, so the
    // flight lasts (4 + 1) × 0.4 = 2 s and not 3.2 s.
    const int index = ClampWallIndex(multiplierIndex, static_cast<int>(multiplierWalls.size()));
    if (camera)
        camera->SetTarget(bossFollowTarget.Get());
    Platform::Rigidbody* body = CheckPresent(_body.Get(), "the boss's body");
    const Platform::Transform* wall =
        CheckPresent(multiplierWalls[static_cast<std::size_t>(index)].Get(), "a multiplier wall");
    if (!body || !wall)
        return;
    // The wall's position is read now; the flight ends there whatever moves later.
    Platform::Tweens::MoveBody(*body, wall->GetPosition(), FlightSeconds(index))
        .SetEase(Platform::Ease::Linear)
        .OnComplete([] {
            // Looked up on arrival and not captured at the punch, so a boss controller that is
            // gone by then is skipped.
            if (BossController* boss = BossController::Get())
                boss->SwitchToRagdoll();
            // The girl's finish may have completed the level first: a level ends once.
            if (GameManager::CanStart)
                GameManager::OnLevelCompleted();
        });
}

void AnimatedBoss::OnTriggerEnter(Platform::Collider& other) {
    if (!other.CompareTag("MultiplierWall"))
        return;
    ShakeMainCamera(0.5f, 2.5f);
    // The tag and the component are separate conditions: a tagged wall without a FinishWall still
    // shakes the camera, but nothing breaks.
    if (FinishWall* wall = CheckPresent(other.GetComponent<FinishWall>(), "a wall's FinishWall"))
        wall->Break();
}
