#pragma once
// Material: how a surface is coloured: a base colour (alpha below 1 draws the
// surface in the sorted transparent pass, for fading), an optional texture
// (a PNG under assets/), its tiling, and named texture offsets. The name the
// game scrolls is "_BaseMap"; "_MainTex" names the same offset. A material read
// from a file is shared by every renderer that names the file, so scrolling it
// scrolls them all; MeshRenderer::GetMaterial gives a renderer its own copy.

#include <string>
#include <string_view>

#include "platform/data/TemplateRef.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"

namespace Platform {

class Material {
public:
    [[nodiscard]] Color GetColor() const { return color; }
    void SetColor(Color c) { color = c; }
    [[nodiscard]] const AssetPath& GetTexture() const { return texture; }
    void SetTexture(AssetPath path) { texture = std::move(path); }
    [[nodiscard]] Vector2 GetTextureScale() const { return textureScale; }
    void SetTextureScale(Vector2 s) { textureScale = s; }

    // Offset of a named texture, in texture units. An unknown name is logged and ignored.
    void SetTextureOffset(std::string_view name, Vector2 offset);
    [[nodiscard]] Vector2 GetTextureOffset(std::string_view name) const;

    [[nodiscard]] bool IsTransparent() const { return color.a < 0.999f; }

    // File fields: {"color": ..., "texture": "textures/road.png", "textureScale": [1, 4],
    // "textureOffset": [0, 0], "unlit": false}.
    template <class B>
    static void Reflect(B& b) {
        b.Field("color", &Material::color)
            .Field("texture", &Material::texture)
            .Field("textureScale", &Material::textureScale)
            .Field("textureOffset", &Material::textureOffset)
            .Field("unlit", &Material::unlit);
    }

    Color color = Color::White();
    AssetPath texture;
    Vector2 textureScale{1, 1};
    Vector2 textureOffset;  // the "_BaseMap" offset
    bool unlit = false;     // ignores the light (UI-like props, sky cards)
};

}  // namespace Platform
