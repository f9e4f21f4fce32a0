#include "core/GameTypes.h"

#include "core/SaveLoadManager.h"
#include "platform/data/Reflect.h"
#include "ui/PrizeRule.h"

namespace Game {

void RegisterGameTypes() {
    auto& registry = Platform::TypeRegistry::Instance();
    // Core
    registry.Register<SaveLoadManager>("SaveLoadManager");
    // UI and rewards
    registry.Register<PrizeRule>("PrizeRule");
}

}  // namespace Game
