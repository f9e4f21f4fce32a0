#pragma once
// Private to platform/physics: ShapeCache, collision shapes shared by colliders alike.

#include <btBulletDynamicsCommon.h>

#include <compare>
#include <cstdint>
#include <map>
#include <memory>

namespace Platform {

// Collision shapes shared by every collider of the same kind and size. Bullet never
// changes a shape it is given, so one serves them all: 10,000 boxes of one size read
// one shape in each step's box updates and contact tests instead of 10,000 scattered
// ones. A shape is freed with its last user, and leaves the cache then.
class ShapeCache {
public:
    ShapeCache() = default;
    ShapeCache(const ShapeCache&) = delete;
    ShapeCache& operator=(const ShapeCache&) = delete;

    // The cached shape equal to `made` (which is dropped), or `made` from now on.
    [[nodiscard]] std::shared_ptr<btCollisionShape> Share(std::unique_ptr<btCollisionShape> made);

private:
    struct Key {
        int type = 0;
        std::uint32_t bits[4] = {};  // the shape's sizes and margin, bit for bit
        auto operator<=>(const Key&) const = default;
    };
    static Key KeyOf(const btCollisionShape& shape);
    std::map<Key, std::weak_ptr<btCollisionShape>> shapes_;
};

}  // namespace Platform
