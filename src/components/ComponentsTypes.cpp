/*
 * Fills the type registry with component classes, tying the name the data uses to the C++ class
 * behind it.
 */
#include "components/ComponentsTypes.h"

#include "components/AbilityHandler.h"
#include "components/AnimCallback.h"
#include "components/BulletPoolObject.h"
#include "components/Draggable.h"
#include "components/FixPosition.h"
#include "components/MCollisionHandler.h"
#include "components/MaterialOffsetMovement.h"
#include "components/PoolManager.h"
#include "platform/data/Reflect.h"

namespace Game {

void RegisterComponentsTypes() {
    auto& registry = Platform::TypeRegistry::Instance();
    // Each string is the key data files use: renaming a class leaves the files valid, while
    // changing its string leaves them naming an unregistered type.
    registry.Register<PoolManager>("PoolManager");
    registry.Register<BulletPoolObject>("BulletPoolObject");
    registry.Register<FixPosition>("FixPosition");
    registry.Register<MaterialOffsetMovement>("MaterialOffsetMovement");
    registry.Register<AnimCallback>("AnimCallback");
    registry.Register<MCollisionHandler>("MCollisionHandler");
    registry.Register<Draggable>("Draggable");
    registry.Register<Scripts::Game::Ability::AbilityHandler>("AbilityHandler");
}

}  // namespace Game
