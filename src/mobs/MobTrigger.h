#pragma once
// MobTrigger: the detection zone of a mob, on a child object with a trigger
// collider. When the girl (tag "Girl") enters it, the mob is activated and
// walks at her; later entries change nothing, activation happens once.

#include "platform/scene/Component.h"

class Mob;

namespace Platform {
template <class T>
class TypeBuilder;
}

class MobTrigger : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<MobTrigger>& t);

    void OnTriggerEnter(Platform::Collider& other) override;

private:
    Platform::Ref<Mob> _parent;
};
