#pragma once
// GirlTarget: marks the point ahead of the girl that the follow camera follows
// during play (it looks the marker up when the intro ends). No fields, no
// behaviour.

#include "platform/scene/Component.h"

namespace Platform {
template <class T>
class TypeBuilder;
}

namespace Game::Scripts::Game::Girl {

class GirlTarget : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<GirlTarget>& /*t*/) {}
};

}  // namespace Game::Scripts::Game::Girl
