#pragma once
// Ease: the shapes a tween's progress can follow. EvaluateEase maps the linear
// progress t in [0, 1] to the eased progress (0 at the start, 1 at the end;
// Back and Elastic overshoot in between). The names are the ones the data and
// the project settings use ("OutQuad", "InOutSine", ...).

#include <optional>
#include <string_view>

namespace Platform {

// clang-format off
enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
};
// clang-format on

// The eased progress at linear progress t (t is clamped to [0, 1]).
[[nodiscard]] float EvaluateEase(Ease ease, float t);
// The ease named `name` exactly as in the enumeration, or nothing.
[[nodiscard]] std::optional<Ease> ParseEase(std::string_view name);
[[nodiscard]] std::string_view EaseName(Ease ease);

}  // namespace Platform
