#pragma once
// Private to platform/ui: field codecs for the UI's enumerations, included only
// by the .cpp files that reflect those fields. Data names a value by its name
// ("Radial360", "MiddleCenter") or by its number; snapshots write the name.

#include <array>
#include <string_view>

#include "platform/data/NamedEnumCodec.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Platform::detail {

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
