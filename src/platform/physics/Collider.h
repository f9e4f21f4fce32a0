#pragma once
// Collider: the shape of an object in the physics world, the base of
// BoxCollider, SphereCollider and CapsuleCollider.
//
// A collider belongs to the nearest Rigidbody on its object or above it: the
// solid colliders of one body form one compound shape and move with it. A
// collider with no body above it is static; when code (or a tween) moves its
// Transform, the collider follows from the next physics step. A trigger
// collider does not collide; it reports OnTriggerEnter and OnTriggerExit.
// Events reach the components of the collider's object and, when that is a
// different object, of its body's object.
//
// A collider is in the world while it is enabled and its object is active, in
// a runtime with physics installed (InstallPhysics); elsewhere it only keeps
// its values.
// Sizes are in the object's local units (its scale applies). The solid
// colliders of one body meet other layers as the body's object's layer does;
// queries test each collider's own object's layer.

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

namespace Platform {

struct ColliderState;
class Rigidbody;

// An axis-aligned box in world space.
struct Bounds {
    Vector3 center;
    Vector3 extents;  // half the size

    [[nodiscard]] Vector3 GetMin() const { return center - extents; }
    [[nodiscard]] Vector3 GetMax() const { return center + extents; }
    [[nodiscard]] Vector3 GetSize() const { return extents * 2.0f; }
    [[nodiscard]] bool Contains(Vector3 p) const {
        const Vector3 lo = GetMin(), hi = GetMax();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z &&
               p.z <= hi.z;
    }
};

class Collider : public Component {
public:
    ~Collider() override;

    [[nodiscard]] bool GetIsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool isTrigger);
    // The body this collider moves with, or null for a static collider or one not in a world.
    [[nodiscard]] Rigidbody* GetAttachedRigidbody() const;
    // The world-space box around the shape as it is now (from the Transform when the
    // collider is not in a world).
    [[nodiscard]] Bounds GetBounds() const;

    // What the world builds; local to the collider's object, before its scale.
    enum class ShapeKind { Box, Sphere, Capsule };
    struct ShapeDesc {
        ShapeKind kind = ShapeKind::Box;
        Vector3 center;
        Vector3 size{1, 1, 1};  // box
        float radius = 0.5f;    // sphere, capsule
        float height = 2.0f;    // capsule, end to end
        int direction = 1;      // capsule axis: 0 x, 1 y, 2 z
    };
    [[nodiscard]] virtual ShapeDesc DescribeShape() const = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Subclasses call this after a change of their shape's values.
    void ShapeChanged();

private:
    friend struct PhysicsAccess;

    bool isTrigger_ = false;
    ColliderState* state_ = nullptr;  // owned by the physics world while in it
};

}  // namespace Platform
