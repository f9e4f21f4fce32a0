/*
 * Fills the process-wide type registry with the core components, adds a check over the level files
 * and hands the snapshot code two readers of static state. The check and the readers are lambdas,
 * so they do their work when they are called and not at registration.
 */
#include "core/CoreTypes.h"

#include "core/GameManager.h"
#include "core/Level.h"
#include "core/LevelHandler.h"
#include "core/SaveLoadManager.h"
#include "platform/data/Json.h"
#include "platform/data/Reflect.h"
#include "platform/data/Snapshot.h"
#include "platform/data/Validate.h"

namespace Game {

void RegisterCoreTypes() {
    using Scripts::Core::GameManager;
    auto& registry = Platform::TypeRegistry::Instance();
    registry.Register<GameManager>("GameManager");
    registry.Register<SaveLoadManager>("SaveLoadManager");
    registry.Register<Level>("Level");
    registry.Register<LevelHandler>("LevelHandler");
    // Every file under levels/ is a level, whether the scene lists it yet or not.
    Platform::AddAssetValidator("level files", [](Platform::AssetLibrary& assets) {
        for (const std::string& file : assets.ListJsonFiles("levels")) {
            // A file that does not load yields no template and is passed over. CheckIsLevel's
            // result can be ignored because it adds the load error to assets itself.
            if (auto level = assets.LoadTemplate(file))
                Level::CheckIsLevel(*level, assets);
        }
    });

    Platform::Snapshot::AddStatics("GameManager", [] {
        return Platform::Json{{"CanStart", GameManager::CanStart},
                              {"IsRunning", GameManager::IsRunning},
                              {"IsLevelEnd", GameManager::IsLevelEnd}};
    });
    Platform::Snapshot::AddStatics("SaveLoadManager", [] {
        // This shows the clamped index: a stored -3 appears as 0.
        return Platform::Json{{"level", SaveLoadManager::GetLevel()},
                              {"vibration", SaveLoadManager::HasVibration()}};
    });
}

}  // namespace Game
