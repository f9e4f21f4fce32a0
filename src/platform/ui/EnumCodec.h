#pragma once
// Field codecs for the UI's enumerations: data names a value by its name
// ("Radial360", "MiddleCenter") or by its number; snapshots write the name.
// Included only by the .cpp files that reflect those fields.

#include <array>
#include <string_view>

#include "platform/data/Reflect.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Platform::detail {

template <class E, std::size_t N>
struct NamedEnumCodec {
    static void Read(E& out, const Json& v, ReadContext& ctx,
                     const std::array<std::string_view, N>& names) {
        if (v.is_number_integer()) {
            const long long i = v.get<long long>();
            if (i < 0 || i >= static_cast<long long>(N)) {
                return ctx.Error("value " + std::to_string(i) + " is out of range 0.." +
                                 std::to_string(N - 1));
            }
            out = static_cast<E>(i);
            return;
        }
        if (v.is_string()) {
            for (std::size_t i = 0; i < N; ++i) {
                if (names[i] == v.get<std::string>()) {
                    out = static_cast<E>(i);
                    return;
                }
            }
        }
        std::string expected;
        for (std::string_view n : names)
            expected += (expected.empty() ? "\"" : ", \"") + std::string(n) + "\"";
        ctx.Error("expected one of " + expected + ", found " + DescribeJson(v));
    }
    static Json Write(E e, const std::array<std::string_view, N>& names) {
        const auto i = static_cast<std::size_t>(e);
        return i < N ? Json(std::string(names[i])) : Json(static_cast<long long>(i));
    }
};

inline constexpr std::array<std::string_view, 3> kFillMethodNames{"None", "Horizontal",
                                                                  "Radial360"};
inline constexpr std::array<std::string_view, 9> kTextAnchorNames{
    "UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
    "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};

}  // namespace Platform::detail

namespace Platform {

template <>
struct FieldCodec<Image::FillMethod> {
    using Codec = detail::NamedEnumCodec<Image::FillMethod, 3>;
    static void Read(Image::FillMethod& out, const Json& v, ReadContext& ctx) {
        Codec::Read(out, v, ctx, detail::kFillMethodNames);
    }
    static Json Write(Image::FillMethod e) { return Codec::Write(e, detail::kFillMethodNames); }
};

template <>
struct FieldCodec<TextAnchor> {
    using Codec = detail::NamedEnumCodec<TextAnchor, 9>;
    static void Read(TextAnchor& out, const Json& v, ReadContext& ctx) {
        Codec::Read(out, v, ctx, detail::kTextAnchorNames);
    }
    static Json Write(TextAnchor e) { return Codec::Write(e, detail::kTextAnchorNames); }
};

}  // namespace Platform
