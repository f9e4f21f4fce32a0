#include "platform/tween/BodyMove.h"

#include "platform/scene/GameObject.h"

namespace Platform {

// The physics engine's Rigidbody::MovePosition belongs here, so the body sweeps
// through the world and its triggers fire on the way. Until it exists the body's
// transform is moved directly, which the physics step then takes up.
void MoveBodyTo(Component& body, Vector3 worldPosition) {
    body.GetTransform().SetPosition(worldPosition);
}

}  // namespace Platform
