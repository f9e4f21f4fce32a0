#pragma once
// NumberExtentions: compact texts of large numbers with magnitude suffixes
// (1.50k, 12.3m, 1.00aa), English ordinals, range tests, integer powers, a
// clamped interpolation on doubles and a direction from an angle in degrees.
// Pure functions; the one table is built before first use and never changes.
//
// Numbers are written in the device's current culture
// (Platform::Globalization::SetCurrentCulture picks another): its decimal
// separator stands where these notes write a point. The four AbbrivateNum
// forms differ on purpose:
//   int, float     the whole thousands only, always with two zero decimals:
//                  1500 gives 1.00k, 2147483647 gives 2.00b
//   ulong, double  the true fraction, cut to four characters: 1500 gives
//                  1.50k, 12345 gives 12.3k, 123456 gives 123k, 999999
//                  gives 1000k (999.999 rounds up before the cut)
// Numbers up to 999 (every negative one included) are written whole: the
// int and ulong forms as plain integers, the double form rounded with group
// separators (-12345.6 gives -12,346).

#include <array>
#include <cstdint>
#include <string>

#include "platform/math/Vector2.h"

namespace Velmo::Extentions::Numbers {

struct NumberExtentions {
    // Entry e - 1 is the suffix of 1000^e: k m b t q, then aa ab ... az ba ... zz.
    static const std::array<std::string, 681> CURRENCY_ABBREVATIONS;

    [[nodiscard]] static std::string AbbrivateNum(int num);
    // Floored to a whole number, then as the int form. A value beyond the
    // 32-bit range keeps its true whole number (3e9 gives 3.00b, -3e9 gives
    // -3000000000) up to the 64-bit range, where it is held at that range's
    // ends. NaN and the infinities are written as the double form writes them.
    [[nodiscard]] static std::string AbbrivateNum(float num);
    [[nodiscard]] static std::string AbbrivateNum(std::uint64_t num);
    // NaN and the infinities have no magnitude: they are written as the
    // culture writes them ("NaN", "∞", "-∞"), like any number below 1000.
    [[nodiscard]] static std::string AbbrivateNum(double num);

    // "21st", "12th", "103rd" with the number; "ST", "TH", "RD" without it.
    // The endings go by the last two digits as remainders of a truncating
    // division, so -1 gives "-1th" and -21 gives "-21th".
    [[nodiscard]] static std::string GetOrderText(int index, bool withNumber);

    // min < x < max (min <= x <= max when inclusive). The bounds are taken as
    // given: min above max contains nothing.
    [[nodiscard]] static constexpr bool Between(int x, int min, int max, bool inclusive = false) {
        return inclusive ? (min <= x && x <= max) : (min < x && x < max);
    }
    // As the int form, but the bounds may come in either order. NaN is never between.
    [[nodiscard]] static constexpr bool Between(float x, float min, float max,
                                                bool inclusive = false) {
        const float lo = min < max ? min : max;
        const float hi = min < max ? max : min;
        return inclusive ? (lo <= x && x <= hi) : (lo < x && x < hi);
    }

    // val multiplied by itself pow times, one factor at a time from 1; 1 for
    // pow <= 0. The int form wraps around in 32 bits: Pow(2, 31) is -2147483648.
    [[nodiscard]] static constexpr int Pow(int val, int pow) {
        std::uint32_t product = 1;  // unsigned, so the wrap is defined
        for (int i = 0; i < pow; ++i)
            product *= static_cast<std::uint32_t>(val);
        return static_cast<int>(product);
    }
    [[nodiscard]] static constexpr float Pow(float val, int pow) {
        float product = 1;
        for (int i = 0; i < pow; ++i)
            product *= val;
        return product;
    }
    [[nodiscard]] static constexpr double Pow(double val, int pow) {
        double product = 1;
        for (int i = 0; i < pow; ++i)
            product *= val;
        return product;
    }

    // start + (end - start) * t, with t clamped to [0, 1].
    [[nodiscard]] static constexpr double Lerp(float t, double start, double end) {
        const double c = t < 0 ? 0.0 : (t > 1 ? 1.0 : static_cast<double>(t));
        return start + (end - start) * c;
    }

    // (cos, sin) of the angle, in single precision: 0 gives (1, 0), 90 about (0, 1).
    [[nodiscard]] static Platform::Vector2 DegreeToDirection(float deg);
};

}  // namespace Velmo::Extentions::Numbers
