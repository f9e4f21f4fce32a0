#pragma once
// ArmCollider: keeps its object level with the boy's arms: every frame it
// takes the boy's world position at height 1.44 and his world rotation. The
// object carries the arm-reach collider and the push volume; it must not be a
// child of the boy, so the height stays fixed whatever his body does.

#include "platform/scene/Component.h"

namespace Platform {
template <class T>
class TypeBuilder;
}

class ArmCollider : public Platform::Component {
public:
    static constexpr float ArmHeight = 1.44f;

    static void Reflect(Platform::TypeBuilder<ArmCollider>& t);

    void Update() override;
};
