// The impostor batch: each shape's rectangle covers all of it on screen, shapes
// it cannot draw are handed back, and the rays it gives the shader, taken back
// to the world, are the camera's rays through the rectangle's corners.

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

Vector3 Project(const ImpostorView& v, Vector3 p) {
    return v.viewProj.MultiplyPoint(p);
}

// Points on the surface of each unit shape, in its own space.
std::vector<Vector3> Surface(ImpostorShape shape) {
    std::vector<Vector3> points;
    for (int i = 0; i <= 12; ++i) {
        for (int j = 0; j < 24; ++j) {
            const float theta = 3.14159265f * static_cast<float>(i) / 12;
            const float phi = 2 * 3.14159265f * static_cast<float>(j) / 24;
            const Vector3 s{0.5f * std::sin(theta) * std::cos(phi), 0.5f * std::cos(theta),
                            0.5f * std::sin(theta) * std::sin(phi)};
            if (shape == ImpostorShape::Sphere)
                points.push_back(s);
            else if (shape == ImpostorShape::Capsule)
                points.push_back(s + Vector3{0, s.y > 0 ? 0.5f : -0.5f, 0});
        }
    }
    if (shape == ImpostorShape::Box) {
        for (int c = 0; c < 8; ++c)
            points.push_back({c & 1 ? 0.5f : -0.5f, c & 2 ? 0.5f : -0.5f, c & 4 ? 0.5f : -0.5f});
    }
    return points;
}

TEST(ImpostorBatch, RectangleCoversTheShapeAndRaysLeadBackToTheCamera) {
    const ImpostorView view = View();
    const Matrix4 models[] = {
        Matrix4::TRS({0.5f, -0.3f, 8}, Quaternion::Identity(), {1, 1, 1}),
        Matrix4::TRS({-1, 0.4f, 12}, Quaternion::Euler(30, 45, 10), {0.4f, 1.5f, 0.6f}),
        Matrix4::TRS({0.2f, 1, 6}, Quaternion::Euler(-70, 10, 80), {-0.5f, 0.5f, 0.5f}),
    };
    for (const ImpostorShape shape :
         {ImpostorShape::Box, ImpostorShape::Sphere, ImpostorShape::Capsule}) {
        for (const Matrix4& model : models) {
            ImpostorBatch batch;
            ASSERT_TRUE(batch.Add(shape, model, Color{1, 0, 0}, false, view));
            ASSERT_EQ(batch.GetCount(), 1u);
            ASSERT_EQ(batch.GetIndices(shape).size(), 6u);
            const auto& v = batch.GetVertices();
            ASSERT_EQ(v.size(), 4u);
            for (const Vector3 p : Surface(shape)) {
                const Vector3 s = Project(view, model.MultiplyPoint3x4(p));
                EXPECT_GE(s.x, v[0].x - 1e-5f);
                EXPECT_LE(s.x, v[2].x + 1e-5f);
                EXPECT_GE(s.y, v[0].y - 1e-5f);
                EXPECT_LE(s.y, v[2].y + 1e-5f);
            }
            // From the eye in the shape's space along a corner's ray, one unit of the ray
            // lands where the camera's ray through that corner is at view depth 1.
            const float* d = batch.GetData().data();
            const Vector3 eye{d[0], d[1], d[2]};
            for (const ImpostorVertex& c : v) {
                const Vector3 world = model.MultiplyPoint3x4(eye + Vector3{c.dx, c.dy, c.dz});
                const Vector3 expected = view.rayZ + view.rayX * c.x + view.rayY * c.y;
                EXPECT_NEAR((world - expected).Magnitude(), 0, 1e-4f);
            }
        }
    }
}

TEST(ImpostorBatch, ABallsRectangleIsNarrowerThanItsBoxs) {
    const ImpostorView view = View();
    const Matrix4 model = Matrix4::TRS({1, -0.5f, 6}, Quaternion::Euler(20, 45, 0), {1, 1, 1});
    auto area = [&](ImpostorShape shape) {
        ImpostorBatch batch;
        EXPECT_TRUE(batch.Add(shape, model, Color::White(), false, view));
        const auto& v = batch.GetVertices();
        return (v[2].x - v[0].x) * (v[2].y - v[0].y);
    };
    EXPECT_LT(area(ImpostorShape::Sphere), 0.7f * area(ImpostorShape::Box));
}

TEST(ImpostorBatch, HandsBackWhatItCannotDrawAndSkipsWhatCannotBeSeen) {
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
    EXPECT_FALSE(batch.Add(ImpostorShape::Box,
                           Matrix4::TRS({0, 0, 10}, Quaternion::Identity(), {1, 1, 0}),
                           Color::White(), false, view));
    // Off to the side of the screen: drawn, as nothing.
    EXPECT_TRUE(batch.Add(ImpostorShape::Box,
                          Matrix4::TRS({40, 0, 10}, Quaternion::Identity(), {1, 1, 1}),
                          Color::White(), false, view));
    EXPECT_EQ(batch.GetCount(), 0u);
    EXPECT_TRUE(batch.GetVertices().empty());
    EXPECT_EQ(ImpostorBatch::ShapeOf(PrimitiveType::Cylinder), std::nullopt);
    EXPECT_EQ(ImpostorBatch::ShapeOf(PrimitiveType::Capsule), ImpostorShape::Capsule);
}

}  // namespace
