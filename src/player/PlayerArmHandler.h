#pragma once
// PlayerArmHandler: owns the box collider that stands for the reach of the
// boy's arms; its size x is the reach across, in the collider object's units.
// A push copies its size (PlayerController::OnPush). Each diamond widens it by
// 0.275 and each bad diamond narrows it by as much, with no clamp; a level
// without the diamond mechanic starts it at the full 6.5.

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

namespace Platform {
class BoxCollider;
template <class T>
class TypeBuilder;
}  // namespace Platform

namespace Game::Scripts::Game::Player::Handlers {

class PlayerArmHandler : public ::Platform::Component {
public:
    static constexpr float MaximumArmSizeValue = 6.5f;
    static constexpr int ValueToCollectForMaximumSize = 12;

    static void Reflect(::Platform::TypeBuilder<PlayerArmHandler>& t);

    void Start() override;

    void OnArmGrowth();
    void OnArmShrink();
    // The reach collider's size now; zero when the scene gave none.
    [[nodiscard]] ::Platform::Vector3 GetColliderSize() const;

private:
    void AddToWidth(float delta);

    ::Platform::Ref<::Platform::BoxCollider> playerCollider;
    float _armSizeIncreaseValue = 0;
};

}  // namespace Game::Scripts::Game::Player::Handlers
