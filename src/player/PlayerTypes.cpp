/*
 * Adds the player-side component classes to the shared type registry, each under a string equal to
 * its class name without the namespace.
 */
#include "player/PlayerTypes.h"

#include "platform/data/Reflect.h"
#include "player/ArmCollider.h"
#include "player/PlatformHandler.h"
#include "player/PlatformPartHandler.h"
#include "player/PlayerAnimationHandler.h"
#include "player/PlayerArmHandler.h"
#include "player/PlayerCollisionHandler.h"
#include "player/PlayerController.h"
#include "player/PlayerMovementHandler.h"
#include "player/PlayerStackingHandler.h"

namespace Game {

void RegisterPlayerTypes() {
    using namespace Scripts::Game::Player::Handlers;
    auto& registry = Platform::TypeRegistry::Instance();
    // The string is a plain literal that the compiler does not compare with the class, so renaming
    // a class leaves its registered name as it was.
    registry.Register<Scripts::Core::PlayerController>("PlayerController");
    registry.Register<PlayerMovementHandler>("PlayerMovementHandler");
    registry.Register<PlayerAnimationHandler>("PlayerAnimationHandler");
    registry.Register<PlayerArmHandler>("PlayerArmHandler");
    registry.Register<ArmCollider>("ArmCollider");
    // Qualified in full because the using-directive above brings in only the Handlers namespace.
    registry.Register<Scripts::Game::Player::PlayerCollisionHandler>("PlayerCollisionHandler");
    registry.Register<Scripts::Game::Player::PlayerStackingHandler>("PlayerStackingHandler");
    registry.Register<Scripts::Game::Platform::PlatformHandler>("PlatformHandler");
    registry.Register<Scripts::Game::Platform::PlatformPartHandler>("PlatformPartHandler");
}

}  // namespace Game
