/*
 * Checks mesh data on its own and then the way renderers share it. The plain tests measure the
 * built-in primitives, set vertex colours and feed BuildMesh good and faulty files. The fixture
 * tests put renderers into a runtime and follow one rule for meshes and materials alike: the
 * shared getter looks without copying, while the plain getter gives the renderer its own copy,
 * which its shared getter returns from then on. Many checks compare pointers, because identity and
 * not equal content tells shared from owned.
 */
#include <gtest/gtest.h>

#include "platform/data/AssetLibrary.h"
#include "platform/visual/MeshRenderer.h"
#include "platform/scene/Runtime.h"

namespace Platform {
namespace {

TEST(MeshTest, PrimitivesHaveTheirSizesAndFaceOutwards) {
    const std::pair<PrimitiveType, Vector3> cases[] = {{PrimitiveType::Box, {1, 1, 1}},
                                                       {PrimitiveType::Sphere, {1, 1, 1}},
                                                       {PrimitiveType::Capsule, {1, 2, 1}},
                                                       {PrimitiveType::Cylinder, {1, 2, 1}},
                                                       {PrimitiveType::Plane, {10, 0, 10}}};
    for (const auto& [type, size] : cases) {
        SCOPED_TRACE(static_cast<int>(type));
        const Mesh& m = *Mesh::Primitive(type);
        EXPECT_EQ(Mesh::PrimitiveOf(&m), type);
        const Vector3 s = m.GetBounds().Size();
        EXPECT_NEAR(s.x, size.x, 1e-4f);
        EXPECT_NEAR(s.y, size.y, 1e-4f);
        EXPECT_NEAR(s.z, size.z, 1e-4f);
        // The loop below reads three indices at a time, so an incomplete last triangle would read
        // past the end; ASSERT stops the test before that.
        ASSERT_EQ(m.GetIndices().size() % 3, 0u);
        // Counter-clockwise on screen in a left-handed world: (b-a) x (c-a) points inwards,
        // so it opposes the outward normal (and the vector from the centre).
        const auto& p = m.GetPositions();
        const auto& n = m.GetNormals();
        for (std::size_t i = 0; i < m.GetIndices().size(); i += 3) {
            const auto a = m.GetIndices()[i], b = m.GetIndices()[i + 1], c = m.GetIndices()[i + 2];
            const Vector3 cr = Vector3::Cross(p[b] - p[a], p[c] - p[a]);
            // For a face looking to -z with a (0,0,0), b (1,0,0), c (0,1,0), the cross product is
            // (0,0,1) and the dot product is negative. A triangle without area gives 0 and passes
            // too.
            ASSERT_LE(Vector3::Dot(cr, n[a] + n[b] + n[c]), 1e-6f) << "triangle " << i / 3;
        }
    }
    // The copy has the same content as the shared box, so a missing answer shows that PrimitiveOf
    // goes by the object's address and not by its vertices.
    Mesh copy = *Mesh::Primitive(PrimitiveType::Box);
    EXPECT_EQ(Mesh::PrimitiveOf(&copy), std::nullopt);  // a copy may be changed: not shared
}

TEST(MeshTest, VertexColoursAreOnePerVertexOrNone) {
    Mesh m = *Mesh::Primitive(PrimitiveType::Box);
    EXPECT_TRUE(m.GetColors().empty());
    const auto before = m.GetVersion();
    m.SetColors(std::vector<Color>(m.GetVertexCount(), Color{1, 0, 0}));
    EXPECT_EQ(m.GetColors().size(), m.GetVertexCount());
    EXPECT_NE(m.GetVersion(), before);
    m.SetColors(std::vector<Color>(3, Color{0, 1, 0}));  // wrong count: kept as it was
    // The three green colours were refused as a whole: vertex 0 is still red, so they were not
    // written over the first three entries.
    EXPECT_EQ(m.GetColors()[0], (Color{1, 0, 0}));
}

TEST(MeshTest, MeshFilesAreCheckedBeforeUse) {
    MeshFile f;
    f.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    f.indices = {0, 1, 2};
    Mesh m;
    EXPECT_EQ(BuildMesh(f, m), "");
    // Only positions and indices were filled in, so these three normals were worked out from the
    // triangle.
    EXPECT_EQ(m.GetNormals().size(), 3u);
    // A triangle in the xy plane wound counter-clockwise from -z faces -z.
    EXPECT_NEAR(m.GetNormals()[0].z, -1, 1e-5f);
    f.indices = {0, 1, 5};
    EXPECT_EQ(BuildMesh(f, m), "index 5 is outside the 3 positions");
    // Both indices are in range, so only the count can be at fault. Each case changes one thing to
    // keep its message unambiguous.
    f.indices = {0, 1};
    EXPECT_EQ(BuildMesh(f, m), "indices must come in threes (triangles)");
    f.indices = {0, 1, 2};
    // The indices are valid again, which leaves one colour for three positions as the only
    // mistake.
    f.colors = {Color::White()};
    EXPECT_EQ(BuildMesh(f, m), "colors must be one per position");
}

class MeshRendererTest : public ::testing::Test {
protected:
    // The library is registered before a test body runs, so it is in place when the first renderer
    // is added.
    MeshRendererTest() { runtime.SetService(std::make_unique<AssetLibrary>(ROADGUARD_ASSETS_DIR)); }
    MeshRenderer& Make(const char* name) {
        return runtime.CreateObject(name).AddComponent<MeshRenderer>();
    }
    Runtime runtime;
};

TEST_F(MeshRendererTest, OwnMeshIsACopySoPaintingOneLeavesTheOthers) {
    MeshRenderer& a = Make("A");
    MeshRenderer& b = Make("B");
    EXPECT_EQ(a.GetSharedMesh(), b.GetSharedMesh());
    // The split happens in GetMesh, before any painting: SetColors acts on the mesh alone and
    // could not tell the renderer to detach.
    Mesh* own = a.GetMesh();
    own->SetColors(std::vector<Color>(own->GetVertexCount(), Color{0, 0, 1}));
    EXPECT_NE(a.GetSharedMesh(), b.GetSharedMesh());
    EXPECT_TRUE(b.GetSharedMesh()->GetColors().empty());
    EXPECT_EQ(a.GetSharedMesh()->GetColors().size(), own->GetVertexCount());
}

TEST_F(MeshRendererTest, SharedMaterialScrollsEveryUserAndOwnCopyOnlyOne) {
    MeshRenderer& a = Make("A");
    MeshRenderer& b = Make("B");
    auto shared = std::make_shared<Material>();
    a.SetSharedMaterial(shared);
    b.SetSharedMaterial(shared);
    // The offset is changed after both renderers got the material, so it reaches b only because
    // they hold the same object.
    shared->SetTextureOffset("_BaseMap", {0, -0.5f});
    EXPECT_EQ(b.GetSharedMaterial().GetTextureOffset("_BaseMap"), (Vector2{0, -0.5f}));
    a.GetMaterial().SetColor({1, 1, 1, 0.5f});  // a fades alone
    EXPECT_TRUE(a.GetSharedMaterial().IsTransparent());
    EXPECT_FALSE(b.GetSharedMaterial().IsTransparent());
    // The copy made for a took the offset of that moment, -0.5, and no longer follows the shared
    // material to -1.
    shared->SetTextureOffset("_BaseMap", {0, -1});
    EXPECT_EQ(a.GetSharedMaterial().GetTextureOffset("_BaseMap"), (Vector2{0, -0.5f}));
}

TEST_F(MeshRendererTest, UnknownMeshNameDrawsABox) {
    // The name is set before the renderer joins an object, so the unknown name is already there
    // when it is attached.
    auto r = std::make_unique<MeshRenderer>();
    r->SetMeshName("Teapot");
    GameObject& o = runtime.CreateObject("T");
    auto& mr = static_cast<MeshRenderer&>(o.AddComponent(std::move(r)));
    EXPECT_EQ(mr.GetSharedMesh(), Mesh::Primitive(PrimitiveType::Box).get());
    mr.SetMeshName("Sphere");
    EXPECT_EQ(mr.GetSharedMesh(), Mesh::Primitive(PrimitiveType::Sphere).get());
}

}  // namespace
}  // namespace Platform
