#pragma once
// FinishWall: one of the breakable walls behind the boss, on an object tagged
// "MultiplierWall" with a trigger collider the flying boss meets. Breaking it
// hides its multiplier label and its intact mesh, shows its pieces and throws
// each one away from the wall's origin along its own offset: force = the
// piece's local position × `force`, so far pieces fly hardest. A broken wall
// stays broken; its pieces are left to physics.

#include <vector>

#include "platform/scene/Component.h"

namespace Platform {
class GameObject;
class Rigidbody;
class WorldText;
template <class T>
class TypeBuilder;
}  // namespace Platform

class FinishWall : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<FinishWall>& t);

    void Break();

private:
    Platform::Ref<Platform::WorldText> multiplierText;
    std::vector<Platform::Ref<Platform::Rigidbody>> pieceBodies;
    float force = 0;
    Platform::Ref<Platform::GameObject> wall;
};
