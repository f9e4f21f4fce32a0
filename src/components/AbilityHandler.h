#pragma once
// AbilityHandler: the place the boy's special abilities will hang from; it
// has no members yet, so a scene may carry it and nothing happens.

#include "platform/scene/Component.h"

namespace Platform {
template <class T>
class TypeBuilder;
}

namespace Game::Scripts::Game::Ability {

class AbilityHandler : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<AbilityHandler>& /*t*/) {}
};

}  // namespace Game::Scripts::Game::Ability
