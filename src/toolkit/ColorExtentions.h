#pragma once
// ColorExtentions: replace the alpha or the colour part of a colour value, of
// a UI element's colour, or of a mesh's per-vertex colours. A UI element is
// anything with GetColor() and SetColor(Color) (images, text labels); a mesh
// holder is a mesh renderer. Colours are RGBA floats 0..1.

#include <concepts>

#include "platform/math/Color.h"

namespace Platform {
class MeshRenderer;
}

namespace Velmo::Extentions::Colors {

template <class G>
concept ColoredElement = requires(G& g, Platform::Color c) {
    { g.GetColor() } -> std::convertible_to<Platform::Color>;
    g.SetColor(c);
};

struct ColorExtentions {
    [[nodiscard]] static constexpr Platform::Color SetAlpha(Platform::Color color, float a) {
        color.a = a;
        return color;
    }
    // color2's red, green and blue with color's alpha.
    [[nodiscard]] static constexpr Platform::Color SetColor(Platform::Color color,
                                                            Platform::Color color2) {
        return {color2.r, color2.g, color2.b, color.a};
    }
    [[nodiscard]] static constexpr Platform::Color Transparent(Platform::Color color) {
        return SetAlpha(color, 0);
    }
    [[nodiscard]] static constexpr Platform::Color Opaque(Platform::Color color) {
        return SetAlpha(color, 1);
    }

    template <ColoredElement G>
    static void MakeTransparent(G& g) {
        SetAlpha(g, 0);
    }
    template <ColoredElement G>
    static void MakeOpaque(G& g) {
        SetAlpha(g, 1);
    }
    template <ColoredElement G>
    static void SetAlpha(G& g, float a) {
        g.SetColor(SetAlpha(Platform::Color(g.GetColor()), a));
    }
    // Sets g's red, green and blue to c's, and its alpha too unless changeAlpha is false.
    template <ColoredElement G>
    static void SetColor(G& g, Platform::Color c, bool changeAlpha = true) {
        g.SetColor(changeAlpha ? c : SetColor(Platform::Color(g.GetColor()), c));
    }

    // The first per-vertex colour of the holder's mesh, or opaque white when it
    // has no mesh or no vertex colours.
    [[nodiscard]] static Platform::Color GetColor(const Platform::MeshRenderer& meshHolder);
    // Paints every vertex of the holder's mesh (its own copy) with `color`,
    // giving the mesh vertex colours if it had none. No holder or no mesh: nothing.
    static void SetColor(Platform::MeshRenderer* meshHolder, Platform::Color color);
};

}  // namespace Velmo::Extentions::Colors
