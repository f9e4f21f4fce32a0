// The impostor batch: which shapes it takes (the shader draws their rectangles and
// rays, which the screenshot tests see), and what it hands the shader of each.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/visual/Matrix4.h"
#include "platform/render/ImpostorBatch.h"

using namespace Platform;

namespace {

// A camera at the origin looking down +z, 60 degrees high, at a 9:16 screen.
ImpostorView View() {
    const float aspect = 9.0f / 16, tanHalf = std::tan(30.0f * 3.14159265f / 180);
    return {Matrix4::Perspective(60, aspect, 0.3f, 1000),
            {0, 0, 0},
            {tanHalf * aspect, 0, 0},
            {0, tanHalf, 0},
            {0, 0, 1},
            {0, 1, 0}};
}

TEST(ImpostorBatch, KeepsEachShapesModelAndColourInOrder) {
    const ImpostorView view = View();
    ImpostorBatch batch;
    const Matrix4 a =
        Matrix4::TRS({-1, 0.4f, 12}, Quaternion::Euler(30, 45, 10), {0.4f, 1.5f, 0.6f});
    const Matrix4 b =
        Matrix4::TRS({0.2f, 1, 6}, Quaternion::Euler(-70, 10, 80), {-0.5f, 0.5f, 0.5f});
    ASSERT_TRUE(batch.Add(ImpostorShape::Capsule, a, Color{1, 0.5f, 0.25f}, false, view));
    ASSERT_TRUE(batch.Add(ImpostorShape::Sphere, b, Color{0, 1, 0}, true, view));
    ASSERT_TRUE(batch.Add(ImpostorShape::Capsule, b, Color{0, 0, 1}, false, view));
    EXPECT_EQ(batch.GetCount(), 3u);
    EXPECT_TRUE(batch.GetInstances(ImpostorShape::Box).empty());
    const auto& capsules = batch.GetInstances(ImpostorShape::Capsule);
    ASSERT_EQ(capsules.size(), 2u);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(capsules[0].rows[r * 4 + c], a.At(r, c));
            EXPECT_EQ(capsules[1].rows[r * 4 + c], b.At(r, c));
        }
    }
    EXPECT_EQ(capsules[0].color[1], 0.5f);
    EXPECT_EQ(capsules[0].color[3], 0.0f);  // lit
    EXPECT_EQ(capsules[1].color[2], 1.0f);
    const auto& spheres = batch.GetInstances(ImpostorShape::Sphere);
    ASSERT_EQ(spheres.size(), 1u);
    EXPECT_EQ(spheres[0].color[3], 1.0f);  // unlit
    batch.Clear();
    EXPECT_EQ(batch.GetCount(), 0u);
}

TEST(ImpostorBatch, HandsBackWhatItCannotDraw) {
    const ImpostorView view = View();
    ImpostorBatch batch;
    // Reaching in front of the near plane or past the far one, behind the eye, or flat: the
    // caller draws the mesh.
    EXPECT_FALSE(batch.Add(ImpostorShape::Sphere,
                           Matrix4::TRS({0, 0, 0.5f}, Quaternion::Identity(), {1, 1, 1}),
                           Color::White(), false, view));
    EXPECT_FALSE(batch.Add(ImpostorShape::Box,
                           Matrix4::TRS({0, 0, -5}, Quaternion::Identity(), {1, 1, 1}),
                           Color::White(), false, view));
    EXPECT_FALSE(batch.Add(ImpostorShape::Box,
                           Matrix4::TRS({0, 0, 999.8f}, Quaternion::Identity(), {1, 1, 1}),
                           Color::White(), false, view));
    // A capsule is two units tall: one unit past the near plane is not enough for it.
    EXPECT_FALSE(batch.Add(ImpostorShape::Capsule,
                           Matrix4::TRS({0, 0, 1}, Quaternion::Euler(90, 0, 0), {1, 1, 1}),
                           Color::White(), false, view));
    EXPECT_FALSE(batch.Add(ImpostorShape::Box,
                           Matrix4::TRS({0, 0, 10}, Quaternion::Identity(), {1, 1, 0}),
                           Color::White(), false, view));
    EXPECT_EQ(batch.GetCount(), 0u);
    // Off to the side of the screen it is taken: its rectangle comes out empty.
    EXPECT_TRUE(batch.Add(ImpostorShape::Box,
                          Matrix4::TRS({40, 0, 10}, Quaternion::Identity(), {1, 1, 1}),
                          Color::White(), false, view));
    EXPECT_TRUE(batch.Add(ImpostorShape::Capsule,
                          Matrix4::TRS({0, 0, 1.5f}, Quaternion::Euler(90, 0, 0), {1, 1, 1}),
                          Color::White(), false, view));
    EXPECT_EQ(ImpostorBatch::ShapeOf(PrimitiveType::Cylinder), std::nullopt);
    EXPECT_EQ(ImpostorBatch::ShapeOf(PrimitiveType::Capsule), ImpostorShape::Capsule);
}

}  // namespace
