/*
 * Connects colliders to the physics world and gives the box, sphere and capsule their properties,
 * setters and shape descriptions. Enabling adds a collider to the current world, and a non-null
 * state_ then marks it as being in one. Each shape setter drops an unchanged value, stores a new
 * one and calls ShapeChanged, which has the world rebuild the collider if it is in one. Outside a
 * world the values are just kept, and GetBounds works from DescribeShape and the Transform instead
 * of Bullet's shape.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/data/Reflect.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/SphereCollider.h"

namespace Platform {

namespace {

// The inherited trigger flag, declared on each concrete collider type.
template <class T>
void ReflectTrigger(TypeBuilder<T>& t) {
    // The address of an inherited member has type Collider::*, so the casts turn both accessors
    // into members of T, the type being described.
    t.Property("isTrigger", static_cast<bool (T::*)() const>(&Collider::GetIsTrigger),
               static_cast<void (T::*)(bool)>(&Collider::SetIsTrigger));
}

}  // namespace

Collider::~Collider() = default;

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current())
        w->Add(*this);
}

// Goes through the world recorded in state_ rather than Current(), so the collider leaves the
// world that holds it. With no state there is nothing to remove.
void Collider::OnDisable() {
    if (state_)
        state_->world->owner->Remove(*this);
}

void Collider::SetIsTrigger(bool isTrigger) {
    if (isTrigger_ == isTrigger)
        return;
    // Stored before the rebuild, so that the world finds the new value when it reads the flag.
    isTrigger_ = isTrigger;
    if (state_)
        state_->world->owner->Rebuild(*this);
}

void Collider::ShapeChanged() {
    if (state_)
        state_->world->owner->Rebuild(*this);
}

// Null in two cases: the collider is in no world, or it is there without a body.
Rigidbody* Collider::GetAttachedRigidbody() const {
    return state_ && state_->body ? state_->body->component : nullptr;
}

Bounds Collider::GetBounds() const {
    if (state_) {
        btVector3 lo, hi;
        // A collider with no collision object of its own is part of its body's shape, so
        // state_->body must be set here.
        const btCollisionObject* o =
            state_->object ? state_->object.get() : state_->body->body.get();
        if (state_->object) {
            state_->shape->getAabb(o->getWorldTransform(), lo, hi);
        } else {
            // Bullet applies the right-hand transform first: local places the shape within the
            // body, then the body's transform places it in the world.
            state_->shape->getAabb(o->getWorldTransform() * state_->local, lo, hi);
        }
        // Turns corners into centre and half size: lo 1 and hi 5 on an axis give centre 3 and
        // extent 2.
        return {FromBt((lo + hi) * 0.5f), FromBt((hi - lo) * 0.5f)};
    }
    // Not simulated: an estimate from the Transform, the shape's box turned with it.
    const ShapeDesc d = DescribeShape();
    const Transform& t = GetTransform();
    const Vector3 s = t.GetLossyScale();
    Vector3 half;
    switch (d.kind) {
        case ShapeKind::Box:
            half = Vector3::Scale(d.size, s) * 0.5f;
            break;
        case ShapeKind::Sphere: {
            // A sphere stays round under uneven scale by taking the largest absolute factor:
            // radius 0.5 at scale (1, -3, 2) gives 1.5.
            const float r = d.radius * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
            half = {r, r, r};
            break;
        }
        case ShapeKind::Capsule: {
            const float r = d.radius * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
            // Half the height scales with the capsule's own axis but never drops below the scaled
            // radius. With height 2, radius 0.5, direction 1 and scale (1, 1, 3), r is 1.5 and the
            // half height of 1 is raised to 1.5, a sphere.
            const float h = std::max(d.height * 0.5f *
                                         std::abs(d.direction == 0   ? s.x
                                                  : d.direction == 1 ? s.y
                                                                     : s.z),
                                     r);
            half = {r, r, r};
            (d.direction == 0 ? half.x : d.direction == 1 ? half.y : half.z) = h;
            break;
        }
    }
    half = {std::abs(half.x), std::abs(half.y), std::abs(half.z)};
    const Quaternion q = t.GetRotation();
    // Each half axis is rotated separately, and the absolute parts are summed per world axis to
    // get the box that encloses the turned one. Half sizes (2, 1, 1) turned 90 degrees about y
    // give extents (1, 1, 2).
    const Vector3 ax = q * Vector3{half.x, 0, 0}, ay = q * Vector3{0, half.y, 0},
                  az = q * Vector3{0, 0, half.z};
    const Vector3 extents{std::abs(ax.x) + std::abs(ay.x) + std::abs(az.x),
                          std::abs(ax.y) + std::abs(ay.y) + std::abs(az.y),
                          std::abs(ax.z) + std::abs(ay.z) + std::abs(az.z)};
    return {t.TransformPoint(d.center), extents};
}

// Needs gameObject to be set, as it is dereferenced unchecked; a default-constructed Collision
// holds null there.
Transform& Collision::GetTransform() const {
    return gameObject->GetTransform();
}

// --- BoxCollider ---

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& t) {
    ReflectTrigger(t);
    t.Property("size", &BoxCollider::GetSize, &BoxCollider::SetSize, AtLeast(0));
    t.Property("center", &BoxCollider::GetCenter, &BoxCollider::SetCenter);
}

// The comparison is exact, so even a tiny change causes a rebuild, while setting the same size
// again costs nothing.
void BoxCollider::SetSize(Vector3 size) {
    if (size == size_)
        return;
    size_ = size;
    ShapeChanged();
}

void BoxCollider::SetCenter(Vector3 center) {
    if (center == center_)
        return;
    center_ = center;
    ShapeChanged();
}

Collider::ShapeDesc BoxCollider::DescribeShape() const {
    return {.kind = ShapeKind::Box, .center = center_, .size = size_};
}

// --- SphereCollider ---

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& t) {
    ReflectTrigger(t);
    t.Property("radius", &SphereCollider::GetRadius, &SphereCollider::SetRadius, AtLeast(0));
    t.Property("center", &SphereCollider::GetCenter, &SphereCollider::SetCenter);
}

void SphereCollider::SetRadius(float radius) {
    if (radius == radius_)
        return;
    radius_ = radius;
    ShapeChanged();
}

void SphereCollider::SetCenter(Vector3 center) {
    if (center == center_)
        return;
    center_ = center;
    ShapeChanged();
}

// Fields not named here keep ShapeDesc's defaults, so a reader must go by kind before using size,
// height or direction.
Collider::ShapeDesc SphereCollider::DescribeShape() const {
    return {.kind = ShapeKind::Sphere, .center = center_, .radius = radius_};
}

// --- CapsuleCollider ---

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& t) {
    ReflectTrigger(t);
    t.Property("radius", &CapsuleCollider::GetRadius, &CapsuleCollider::SetRadius, AtLeast(0));
    t.Property("height", &CapsuleCollider::GetHeight, &CapsuleCollider::SetHeight, AtLeast(0));
    t.Property("direction", &CapsuleCollider::GetDirection, &CapsuleCollider::SetDirection,
               Between(0, 2));
    t.Property("center", &CapsuleCollider::GetCenter, &CapsuleCollider::SetCenter);
}

void CapsuleCollider::SetRadius(float radius) {
    if (radius == radius_)
        return;
    radius_ = radius;
    ShapeChanged();
}

// The height is stored as given, even below twice the radius, so a later, smaller radius brings
// its full effect back.
void CapsuleCollider::SetHeight(float height) {
    if (height == height_)
        return;
    height_ = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
    // Clamped before the comparison, so that passing 5 while the direction is already 2 counts as
    // no change and skips the rebuild.
    direction = std::clamp(direction, 0, 2);
    if (direction == direction_)
        return;
    direction_ = direction;
    ShapeChanged();
}

void CapsuleCollider::SetCenter(Vector3 center) {
    if (center == center_)
        return;
    center_ = center;
    ShapeChanged();
}

Collider::ShapeDesc CapsuleCollider::DescribeShape() const {
    return {.kind = ShapeKind::Capsule,
            .center = center_,
            .radius = radius_,
            .height = height_,
            .direction = direction_};
}

}  // namespace Platform
