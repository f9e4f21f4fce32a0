/*
 * Starts one scale tween when the component starts, from the scale the object has then to the
 * fixed final one.
 */
#include "player/PlatformPartHandler.h"

#include "platform/data/Reflect.h"
#include "platform/tween/Tweens.h"

namespace Game::Scripts::Game::Platform {

void PlatformPartHandler::Reflect(::Platform::TypeBuilder<PlatformPartHandler>& /*t*/) {}

void PlatformPartHandler::Start() {
    ::Platform::Tweens::Scale(GetTransform(), _finalScale, GrowTime);
}

}  // namespace Game::Scripts::Game::Platform
