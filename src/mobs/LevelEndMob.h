#pragma once
// LevelEndMob: a figure at the level's end that keeps turning towards the
// girl, smoothly, at rotate speed 3, every frame for as long as it exists.

#include "platform/scene/Component.h"

namespace Platform {
template <class T>
class TypeBuilder;
}

class LevelEndMob : public Platform::Component {
public:
    static constexpr float RotateSpeed = 3.0f;

    static void Reflect(Platform::TypeBuilder<LevelEndMob>& t);

    void Update() override;
};
