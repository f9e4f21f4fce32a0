#pragma once
// ColorExtentions: replace the alpha or the colour part of a colour value or of
// a UI element's colour. A UI element is anything with GetColor() and
// SetColor(Color) (images, text labels). Colours are RGBA floats 0..1.

#include <concepts>

#include "platform/math/Color.h"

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
};

}  // namespace Velmo::Extentions::Colors
