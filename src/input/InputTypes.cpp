/*
 * Adds the touch handler and the ground indicator to the shared type registry under their plain
 * class names.
 */
#include "input/InputTypes.h"

#include "input/PlayerIndicatorHandler.h"
#include "input/TouchHandler.h"
#include "platform/data/Reflect.h"

namespace Game {

void RegisterInputTypes() {
    auto& registry = Platform::TypeRegistry::Instance();
    registry.Register<TouchHandler>("TouchHandler");
    registry.Register<PlayerIndicatorHandler>("PlayerIndicatorHandler");
}

}  // namespace Game
