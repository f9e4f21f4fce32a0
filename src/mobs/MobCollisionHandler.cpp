/*
 * Sorts a mob's physics contacts by the other object's tag and passes them on. Start finds the Mob
 * that the later callbacks call, while the diamond branch works without it. Enter and stay
 * collisions share OnContact, so both are handled alike.
 */
#include "mobs/MobCollisionHandler.h"

#include "mobs/Mob.h"
#include "platform/data/Reflect.h"
#include "platform/scene/MissingReference.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/scene/Runtime.h"
#include "player/PlayerController.h"

using Game::Scripts::Core::PlayerController;

namespace Game::Scripts::Game::Mobs::Handlers {

namespace {

constexpr const char* kMob = "the Mob beside a MobCollisionHandler";

}  // namespace

void MobCollisionHandler::Reflect(Platform::TypeBuilder<MobCollisionHandler>& t) {
    t.Field("_mobController", &MobCollisionHandler::_mobController);
}

void MobCollisionHandler::Start() {
    // Replaces whatever the data put in _mobController.
    _mobController = GetComponent<Mob>();
}

void MobCollisionHandler::OnTriggerEnter(Platform::Collider& other) {
    // Two independent tests: a mob collects a diamond for the boy, as his own
    // pickup would.
    if (other.CompareTag("Diamond")) {
        if (PlayerController* player = PlayerController::Get())
            player->OnArmGrowth();
        // Runs even when there is no player, so the diamond goes away without any arm growth.
        Platform::Destroy(other.GetGameObject());
    }
    if (other.CompareTag("Pusher")) {
        if (Mob* mob = Platform::CheckPresent(_mobController.Get(), kMob))
            mob->OnPusherCollision();
    }
}

void MobCollisionHandler::OnCollisionEnter(const Platform::Collision& collision) {
    OnContact(collision);
}

void MobCollisionHandler::OnCollisionStay(const Platform::Collision& collision) {
    OnContact(collision);
}

void MobCollisionHandler::OnContact(const Platform::Collision& collision) {
    // The null test must come first, because CompareTag is called through the pointer.
    if (!collision.gameObject || !collision.gameObject->CompareTag("Player"))
        return;
    if (Mob* mob = Platform::CheckPresent(_mobController.Get(), kMob))
        mob->OnPlayerCollision();
}

}  // namespace Game::Scripts::Game::Mobs::Handlers
