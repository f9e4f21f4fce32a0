/*
 * Turns requests for a mob's pose into triggers on its Animator. The Play methods share
 * SetAnimationState, which remembers the last state asked for and looks up the trigger by the
 * state's number. DisableAnimController leaves that remembered state as it is.
 */
#include "mobs/MobAnimationHandler.h"

#include <array>

#include "platform/animation/Animator.h"
#include "platform/data/Reflect.h"
#include "platform/scene/MissingReference.h"

namespace Game::Scripts::Game::Mobs::Handlers {

namespace {

// Indexed by the number of the AnimationStates value, so the order must match the enum: Stumble is
// 2 and kTriggers[2] is "Stumble".
constexpr std::array<const char*, 5> kTriggers{"Idle", "Walk", "Stumble", "Won", "Lose"};

}  // namespace

void MobAnimationHandler::Reflect(Platform::TypeBuilder<MobAnimationHandler>& t) {
    t.Field("_animationState", &MobAnimationHandler::_animationState)
        .Field("animController", &MobAnimationHandler::animController)
        .Operation("PlayIdleAnimation", &MobAnimationHandler::PlayIdleAnimation)
        .Operation("PlayWalkAnimation", &MobAnimationHandler::PlayWalkAnimation)
        .Operation("PlayStumbleAnimation", &MobAnimationHandler::PlayStumbleAnimation)
        .Operation("PlayWonAnimation", &MobAnimationHandler::PlayWonAnimation)
        .Operation("PlayLoseAnimation", &MobAnimationHandler::PlayLoseAnimation)
        .Operation("DisableAnimController", &MobAnimationHandler::DisableAnimController);
}

const char* MobAnimationHandler::TriggerName(AnimationStates state) {
    // A value outside 0..4 makes at() throw std::out_of_range.
    return kTriggers.at(static_cast<std::size_t>(state));
}

void MobAnimationHandler::SetAnimationState(AnimationStates state) {
    if (state == _animationState)
        return;
    // Stored before the animator is checked, so the state changes even when no animator is there
    // to take the trigger.
    _animationState = state;
    if (Platform::Animator* animator =
            Platform::CheckPresent(animController.Get(), "a mob's animation controller")) {
        animator->SetTrigger(TriggerName(state));
    }
}

void MobAnimationHandler::DisableAnimController() {
    if (Platform::Animator* animator =
            Platform::CheckPresent(animController.Get(), "a mob's animation controller")) {
        animator->SetEnabled(false);
    }
}

}  // namespace Game::Scripts::Game::Mobs::Handlers
