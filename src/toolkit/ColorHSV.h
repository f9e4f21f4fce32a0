#pragma once
// ColorHSV: a colour as hue, saturation, value and alpha, a plain value.
// Hue is a fraction of a full turn (0 red, 1/3 green, 2/3 blue). The setters
// keep each part in range: the hue wraps into [0, 1), the others are clamped
// to [0, 1]. It converts to and from RGB colours by the standard hexcone
// model (Platform::RgbToHsv, HsvToRgb) and interpolates the shorter way
// around the hue circle.
//
// Mind the constructors: four floats wrap the hue, three floats clamp it
// (1.25 stays 1), the int forms take degrees and percent, and the one from a
// colour stores the conversion as it comes (a channel above 1 gives a value
// above 1). Mixed int and float arguments take the float forms.

#include <algorithm>
#include <cmath>
#include <concepts>

#include "platform/math/Color.h"
#include "platform/math/Hsv.h"

namespace Velmo::Extentions::Colors {

class ColorHSV {
public:
    ColorHSV(float h, float s, float v, float a) {
        this->h(h);
        this->s(s);
        this->v(v);
        this->a(a);
    }
    ColorHSV(float h, float s, float v)
        : hue(std::clamp(h, 0.0f, 1.0f)), saturation(Clamp01(s)), value(Clamp01(v)), alpha(1) {}
    // Hue in degrees, the rest in percent: (540, 50, 150, 100) is hue 0.5, s 0.5, v 1, a 1.
    // Only all-int arguments take these, so (0.5f, 1, 1) is the float form.
    template <std::same_as<int> I>
    ColorHSV(I h, I s, I v, I a)
        : ColorHSV(static_cast<float>(h) / 360, static_cast<float>(s) / 100,
                   static_cast<float>(v) / 100, static_cast<float>(a) / 100) {}
    template <std::same_as<int> I>
    ColorHSV(I h, I s, I v) : ColorHSV(h, s, v, I{100}) {}
    explicit ColorHSV(Platform::Color c) : alpha(c.a) {
        const Platform::Hsv hsv = Platform::RgbToHsv(c);
        hue = hsv.h;
        saturation = hsv.s;
        value = hsv.v;
    }

    // The RGB colour, with this alpha.
    operator Platform::Color() const {  // implicit: an HSV colour is a colour
        Platform::Color c = Platform::HsvToRgb(hue, saturation, value);
        c.a = alpha;
        return c;
    }

    [[nodiscard]] float h() const { return hue; }
    void h(float x) { hue = Wrap(x); }
    [[nodiscard]] float s() const { return saturation; }
    void s(float x) { saturation = Clamp01(x); }
    [[nodiscard]] float v() const { return value; }
    void v(float x) { value = Clamp01(x); }
    [[nodiscard]] float a() const { return alpha; }
    void a(float x) { alpha = Clamp01(x); }

    // From c1 to c2 by t (clamped to [0, 1]), the hue the shorter way round; at
    // exactly half a turn apart it goes up from the lower hue. Alpha is not
    // interpolated: the result is opaque.
    [[nodiscard]] static ColorHSV Lerp(ColorHSV c1, ColorHSV c2, float t) {
        float h1 = c1.hue;
        float h2 = c2.hue;
        if (h1 < h2 && h2 - h1 > h1 + 1 - h2)
            h1 += 1;
        else if (h1 >= h2 && h1 - h2 > h2 + 1 - h1)
            h2 += 1;
        const float c = Clamp01(t);
        return {Wrap(h1 + (h2 - h1) * c), c1.saturation + (c2.saturation - c1.saturation) * c,
                c1.value + (c2.value - c1.value) * c};
    }
    [[nodiscard]] static ColorHSV Lerp(Platform::Color c1, Platform::Color c2, float t) {
        return Lerp(ColorHSV(c1), ColorHSV(c2), t);
    }

private:
    static float Clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }
    // Into [0, 1); a value just below a whole turn that rounds up to it counts as 0.
    static float Wrap(float x) {
        const float w = x - std::floor(x);
        return w >= 1 ? 0 : w;
    }

    float hue = 0;
    float saturation = 0;
    float value = 0;
    float alpha = 1;
};

}  // namespace Velmo::Extentions::Colors
