// The CPU batch: triangles facing away from the eye are left out, as GL's back-face
// culling would drop them, and every one facing it is kept.

#include <gtest/gtest.h>

#include "platform/graphics/Mesh.h"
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

TEST(CpuBatch, AMirroredObjectIsCulledAsGlWould) {
    // A negative scale turns the winding over, so GL would cull the near face and show the
    // inside of the other five; the batch keeps exactly those.
    const Mesh& box = *Mesh::Primitive(PrimitiveType::Box);
    const BatchLighting light{{0, 1, 0}, Color::White(), Color::Black()};
    CpuBatch batch;
    batch.Add(box, Matrix4::TRS({}, Quaternion::Identity(), {-1, 1, 1}), Color::White(), false,
              light, {0, 0, -5});
    EXPECT_EQ(batch.GetIndices().size(), 5u * 6);
}

}  // namespace
