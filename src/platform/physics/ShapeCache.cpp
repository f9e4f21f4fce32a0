// Collision shapes shared by colliders of the same kind and size (see ShapeCache.h).

#include <cstring>

#include "platform/physics/ShapeCache.h"

namespace Platform {

// Builds the identity by which two shapes count as the same. The margin is part of it, so equal
// sizes with different margins stay apart.
ShapeCache::Key ShapeCache::KeyOf(const btCollisionShape& shape) {
    Key k;
    k.type = shape.getShapeType();
    float v[4] = {shape.getMargin(), 0, 0, 0};
    switch (k.type) {
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            v[1] = half.x();
            v[2] = half.y();
            v[3] = half.z();
            break;
        }
        case SPHERE_SHAPE_PROXYTYPE:
            v[1] = static_cast<const btSphereShape&>(shape).getRadius();
            break;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            v[1] = capsule.getRadius();
            v[2] = capsule.getHalfHeight();
            // The axis keeps capsules of equal size that point different ways from sharing a
            // shape.
            v[3] = static_cast<float>(capsule.getUpAxis());
            break;
        }
        default:
            k.type = -1;  // not a kind the colliders make: never shared
            return k;
    }
    // Comparing bits gives the map a strict order for whatever the floats hold; 0 and -0 count as
    // different sizes.
    for (int i = 0; i < 4; ++i)
        std::memcpy(&k.bits[i], &v[i], sizeof k.bits[i]);  // the browser's library has no bit_cast
    return k;
}

std::shared_ptr<btCollisionShape> ShapeCache::Share(std::unique_ptr<btCollisionShape> made) {
    if (!made)
        return nullptr;
    const Key key = KeyOf(*made);
    if (key.type < 0)
        return std::shared_ptr<btCollisionShape>(std::move(made));
    auto& slot = shapes_[key];
    // On a hit `made` is freed on return, so callers must use the returned pointer.
    if (std::shared_ptr<btCollisionShape> shared = slot.lock())
        return shared;
    // The last user's release runs this, erasing the entry through `this`: the cache must outlive
    // the shapes it hands out.
    std::shared_ptr<btCollisionShape> shared(made.release(), [this, key](btCollisionShape* s) {
        shapes_.erase(key);
        delete s;
    });
    slot = shared;
    return shared;
}

}  // namespace Platform
