// VectorExtentions: the formulas of each helper, cases in tables.

#include <gtest/gtest.h>

#include "platform/ExpectNear.h"
#include "platform/scene/Runtime.h"
#include "toolkit/VectorExtentions.h"

namespace {

using Platform::Vector2;
using Platform::Vector3;
using RoadguardTest::ExpectNear;
using V = Velmo::Extentions::Vector::VectorExtentions;
using Velmo::Extentions::Vector::Vector3Int;

TEST(VectorExtentionsTest, SwapsReplaceOnlyTheirComponent) {
    const Vector3 v{1, 2, 3};
    EXPECT_EQ(V::WithY(v, 9.0f), (Vector3{1, 9, 3}));
    // The vector overloads take the matching component of the second vector, here its z, not its
    // first one.
    EXPECT_EQ(V::WithZ(v, Vector3{7, 8, 9}), (Vector3{1, 2, 9}));
    EXPECT_EQ(V::WithX(v, Vector3{7, 8, 9}), (Vector3{7, 2, 3}));
    EXPECT_EQ(V::With(v, std::nullopt, 5.0f), (Vector3{1, 5, 3})) << "only y given";
    EXPECT_EQ(V::With(v), v);
    EXPECT_EQ(V::X0Z(v), (Vector3{1, 0, 3}));
    EXPECT_EQ(V::XY0(v), (Vector3{1, 2, 0}));
    // The second component moves to z, laying a flat vector on the ground plane.
    EXPECT_EQ(V::X0Y(Vector2{4, 5}), (Vector3{4, 0, 5}));
    EXPECT_EQ(V::XZ(v), (Vector2{1, 3}));
    EXPECT_EQ(V::YZ(v), (Vector2{2, 3}));

    Platform::Runtime runtime;
    auto& t = runtime.CreateObject("T").GetTransform();
    t.SetPosition({10, 20, 30});
    EXPECT_EQ(V::WithX(v, t), (Vector3{10, 2, 3}));
    EXPECT_EQ(V::WithY(v, t), (Vector3{1, 20, 3}));
    EXPECT_EQ(V::WithZ(v, t), (Vector3{1, 2, 30}));
}

TEST(VectorExtentionsTest, ToIntFloorsOrRoundsHalvesToEven) {
    struct Case {
        Vector3 v;
        bool round;
        Vector3Int want;
    };
    // Flooring takes -0.5 to -1, where a plain cast would give 0. Rounding sends halves to the
    // even neighbour, so 2.5 becomes 2 but 3.5 becomes 4, and -1.5 becomes -2.
    const Case cases[] = {
        {{2.5f, -0.5f, 1.7f}, false, {2, -1, 1}},
        {{2.5f, -0.5f, 1.7f}, true, {2, 0, 2}},
        {{3.5f, -1.5f, -1.2f}, true, {4, -2, -1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(V::ToInt(c.v, c.round), c.want) << c.v.x << " round " << c.round;
}

TEST(VectorExtentionsTest, LinesMeasureWithTheDirectionAsGiven) {
    // The true distance is 1, but the result scales with the length of the direction. Callers need
    // a unit direction or the Ray overload, which gets one from the ray.
    EXPECT_FLOAT_EQ(V::DistanceToLine({0, 1, 0}, {0, 0, 0}, {2, 0, 0}), 2) << "not normalised";
    EXPECT_FLOAT_EQ(V::DistanceToLine({0, 1, 0}, {0, 0, 0}, {1, 0, 0}), 1);
    EXPECT_FLOAT_EQ(V::DistanceToLine({0, 1, 0}, Platform::Ray({0, 0, 0}, {3, 0, 0})), 1)
        << "a ray's direction is a unit one";
    // Unlike DistanceToLine, this does normalise: with the raw length of 5 the point would come
    // out at x = 75.
    ExpectNear(V::NearestPointOnLine({3, 4, 0}, {0, 0, 0}, {5, 0, 0}), {3, 0, 0});
    ExpectNear(V::NearestPointOnLine({3, 4, 7}, Platform::Ray({0, 0, 1}, {0, 0, 2})), {0, 0, 7});
    EXPECT_EQ(V::Abs(Vector3{-1, 2, -3}), (Vector3{1, 2, 3}));
    EXPECT_EQ(V::Abs(Vector2{-1, -2}), (Vector2{1, 2}));
}

TEST(VectorExtentionsTest, AnglesRunFromMinusNinetyToTwoSeventy) {
    struct Case {
        Vector2 v;
        float degrees;
    };
    // {1, -1} gives -45 and not 315, yet {0, -1} gives 270, so the range breaks between those two
    // directions. The zero vector gives 180, the same as {-1, 0}, and cannot be told apart by the
    // angle.
    const Case cases[] = {{{1, 0}, 0},    {{0, 1}, 90},   {{-1, 0}, 180}, {{0, -1}, 270},
                          {{1, -1}, -45}, {{-1, 1}, 135}, {{0, 0}, 180},  {{3, 3}, 45}};
    for (const Case& c : cases)
        EXPECT_NEAR(V::ToAngle(c.v), c.degrees, 1e-3f) << c.v.x << "," << c.v.y;
    // The result is signed, the second vector's angle minus the first's, so swapping the arguments
    // flips the sign.
    EXPECT_NEAR(V::AngleTo({1, 0}, {0, 1}), 90, 1e-3f);
    EXPECT_NEAR(V::AngleTo({0, 1}, {1, 0}), -90, 1e-3f);
    const Vector2 r = V::Rotate({1, 0}, 90);
    EXPECT_NEAR(r.x, 0, 1e-5f);
    EXPECT_NEAR(r.y, 1, 1e-5f) << "counter-clockwise";
}

}  // namespace
