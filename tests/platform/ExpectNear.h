#pragma once
// Component-wise closeness of vectors, for tests of geometry.

#include <gtest/gtest.h>

#include "platform/math/Vector3.h"

namespace RoadguardTest {

inline void ExpectNear(Platform::Vector3 a, Platform::Vector3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

}  // namespace RoadguardTest
