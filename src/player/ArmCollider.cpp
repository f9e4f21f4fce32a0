/*
 * Copies the player's world position and rotation onto this object every frame, with the height
 * replaced by a constant; without a player the object stays where it was.
 */
#include "player/ArmCollider.h"

#include "platform/data/Reflect.h"
#include "player/PlayerController.h"
#include "toolkit/VectorExtentions.h"

void ArmCollider::Reflect(Platform::TypeBuilder<ArmCollider>& /*t*/) {}

void ArmCollider::Update() {
    auto* player = Game::Scripts::Core::PlayerController::Get();
    if (!player)
        return;
    const Platform::Transform& boy = player->GetTransform();
    using Velmo::Extentions::Vector::VectorExtentions;
    GetTransform().SetPosition(VectorExtentions::WithY(boy.GetPosition(), ArmHeight));
    GetTransform().SetRotation(boy.GetRotation());
}
