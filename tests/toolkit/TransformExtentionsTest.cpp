// TransformExtentions: the smooth turn's pace, interpolation with weights
// outside 0..1, and the sampled quadratic path.

#include <gtest/gtest.h>

#include "platform/ExpectNear.h"
#include "platform/math/Quaternion.h"
#include "platform/scene/Runtime.h"
#include "toolkit/TransformExtentions.h"

namespace {

using Platform::Quaternion;
using Platform::Vector3;
using RoadguardTest::ExpectNear;
using T = Velmo::Extentions::Transforms::TransformExtentions;

// The objects made here all share the name "T", so tests keep the returned references instead of
// looking objects up. The references are good for as long as runtime_ lives.
class TransformExtentionsTest : public ::testing::Test {
protected:
    Platform::Transform& Make(Vector3 at) {
        auto& t = runtime_.CreateObject("T").GetTransform();
        t.SetPosition(at);
        return t;
    }
    Platform::Runtime runtime_;
};

TEST_F(TransformExtentionsTest, SlowLookAtCoversDeltaTimesSpeedOfTheTurnEachCall) {
    auto& t = Make({0, 0, 0});
    runtime_.Frame(0.1f);  // delta time 0.1: speed 6 covers 0.6 of the way
    T::SlowLookAt(t, Vector3{10, 0, 0}, 6);
    // Facing +x from the default +z is a 90 degree turn, and 0.6 of it is 54.
    EXPECT_NEAR(t.GetEulerAngles().y, 90 * 0.6f, 0.05f);
    T::SlowLookAt(t, Vector3{10, 0, 0}, 6);
    // No frame runs in between, so the factor is 0.6 again, now applied to the remaining 36
    // degrees: 54 + 21.6 = 75.6.
    EXPECT_NEAR(t.GetEulerAngles().y, 90 * (1 - 0.4f * 0.4f), 0.05f) << "eases out";
    // 0.1 * 100 gives a factor of 10, which would overshoot without the clamp.
    T::SlowLookAt(t, Vector3{0, 0, -10}, 100);
    EXPECT_NEAR(Quaternion::Angle(t.GetRotation(), Quaternion::Euler(0, 180, 0)), 0, 0.05f)
        << "the factor is clamped to 1";
    auto& target = Make({0, 0, 5});
    // 0.1 * 10 is a factor of 1, so a single call completes the turn.
    T::SlowLookAt(t, target, 10);
    EXPECT_NEAR(Quaternion::Angle(t.GetRotation(), Quaternion::Identity()), 0, 0.05f);
}

TEST_F(TransformExtentionsTest, MiddlePositionsExtrapolateOutsideZeroToOne) {
    auto& a = Make({1, 2, 3});
    auto& b = Make({3, 2, 7});
    EXPECT_EQ(T::GetMiddlePosition(a, b, 0), (Vector3{1, 2, 3}));
    EXPECT_EQ(T::GetMiddlePosition(a, b, 1), (Vector3{3, 2, 7}));
    // a + (b - a) * 2: x is 1 + 2 * 2 = 5 and z is 3 + 4 * 2 = 11.
    EXPECT_EQ(T::GetMiddlePosition(a, b, 2), (Vector3{5, 2, 11})) << "the reflection";
    EXPECT_EQ(T::GetMiddlePosition(a, b), (Vector3{2, 2, 5}));
    EXPECT_EQ(T::GetMiddlePosition(Vector3{0, 0, 0}, b, 0.5f), (Vector3{1.5f, 1, 3.5f}));
    EXPECT_EQ(T::GetMiddlePosition(a, Vector3{1, 2, 5}, 0.5f), (Vector3{1, 2, 4}));
    EXPECT_EQ(T::GetMiddlePointOfArray({&a, &b}), (Vector3{2, 2, 5}));
    // An empty list gives NaN, not zero, so callers must check for it. NaN never equals itself,
    // hence isnan instead of a comparison.
    EXPECT_TRUE(std::isnan(T::GetMiddlePointOfArray({}).x)) << "nothing to average";
}

TEST_F(TransformExtentionsTest, CurvesAndTheSampledPath) {
    // At 0.5 the three points weigh 1/4, 1/2 and 1/4: x = 2 / 4 and y = 2 / 2.
    ExpectNear(T::GetQuadraticMiddlePoint(Vector3{0, 0, 0}, {0, 2, 0}, {2, 0, 0}, 0.5f),
               {0.5f, 1, 0});
    // The weights are 1/8, 3/8, 3/8 and 1/8, so y = 2 * 3 * 3/8 = 2.25.
    ExpectNear(T::GetCubicMiddlePoint({0, 0, 0}, {0, 3, 0}, {3, 3, 0}, {3, 0, 0}, 0.5f),
               {1.5f, 2.25f, 0});
    const auto one = T::GetQuadraticPath(Vector3{0, 0, 0}, {0, 2, 0}, {2, 0, 0}, 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], (Vector3{2, 0, 0})) << "the end itself";
    EXPECT_TRUE(T::GetQuadraticPath(Vector3{0, 0, 0}, {0, 2, 0}, {2, 0, 0}, 0).empty());

    auto& start = Make({0, 0, 0});
    // Samples lie at 1/4, 2/4, 3/4 and 1: the end is included and the start is left out.
    const auto four = T::GetQuadraticPath(start, Vector3{0, 2, 0}, Vector3{2, 0, 0}, 4);
    ASSERT_EQ(four.size(), 4u);
    ExpectNear(four[0], T::GetQuadraticMiddlePoint(start, {0, 2, 0}, {2, 0, 0}, 0.25f));
    ExpectNear(four[1], {0.5f, 1, 0});
    EXPECT_EQ(four[3], (Vector3{2, 0, 0}));
}

TEST_F(TransformExtentionsTest, PointAroundTurnsTheForwardByTheAngle) {
    auto& t = Make({1, 0, 0});
    // Forward +z turned 90 degrees about +y becomes +x, and two units from x = 1 is x = 3.
    ExpectNear(T::GetPointAround(t, {0, 1, 0}, 90, 2), {3, 0, 0});
    t.SetEulerAngles({0, 90, 0});
    // Turned to face +x, the forward turned a further 90 degrees about y faces -z.
    ExpectNear(T::GetPointAround(t, {0, 2, 0}, 90, 2), {1, 0, -2});
    // With false the object's own turn is ignored, so the result equals the first case although
    // the object now faces +x.
    ExpectNear(T::GetPointAround(t, {0, 1, 0}, 90, 2, false), {3, 0, 0});  // world forward
}

}  // namespace
