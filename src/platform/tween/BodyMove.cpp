/*
 * Hands a tween's world position to the body's MovePosition.
 */
#include "platform/tween/BodyMove.h"

#include "platform/physics/Rigidbody.h"

namespace Platform {

void MoveBodyTo(Rigidbody& body, Vector3 worldPosition) {
    body.MovePosition(worldPosition);
}

}  // namespace Platform
