/*
 * Gives the tween tests a runtime that moves only when `Frames` is called, with game time
 * advancing one step per call of `Frame`, and comparisons that report both values on failure.
 */
#pragma once
// A runtime with the tween engine installed, stepped at a fixed 0.1 s.

#include <gtest/gtest.h>

#include "platform/scene/Runtime.h"
#include "platform/tween/TweenEngine.h"
#include "platform/tween/Tweens.h"

namespace Platform::Testing {

class TweenFixture : public ::testing::Test {
protected:
    static constexpr float kStep = 0.1f;

    TweenFixture() : engine(InstallTweens(runtime)) {}

    GameObject& Make(const char* name = "Target") { return runtime.CreateObject(name); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            runtime.Frame(kStep);
    }

    // Must stay declared before `engine`: members are initialized in this order, and the
    // constructor passes `runtime` to `InstallTweens`.
    Runtime runtime;
    TweenEngine& engine;
};

inline ::testing::AssertionResult Near(Vector3 a, Vector3 b, float tolerance = 1e-4f) {
    if (Vector3::Distance(a, b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}

// Compares the angle between the rotations in degrees, not the components, so the tolerance has a
// plain meaning.
inline ::testing::AssertionResult Near(Quaternion a, Quaternion b, float degrees = 1e-2f) {
    const float angle = Quaternion::Angle(a, b);
    if (angle <= degrees)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

}  // namespace Platform::Testing
