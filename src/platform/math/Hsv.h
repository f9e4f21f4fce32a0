#pragma once
// Hsv: the standard hexcone conversions between RGB and hue, saturation and
// value. Hue is a fraction of a full turn (0 red, 1/3 green, 2/3 blue);
// saturation and value are 0..1 for colours in range. Neither conversion
// clamps: a channel above 1 gives a value above 1 and back again, and a hue
// outside [0, 1) is read modulo one turn (a NaN or infinite one as red). Alpha is not part of HSV:
// the conversion to RGB gives alpha 1.

#include <algorithm>
#include <cmath>

#include "platform/math/Color.h"

namespace Platform {

struct Hsv {
    float h = 0, s = 0, v = 0;
};

// Hue in [0, 1); 0 for greys, which have no hue, and saturation 0 for black.
[[nodiscard]] inline Hsv RgbToHsv(Color c) {
    const float max = std::max({c.r, c.g, c.b});
    const float min = std::min({c.r, c.g, c.b});
    const float delta = max - min;
    Hsv out{0, max > 0 ? delta / max : 0, max};
    if (delta <= 0)
        return out;
    float sector = 0;  // 0..6 around the hexagon, red at 0
    if (max == c.r)
        sector = (c.g - c.b) / delta;
    else if (max == c.g)
        sector = 2 + (c.b - c.r) / delta;
    else
        sector = 4 + (c.r - c.g) / delta;
    out.h = sector / 6;
    if (out.h < 0)
        out.h += 1;
    if (out.h >= 1)  // a tiny negative sector rounds up to a whole turn
        out.h = 0;
    return out;
}

[[nodiscard]] inline Color HsvToRgb(float h, float s, float v) {
    if (s == 0)
        return {v, v, v, 1};
    float turn = h - std::floor(h);
    if (!(turn >= 0 && turn < 1))  // NaN and infinite hues read as red
        turn = 0;
    const float h6 = turn * 6;
    const float sector = std::floor(h6);
    const float f = h6 - sector;
    const float p = v * (1 - s);
    const float q = v * (1 - s * f);
    const float t = v * (1 - s * (1 - f));
    switch (static_cast<int>(sector) % 6) {
        case 0:
            return {v, t, p, 1};
        case 1:
            return {q, v, p, 1};
        case 2:
            return {p, v, t, 1};
        case 3:
            return {p, q, v, 1};
        case 4:
            return {t, p, v, 1};
        default:
            return {v, p, q, 1};
    }
}

}  // namespace Platform
