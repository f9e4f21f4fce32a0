/*
 * Turns game events into animator input along two separate paths. State changes go through
 * AnimationState, which remembers the state and sends a trigger only when it differs; arm changes
 * go through SetArms, which writes a float parameter. The running arm blend is stored apart from
 * what the animator shows, so putting the arms back to default does not reset it. Start sets the
 * step that growth and shrinking use, so it has to run before the first pickup.
 */
#include "player/PlayerAnimationHandler.h"

#include <array>

#include "platform/animation/Animator.h"
#include "platform/data/Reflect.h"
#include "platform/scene/MissingReference.h"
#include "player/PlayerController.h"

namespace {

// Indexed by the numeric value of AnimationStates, so the order here must match the enum. The same
// strings are the animator's trigger names: value 4 gives "Hold", which is both the saved name and
// the trigger sent.
constexpr std::array<std::string_view, 6> kStateNames{"Idle", "Walk", "Defeat",
                                                      "Win",  "Hold", "Release"};

}  // namespace

namespace Platform {

// Snapshots and data name the state by its trigger's name ("Hold") or its number.
template <>
struct FieldCodec<Game::Scripts::Game::Player::Handlers::PlayerAnimationHandler::AnimationStates> {
    using States = Game::Scripts::Game::Player::Handlers::PlayerAnimationHandler::AnimationStates;
    // Tries each table entry against both accepted forms, so the string "Win" and the integer 3
    // give the same state. When nothing matches, out keeps the value it had and the error goes to
    // the context.
    static void Read(States& out, const Json& v, ReadContext& ctx) {
        for (std::size_t i = 0; i < kStateNames.size(); ++i) {
            if ((v.is_string() && v.get<std::string>() == kStateNames[i]) ||
                (v.is_number_integer() && v.get<long long>() == static_cast<long long>(i))) {
                out = static_cast<States>(i);
                return;
            }
        }
        ctx.Error("expected an animation state (\"Idle\" ... \"Release\" or 0..5), found " +
                  detail::DescribeJson(v));
    }
    static Json Write(States s) {
        return std::string(
            Game::Scripts::Game::Player::Handlers::PlayerAnimationHandler::StateName(s));
    }
};

}  // namespace Platform

namespace Game::Scripts::Game::Player::Handlers {

const int PlayerAnimationHandler::AnimSpeedValue = ::Platform::Animator::StringToHash("Speed");
const int PlayerAnimationHandler::AnimArmsValue = ::Platform::Animator::StringToHash("Arms");

std::string_view PlayerAnimationHandler::StateName(AnimationStates state) {
    const auto i = static_cast<std::size_t>(state);
    // A negative state becomes a huge index in the unsigned cast, so this one comparison covers
    // both ends of the range.
    return i < kStateNames.size() ? kStateNames[i] : std::string_view("?");
}

void PlayerAnimationHandler::Reflect(::Platform::TypeBuilder<PlayerAnimationHandler>& t) {
    t.Field("animController", &PlayerAnimationHandler::animController)
        .Field("_animationState", &PlayerAnimationHandler::_animationState)
        .Field("_currentArmLength", &PlayerAnimationHandler::_currentArmLength,
               Platform::AtLeast(0))
        .Field("_armSizeIncreaseValue", &PlayerAnimationHandler::_armSizeIncreaseValue)
        .Operation("PlayWalkAnimation", &PlayerAnimationHandler::PlayWalkAnimation)
        .Operation("PlayIdleAnimation", &PlayerAnimationHandler::PlayIdleAnimation)
        .Operation("PlayWinAnimation", &PlayerAnimationHandler::PlayWinAnimation)
        .Operation("PlayHoldAnimation", &PlayerAnimationHandler::PlayHoldAnimation)
        .Operation("PlayReleaseAnimation", &PlayerAnimationHandler::PlayReleaseAnimation)
        .Operation("OnLose", &PlayerAnimationHandler::OnLose)
        .Operation("SetArmsToTheDefault", &PlayerAnimationHandler::SetArmsToTheDefault);
}

// The new state is stored before the animator is looked up, so it counts as current even when the
// reference is missing, and asking for it again then sends no trigger.
void PlayerAnimationHandler::AnimationState(AnimationStates value) {
    if (value == _animationState)
        return;
    _animationState = value;
    if (auto* animator = ::Platform::CheckPresent(animController.Get(), "the boy's animator"))
        animator->SetTrigger(std::string(StateName(value)));
}

void PlayerAnimationHandler::Start() {
    // 1 / 12, about 0.083 per pickup; this replaces any value loaded for the field.
    _armSizeIncreaseValue = MaximumArmSizeValue / static_cast<float>(ValueToCollectForMaximumSize);
    if (auto* player = ::Game::Scripts::Core::PlayerController::Get();
        player && !player->isCollectMechanicActive) {
        // Only the animator's parameter goes to full length here; _currentArmLength is left as it
        // was.
        SetArms(MaximumArmSizeValue);
    }
}

void PlayerAnimationHandler::OnGameStarted() {
    AnimationState(AnimationStates::Walk);
}
void PlayerAnimationHandler::PlayWalkAnimation() {
    AnimationState(AnimationStates::Walk);
}
void PlayerAnimationHandler::PlayIdleAnimation() {
    AnimationState(AnimationStates::Idle);
}
void PlayerAnimationHandler::PlayWinAnimation() {
    AnimationState(AnimationStates::Win);
}
void PlayerAnimationHandler::PlayHoldAnimation() {
    AnimationState(AnimationStates::Hold);
}
void PlayerAnimationHandler::PlayReleaseAnimation() {
    AnimationState(AnimationStates::Release);
}

void PlayerAnimationHandler::OnLose() {
    AnimationState(AnimationStates::Idle);
    SetArmsToTheDefault();
}

void PlayerAnimationHandler::SetWalkSpeed(float animSpeed) {
    if (auto* animator = ::Platform::CheckPresent(animController.Get(), "the boy's animator"))
        animator->SetFloat(AnimSpeedValue, animSpeed);
}

void PlayerAnimationHandler::OnArmGrowth() {
    // The sum starts from the stored blend, not from what is shown: after three diamonds (3/12)
    // and a reset to 0, the next diamond shows 4/12.
    _currentArmLength += _armSizeIncreaseValue;
    SetArms(_currentArmLength);
}

void PlayerAnimationHandler::OnArmShrink() {
    _currentArmLength -= _armSizeIncreaseValue;
    SetArms(_currentArmLength);
}

void PlayerAnimationHandler::SetArmsToTheDefault() {
    SetArms(0);
}

void PlayerAnimationHandler::SetArms(float value) {
    if (auto* animator = ::Platform::CheckPresent(animController.Get(), "the boy's animator"))
        animator->SetFloat(AnimArmsValue, value);
}

}  // namespace Game::Scripts::Game::Player::Handlers
