#pragma once
// MoveBodyTo: where a body tween moves its physics body, one step at a time.
// This is the one place the tween engine meets the physics engine.

#include "platform/math/Vector3.h"

namespace Platform {

class Rigidbody;

// Moves `body` towards a world position through the physics world: it gets
// there during the next physics step, and triggers on the way fire.
void MoveBodyTo(Rigidbody& body, Vector3 worldPosition);

}  // namespace Platform
