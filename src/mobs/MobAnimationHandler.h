#pragma once
// MobAnimationHandler: a mob's animation state. Setting a state different from
// the current one stores it and fires the animation controller's trigger of
// the same name ("Idle", "Walk", "Stumble", "Won", "Lose"); setting the state
// already held fires nothing, so Mob may ask for Walk every frame. The handler
// starts in Idle without firing a trigger: the controller's own entry state
// shows until the first change.

#include "platform/scene/Component.h"

namespace Platform {
class Animator;
template <class T>
class TypeBuilder;
}  // namespace Platform

namespace Game::Scripts::Game::Mobs::Handlers {

class MobAnimationHandler : public Platform::Component {
public:
    // The values are part of the data (snapshots show them as numbers).
    enum class AnimationStates : int { Idle = 0, Walk = 1, Stumble = 2, Won = 3, Lose = 4 };

    static void Reflect(Platform::TypeBuilder<MobAnimationHandler>& t);

    void PlayIdleAnimation() { SetAnimationState(AnimationStates::Idle); }
    void PlayWalkAnimation() { SetAnimationState(AnimationStates::Walk); }
    void PlayStumbleAnimation() { SetAnimationState(AnimationStates::Stumble); }
    void PlayWonAnimation() { SetAnimationState(AnimationStates::Won); }
    void PlayLoseAnimation() { SetAnimationState(AnimationStates::Lose); }
    // Switches the animation controller off; the pose stays where it is.
    void DisableAnimController();

    [[nodiscard]] AnimationStates GetAnimationState() const { return _animationState; }
    // The trigger that enters `state`: the member's name.
    [[nodiscard]] static const char* TriggerName(AnimationStates state);

private:
    void SetAnimationState(AnimationStates state);

    AnimationStates _animationState = AnimationStates::Idle;
    Platform::Ref<Platform::Animator> animController;
};

}  // namespace Game::Scripts::Game::Mobs::Handlers
