#pragma once
// Ray: an origin and a unit direction in world space.

#include "platform/math/Vector3.h"

namespace Platform {

struct Ray {
    Vector3 origin;
    Vector3 direction{0, 0, 1};

    constexpr Ray() = default;
    Ray(Vector3 origin_, Vector3 direction_)
        : origin(origin_), direction(direction_.Normalized()) {}

    [[nodiscard]] constexpr Vector3 GetPoint(float distance) const {
        return origin + direction * distance;
    }
};

}  // namespace Platform
