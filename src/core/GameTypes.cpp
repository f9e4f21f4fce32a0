#include "core/GameTypes.h"

#include "platform/data/Reflect.h"

namespace Game {

void RegisterGameTypes() {
    // Each subsystem's components are added here as they are built.
}

}  // namespace Game
