/*
 * Turns a label's reference-pixel settings into the pixel sizes and alignment fractions used to
 * draw it. Both sizes depend on the RectTransform's y scale, which is read only after a Sync
 * because the layout writes the canvas's scale into the Transform.
 */
#include "platform/ui/Text.h"

#include <cmath>

#include "platform/data/Reflect.h"
#include "platform/ui/EnumCodec.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

Text::Text() {
    // Labels are read, not touched; and dark grey reads on the light panels a label starts on.
    raycastTarget_ = false;
    color_ = {0.196f, 0.196f, 0.196f, 1};
}

void Text::Reflect(TypeBuilder<Text>& t) {
    t.Field("color", &Text::color_)
        .Field("raycastTarget", &Text::raycastTarget_)
        .Field("text", &Text::text_)
        .Field("fontSize", &Text::fontSize_, Between(1, 1000))
        .Field("alignment", &Text::alignment_)
        .Field("font", &Text::font_)
        .Field("bold", &Text::bold_)
        .Field("outlineColor", &Text::outlineColor_)
        .Field("outlineWidth", &Text::outlineWidth_);
}

float Text::GetScreenFontSize() const {
    RectTransform& rect = GetRectTransform();
    rect.Sync();
    return static_cast<float>(fontSize_) * std::fabs(rect.GetTransform().GetLossyScale().y);
}

float Text::GetScreenOutlineWidth() const {
    // Written as a negation so that a NaN width also gives 0; the fontSize_ test guards the
    // division below.
    if (!(outlineWidth_ > 0) || fontSize_ <= 0)
        return 0;
    // The quotient is the scale alone: width 2, fontSize 14 and scale 1.5 give 2 * 21 / 14 = 3
    // pixels.
    return outlineWidth_ * GetScreenFontSize() / static_cast<float>(fontSize_);
}

namespace {

int AnchorIndex(TextAnchor a) {
    const int i = static_cast<int>(a);
    return (i >= 0 && i <= 8) ? i : 0;
}

}  // namespace

float Text::GetHorizontalAlignment() const {
    return static_cast<float>(AnchorIndex(alignment_) % 3) * 0.5f;
}

float Text::GetVerticalAlignment() const {
    const int row = AnchorIndex(alignment_) / 3;  // anchors run in rows of three
    return static_cast<float>(row) * 0.5f;
}

}  // namespace Platform
