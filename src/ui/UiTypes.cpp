/*
 * Adds the UI component types to the shared type registry, each under a string equal to its class
 * name; a new component type of this subsystem needs its own line here.
 */
#include "ui/UiTypes.h"

#include "platform/data/Reflect.h"
#include "ui/CanvasFixer.h"
#include "ui/PrizeCanvas.h"
#include "ui/PrizeHandler.h"
#include "ui/TutorialHandler.h"
#include "ui/PrizeRule.h"
#include "ui/UIManager.h"

namespace Game {

void RegisterUiTypes() {
    auto& registry = Platform::TypeRegistry::Instance();
    registry.Register<UIManager>("UIManager");
    registry.Register<CanvasFixer>("CanvasFixer");
    registry.Register<PrizeRule>("PrizeRule");
    registry.Register<PrizeCanvas>("PrizeCanvas");
    registry.Register<PrizeHandler>("PrizeHandler");
    registry.Register<TutorialHandler>("TutorialHandler");
}

}  // namespace Game
