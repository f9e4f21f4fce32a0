#pragma once
// PlayerAnimationHandler: the boy's visible state. It turns his logical
// animation state into triggers of his animation controller (a new state fires
// the trigger of its name, the same state again fires nothing) and drives two
// float parameters: "Speed" (0..1, the walk clip's playback rate) and "Arms"
// (0 = default arms, 1 = full length). Each diamond adds 1/12 to the arm
// blend and each bad diamond takes 1/12 away, with no clamp: a 13th diamond
// goes past full length and more bad diamonds than good make it negative.

#include <cstdint>
#include <string_view>

#include "platform/scene/Component.h"

namespace Platform {
class Animator;
template <class T>
class TypeBuilder;
}  // namespace Platform

namespace Game::Scripts::Game::Player::Handlers {

class PlayerAnimationHandler : public ::Platform::Component {
public:
    // Each member's name is the name of the trigger it fires.
    enum class AnimationStates : std::int32_t {
        Idle = 0,
        Walk = 1,
        Defeat = 2,  // no operation requests it
        Win = 3,
        Hold = 4,
        Release = 5,
    };
    [[nodiscard]] static std::string_view StateName(AnimationStates state);

    static constexpr float MaximumArmSizeValue = 1.0f;
    static constexpr int ValueToCollectForMaximumSize = 12;
    // The parameters' hashes, computed once per process.
    static const int AnimSpeedValue;
    static const int AnimArmsValue;

    static void Reflect(::Platform::TypeBuilder<PlayerAnimationHandler>& t);

    // Write-only in the game's rules; the getter is for snapshots and tests.
    void AnimationState(AnimationStates value);
    [[nodiscard]] AnimationStates GetAnimationState() const { return _animationState; }
    [[nodiscard]] float GetCurrentArmLength() const { return _currentArmLength; }

    void Start() override;

    void OnGameStarted();
    void PlayWalkAnimation();
    void PlayIdleAnimation();
    void PlayWinAnimation();
    void PlayHoldAnimation();
    void PlayReleaseAnimation();
    void OnLose();
    void SetWalkSpeed(float animSpeed);
    void OnArmGrowth();
    void OnArmShrink();
    // "Arms" back to 0; the blend reached by pickups is kept for the next one.
    void SetArmsToTheDefault();

private:
    void SetArms(float value);

    ::Platform::Ref<::Platform::Animator> animController;
    AnimationStates _animationState = AnimationStates::Idle;
    float _currentArmLength = 0;
    float _armSizeIncreaseValue = 0;
};

}  // namespace Game::Scripts::Game::Player::Handlers
