// ColorExtentions: alpha and colour replacement on colour values and on
// anything with a colour (a UI element).

#include <gtest/gtest.h>

#include "platform/visual/Mesh.h"
#include "platform/visual/MeshRenderer.h"
#include "platform/scene/Runtime.h"
#include "toolkit/ColorExtentions.h"

namespace {

using Platform::Color;
using Velmo::Extentions::Colors::ColorExtentions;

// The least an element needs for the helpers: a GetColor and a SetColor. Its four components
// differ, so a mixed-up or lost one shows in a comparison.
struct Swatch {
    Color color{0.2f, 0.4f, 0.6f, 0.8f};
    [[nodiscard]] Color GetColor() const { return color; }
    void SetColor(Color c) { color = c; }
};

TEST(ColorExtentionsTest, ColourValues) {
    const Color red{1, 0, 0, 0.5f};
    // The value forms return a new colour and leave their argument alone; red is const and serves
    // all four checks.
    EXPECT_EQ(ColorExtentions::SetAlpha(red, 0.1f), (Color{1, 0, 0, 0.1f}));
    EXPECT_EQ(ColorExtentions::SetColor(red, Color{0, 0, 1, 1}), (Color{0, 0, 1, 0.5f}))
        << "the first colour's alpha is kept";
    EXPECT_EQ(ColorExtentions::Transparent(red), (Color{1, 0, 0, 0}));
    EXPECT_EQ(ColorExtentions::Opaque(red), (Color{1, 0, 0, 1}));
}

TEST(ColorExtentionsTest, ElementsKeepWhatIsNotReplaced) {
    Swatch s;
    // The element forms write back through SetColor, so each call here starts from the result of
    // the one before.
    ColorExtentions::SetAlpha(s, 0.1f);
    EXPECT_EQ(s.color, (Color{0.2f, 0.4f, 0.6f, 0.1f}));
    ColorExtentions::MakeOpaque(s);
    EXPECT_FLOAT_EQ(s.color.a, 1);
    ColorExtentions::MakeTransparent(s);
    EXPECT_FLOAT_EQ(s.color.a, 0);

    // Restores the alpha of 0.8 that the calls above brought to 0; otherwise a kept alpha could
    // not be told from a cleared one.
    s.color = {0.2f, 0.4f, 0.6f, 0.8f};
    ColorExtentions::SetColor(s, Color{1, 1, 0, 0.3f}, false);
    EXPECT_EQ(s.color, (Color{1, 1, 0, 0.8f})) << "changeAlpha false keeps the element's alpha";
    // Without the third argument the alpha is replaced too, so 0.8 becomes 0.3.
    ColorExtentions::SetColor(s, Color{0, 1, 0, 0.3f});
    EXPECT_EQ(s.color, (Color{0, 1, 0, 0.3f}));
}

TEST(ColorExtentionsTest, MeshColoursAreCreatedPerVertexAndReadBack) {
    Platform::Runtime runtime;
    auto& holder = runtime.CreateObject("Box").AddComponent<Platform::MeshRenderer>();
    // With nothing painted the getter falls back to white instead of failing.
    EXPECT_EQ(ColorExtentions::GetColor(holder), Color::White()) << "no vertex colours yet";

    const Color teal{0, 0.5f, 0.5f, 1};
    ColorExtentions::SetColor(&holder, teal);
    const Platform::Mesh* mesh = holder.GetSharedMesh();
    // The mesh is dereferenced from here on, so a null has to end the test.
    ASSERT_NE(mesh, nullptr);
    // An empty mesh would let the size check and the loop below pass without checking a single
    // colour.
    ASSERT_GT(mesh->GetVertexCount(), 0u);
    EXPECT_EQ(mesh->GetColors().size(), mesh->GetVertexCount());
    for (const Color& c : mesh->GetColors())
        EXPECT_EQ(c, teal);
    EXPECT_EQ(ColorExtentions::GetColor(holder), teal);
    // Painting has to land on a mesh of the holder's own. If it wrote to the shared box, every
    // other user of that primitive would change colour too.
    EXPECT_EQ(Platform::Mesh::Primitive(Platform::PrimitiveType::Box)->GetColors().size(), 0u)
        << "the shared primitive stays unpainted";

    ColorExtentions::SetColor(nullptr, teal);  // a missing holder is no error
}

}  // namespace
