/*
 * Turns linear progress into eased progress and converts eases to and from their names.
 * EvaluateEase limits its input, settles both ends itself and sends what lies between to one
 * tweeny curve through Run. ParseEase and EaseName search the same table in opposite directions,
 * so a name that is written can be read back. A new ease needs an enumerator, a row in the table
 * and a case in the switch.
 */
#include "platform/tween/Ease.h"

#include <tweeny/easing.h>

#include <algorithm>
#include <array>
#include <utility>

namespace Platform {

namespace {

using tweeny::easing;

// The size is kept by hand: 31 is Linear plus ten families of three. A row too many fails to
// compile, but a row too few compiles and leaves a value-initialised pair at the end, so change
// the number together with the rows. Row order does not matter to the searches.
constexpr std::array<std::pair<Ease, std::string_view>, 31> kNames{{
    {Ease::Linear, "Linear"},
    {Ease::InSine, "InSine"},
    {Ease::OutSine, "OutSine"},
    {Ease::InOutSine, "InOutSine"},
    {Ease::InQuad, "InQuad"},
    {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"},
    {Ease::InCubic, "InCubic"},
    {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"},
    {Ease::InQuart, "InQuart"},
    {Ease::OutQuart, "OutQuart"},
    {Ease::InOutQuart, "InOutQuart"},
    {Ease::InQuint, "InQuint"},
    {Ease::OutQuint, "OutQuint"},
    {Ease::InOutQuint, "InOutQuint"},
    {Ease::InExpo, "InExpo"},
    {Ease::OutExpo, "OutExpo"},
    {Ease::InOutExpo, "InOutExpo"},
    {Ease::InCirc, "InCirc"},
    {Ease::OutCirc, "OutCirc"},
    {Ease::InOutCirc, "InOutCirc"},
    {Ease::InElastic, "InElastic"},
    {Ease::OutElastic, "OutElastic"},
    {Ease::InOutElastic, "InOutElastic"},
    {Ease::InBack, "InBack"},
    {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"},
    {Ease::InBounce, "InBounce"},
    {Ease::OutBounce, "OutBounce"},
    {Ease::InOutBounce, "InOutBounce"},
}};

// A template because each tweeny curve has its own type. Running from 0 to 1 makes the result a
// plain fraction that callers can apply to any kind of value.
template <class Curve>
float Run(const Curve& curve, float t) {
    return curve.run(t, 0.0f, 1.0f);
}

}  // namespace

float EvaluateEase(Ease ease, float t) {
    // Limits only the input: 1.3 becomes 1 and returns through the end check below, while a
    // curve's result may still leave the range.
    t = std::clamp(t, 0.0f, 1.0f);
    // The exponential curves never quite reach their ends; a tween must start
    // and stop exactly where it says.
    if (t == 0.0f)
        return 0.0f;
    if (t == 1.0f)
        return 1.0f;
    // There is no default label, so a compiler that checks enum switches can point out an
    // enumerator without a case.
    switch (ease) {
        case Ease::Linear:
            return Run(easing::linear, t);
        case Ease::InSine:
            return Run(easing::sinusoidalIn, t);
        case Ease::OutSine:
            return Run(easing::sinusoidalOut, t);
        case Ease::InOutSine:
            return Run(easing::sinusoidalInOut, t);
        // At t = 0.5 InQuad gives 0.25 and OutQuad 0.75; InOutQuad at t = 0.25 gives 0.125.
        case Ease::InQuad:
            return Run(easing::quadraticIn, t);
        case Ease::OutQuad:
            return Run(easing::quadraticOut, t);
        case Ease::InOutQuad:
            return Run(easing::quadraticInOut, t);
        case Ease::InCubic:
            return Run(easing::cubicIn, t);
        case Ease::OutCubic:
            return Run(easing::cubicOut, t);
        case Ease::InOutCubic:
            return Run(easing::cubicInOut, t);
        case Ease::InQuart:
            return Run(easing::quarticIn, t);
        case Ease::OutQuart:
            return Run(easing::quarticOut, t);
        case Ease::InOutQuart:
            return Run(easing::quarticInOut, t);
        case Ease::InQuint:
            return Run(easing::quinticIn, t);
        case Ease::OutQuint:
            return Run(easing::quinticOut, t);
        case Ease::InOutQuint:
            return Run(easing::quinticInOut, t);
        case Ease::InExpo:
            return Run(easing::exponentialIn, t);
        case Ease::OutExpo:
            return Run(easing::exponentialOut, t);
        case Ease::InOutExpo:
            return Run(easing::exponentialInOut, t);
        case Ease::InCirc:
            return Run(easing::circularIn, t);
        case Ease::OutCirc:
            return Run(easing::circularOut, t);
        case Ease::InOutCirc:
            return Run(easing::circularInOut, t);
        case Ease::InElastic:
            return Run(easing::elasticIn, t);
        case Ease::OutElastic:
            return Run(easing::elasticOut, t);
        case Ease::InOutElastic:
            return Run(easing::elasticInOut, t);
        // Back curves can return values below 0 or above 1, so code that mixes with the result
        // must not assume a fraction.
        case Ease::InBack:
            return Run(easing::backIn, t);
        case Ease::OutBack:
            return Run(easing::backOut, t);
        case Ease::InOutBack:
            return Run(easing::backInOut, t);
        case Ease::InBounce:
            return Run(easing::bounceIn, t);
        case Ease::OutBounce:
            return Run(easing::bounceOut, t);
        case Ease::InOutBounce:
            return Run(easing::bounceInOut, t);
    }
    // Reached only by a value that is not an enumerator, such as one cast from an integer; it gets
    // linear progress.
    return t;
}

// The match is exact and case-sensitive: "outquad" finds nothing, and the caller decides whether
// that is an error.
std::optional<Ease> ParseEase(std::string_view name) {
    for (const auto& [ease, n] : kNames) {
        if (n == name)
            return ease;
    }
    return std::nullopt;
}

// The view points at a string literal in the table, so it stays valid for the whole run. A value
// without a row gives an empty view.
std::string_view EaseName(Ease ease) {
    for (const auto& [e, n] : kNames) {
        if (e == ease)
            return n;
    }
    return {};
}

}  // namespace Platform
