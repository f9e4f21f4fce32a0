/*
 * Serves the scene's list of road pieces as a queue, reading the front entry before erasing it,
 * since the erase destroys the reference held there.
 */
#include "player/PlatformHandler.h"

#include "platform/data/Reflect.h"

namespace Game::Scripts::Game::Platform {

void PlatformHandler::Reflect(::Platform::TypeBuilder<PlatformHandler>& t) {
    t.Field("lsRoad", &PlatformHandler::lsRoad);
}

::Platform::Transform* PlatformHandler::GetNextPiece() {
    if (lsRoad.empty())
        return nullptr;
    ::Platform::Transform* piece = lsRoad.front().Get();
    lsRoad.erase(lsRoad.begin());
    return piece;
}

}  // namespace Game::Scripts::Game::Platform
