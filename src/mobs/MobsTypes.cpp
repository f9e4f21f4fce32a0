/*
 * Adds the mob components to the shared type registry, each under the string that data uses for
 * it.
 */
#include "mobs/MobsTypes.h"

#include "mobs/EnemyManager.h"
#include "mobs/LevelEndMob.h"
#include "mobs/Mob.h"
#include "mobs/MobAnimationHandler.h"
#include "mobs/MobCollisionHandler.h"
#include "mobs/MobHandler.h"
#include "mobs/MobTrigger.h"
#include "platform/data/Reflect.h"

namespace Game {

void RegisterMobsTypes() {
    using Scripts::Game::Mobs::Handlers::MobAnimationHandler;
    using Scripts::Game::Mobs::Handlers::MobCollisionHandler;
    auto& registry = Platform::TypeRegistry::Instance();
    // The string is given apart from the class, so renaming a class leaves data working as long as
    // its string stays the same.
    registry.Register<Mob>("Mob");
    registry.Register<MobAnimationHandler>("MobAnimationHandler");
    registry.Register<MobCollisionHandler>("MobCollisionHandler");
    registry.Register<MobTrigger>("MobTrigger");
    registry.Register<EnemyManager>("EnemyManager");
    registry.Register<MobHandler>("MobHandler");
    registry.Register<LevelEndMob>("LevelEndMob");
}

}  // namespace Game
