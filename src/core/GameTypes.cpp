/*
 * Registers core, UI, reward and device components under fixed text names and supplies the
 * snapshot code with the game flags and two saved values. The registry is a single shared
 * instance, and Singleton::Get looks types up in it to name a missing component in its report.
 */
#include "core/GameTypes.h"

#include "core/GameManager.h"
#include "core/Level.h"
#include "core/LevelHandler.h"
#include "core/SaveLoadManager.h"
#include "platform/data/Json.h"
#include "platform/data/Reflect.h"
#include "platform/data/Snapshot.h"
#include "services/AnalyticsHandler.h"
#include "services/Vibrator.h"
#include "ui/CanvasFixer.h"
#include "ui/PrizeCanvas.h"
#include "ui/PrizeHandler.h"
#include "ui/PrizeRule.h"
#include "ui/UIManager.h"

namespace Game {

void RegisterGameTypes() {
    using Scripts::Core::GameManager;
    // Bound by reference, so the registrations land in the shared registry and not in a copy.
    auto& registry = Platform::TypeRegistry::Instance();
    // Core
    registry.Register<GameManager>("GameManager");
    registry.Register<SaveLoadManager>("SaveLoadManager");
    registry.Register<Level>("Level");
    registry.Register<LevelHandler>("LevelHandler");
    // UI and rewards
    registry.Register<UIManager>("UIManager");
    registry.Register<CanvasFixer>("CanvasFixer");
    registry.Register<PrizeRule>("PrizeRule");
    registry.Register<PrizeCanvas>("PrizeCanvas");
    registry.Register<PrizeHandler>("PrizeHandler");
    // Device services
    registry.Register<Vibrator>("Vibrator");
    registry.Register<AnalyticsHandler>("AnalyticsHandler");

    Platform::Snapshot::AddStatics("GameManager", [] {
        return Platform::Json{{"CanStart", GameManager::CanStart},
                              {"IsRunning", GameManager::IsRunning},
                              {"IsLevelEnd", GameManager::IsLevelEnd}};
    });
    // GetLevel and HasVibration go to the save store each time the lambda runs, so the store has
    // to be installed before then.
    Platform::Snapshot::AddStatics("SaveLoadManager", [] {
        return Platform::Json{{"level", SaveLoadManager::GetLevel()},
                              {"vibration", SaveLoadManager::HasVibration()}};
    });
}

}  // namespace Game
