/*
 * Keeps the width of the reach collider in step with the pickups by reading the box's size,
 * changing x and writing it back. PlayerController sends each arm change both here and to the
 * animation handler, which counts with a step of its own, so the collider and the visible arms
 * agree only while both receive the same calls.
 */
#include "player/PlayerArmHandler.h"

#include "platform/data/Reflect.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/MissingReference.h"
#include "player/PlayerController.h"

namespace Game::Scripts::Game::Player::Handlers {

namespace {

// The step is not derived from MaximumArmSizeValue: 12 steps end at 6.5 only if the scene's box
// starts 3.2 wide.
constexpr float kSizeStep = 0.275f;  // 12 steps add 3.3

}  // namespace

void PlayerArmHandler::Reflect(::Platform::TypeBuilder<PlayerArmHandler>& t) {
    t.Field("playerCollider", &PlayerArmHandler::playerCollider)
        .Field("_armSizeIncreaseValue", &PlayerArmHandler::_armSizeIncreaseValue);
}

void PlayerArmHandler::Start() {
    _armSizeIncreaseValue = kSizeStep;
    auto* player = ::Game::Scripts::Core::PlayerController::Get();
    // With diamonds in play the width set in the scene stands as the starting reach.
    if (!player || player->isCollectMechanicActive)
        return;
    if (auto* box =
            ::Platform::CheckPresent(playerCollider.Get(), "the boy's arm-reach collider")) {
        ::Platform::Vector3 size = box->GetSize();
        size.x = MaximumArmSizeValue;
        box->SetSize(size);
    }
}

void PlayerArmHandler::OnArmGrowth() {
    AddToWidth(_armSizeIncreaseValue);
}

void PlayerArmHandler::OnArmShrink() {
    AddToWidth(-_armSizeIncreaseValue);
}

::Platform::Vector3 PlayerArmHandler::GetColliderSize() const {
    const auto* box =
        ::Platform::CheckPresent(playerCollider.Get(), "the boy's arm-reach collider");
    return box ? box->GetSize() : ::Platform::Vector3{};
}

void PlayerArmHandler::AddToWidth(float delta) {
    if (auto* box =
            ::Platform::CheckPresent(playerCollider.Get(), "the boy's arm-reach collider")) {
        ::Platform::Vector3 size = box->GetSize();
        size.x += delta;
        box->SetSize(size);
    }
}

}  // namespace Game::Scripts::Game::Player::Handlers
