// The CPU batch: triangles facing away from the eye are left out, as GL's back-face
// culling would drop them, and every one facing it is kept, mirrored objects too.

#include <gtest/gtest.h>

#include "platform/visual/Mesh.h"
#include "platform/render/CpuBatch.h"

using namespace Platform;

namespace {

struct Case {
    Vector3 eye;
    std::size_t faces;  // of the unit box seen from there
};

TEST(CpuBatch, KeepsOnlyTheFacesTurnedToTheEye) {
    const Case cases[] = {
        {{0, 0, -5}, 1}, {{0, 0, 5}, 1}, {{5, 0, 0}, 1},   {{0, 5, 0}, 1},
        {{3, 3, 0}, 2},  {{3, 3, 3}, 3}, {{-4, 2, -6}, 3}, {{0, 0, 0}, 0},  // inside: none
    };
    const Mesh& box = *Mesh::Primitive(PrimitiveType::Box);
    const BatchLighting light{{0, 1, 0}, Color::White(), Color::Black()};
    for (const Case& c : cases) {
        CpuBatch batch;
        batch.Add(box, Matrix4::Identity(), Color::White(), false, light, c.eye);
        EXPECT_EQ(batch.GetVertices().size(), box.GetVertexCount());
        ASSERT_EQ(batch.GetIndices().size(), c.faces * 6)
            << "eye " << c.eye.x << "," << c.eye.y << "," << c.eye.z;
    }
}

TEST(CpuBatch, AMirroredObjectStillShowsItsOutside) {
    // A negative scale turns the winding over; the batch turns it back, so from in front only
    // the near face is kept, wound counter-clockwise as seen from the eye.
    const Mesh& box = *Mesh::Primitive(PrimitiveType::Box);
    const BatchLighting light{{0, 1, 0}, Color::White(), Color::Black()};
    for (const Vector3 scale : {Vector3{-1, 1, 1}, Vector3{1, -1, 1}, Vector3{-1, -1, -1}}) {
        CpuBatch batch;
        const Vector3 eye{0, 0, -5};
        batch.Add(box, Matrix4::TRS({}, Quaternion::Identity(), scale), Color::White(), false,
                  light, eye);
        ASSERT_EQ(batch.GetIndices().size(), 6u);
        const auto& v = batch.GetVertices();
        const auto& i = batch.GetIndices();
        for (std::size_t t = 0; t < i.size(); t += 3) {
            const Vector3 a{v[i[t]].x, v[i[t]].y, v[i[t]].z};
            const Vector3 b{v[i[t + 1]].x, v[i[t + 1]].y, v[i[t + 1]].z};
            const Vector3 c{v[i[t + 2]].x, v[i[t + 2]].y, v[i[t + 2]].z};
            EXPECT_NEAR(a.z, -0.5f, 1e-5f);  // the near face
            EXPECT_LT(Vector3::Dot(Vector3::Cross(b - a, c - a), eye - a), 0);
        }
    }
}

}  // namespace
