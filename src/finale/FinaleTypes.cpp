#include "finale/FinaleTypes.h"

#include "finale/CameraController.h"
#include "platform/data/Reflect.h"

namespace Game {

void RegisterFinaleTypes() {
    auto& registry = Platform::TypeRegistry::Instance();
    registry.Register<CameraController>("CameraController");
}

}  // namespace Game
