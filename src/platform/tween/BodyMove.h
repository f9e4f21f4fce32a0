#pragma once
// MoveBodyTo: where a body tween moves its physics body, one step at a time.
// This is the one place the tween engine meets the physics engine.

#include "platform/math/Vector3.h"

namespace Platform {

class Component;

// Moves `body` (a physics body component) to a world position.
void MoveBodyTo(Component& body, Vector3 worldPosition);

}  // namespace Platform
