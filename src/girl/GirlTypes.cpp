/*
 * Adds both girl components to the shared type registry, each under the name that data uses for
 * it.
 */
#include "girl/GirlTypes.h"

#include "girl/GirlBehaviour.h"
#include "girl/GirlTarget.h"
#include "platform/data/Reflect.h"

namespace Game {

void RegisterGirlTypes() {
    auto& registry = Platform::TypeRegistry::Instance();
    registry.Register<GirlBehaviour>("GirlBehaviour");
    registry.Register<Scripts::Game::Girl::GirlTarget>("GirlTarget");
}

}  // namespace Game
