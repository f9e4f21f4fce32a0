#pragma once
// Draggable: a marker a level designer may put on an object meant to be
// dragged. It has no behaviour yet: its start and frame hooks are empty.

#include "platform/scene/Component.h"

namespace Platform {
template <class T>
class TypeBuilder;
}

class Draggable : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<Draggable>& /*t*/) {}

    void Start() override {}
    void Update() override {}
};
