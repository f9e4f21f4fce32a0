/*
 * Works out which part of an image its fill leaves visible. ComputeFill turns the fill settings
 * into a narrowed rectangle or a pie slice, and IsFilledAt tests a point against that result.
 * Neither changes the image.
 */
#include "platform/ui/Image.h"

#include <cmath>

#include "platform/data/Reflect.h"
#include "platform/math/Mathf.h"
#include "platform/ui/EnumCodec.h"

namespace Platform {

void Image::Reflect(TypeBuilder<Image>& t) {
    t.Field("color", &Image::color_)
        .Field("raycastTarget", &Image::raycastTarget_)
        .Field("sprite", &Image::sprite_)
        .Field("fillMethod", &Image::fillMethod_)
        .Field("fillOrigin", &Image::fillOrigin_, Between(0, 3))
        .Property("fillAmount", &Image::GetFillAmount, &Image::SetFillAmount, Between(0, 1))
        .Field("fillClockwise", &Image::fillClockwise_);
}

void Image::SetFillAmount(float amount) {
    fillAmount_ = std::isnan(amount) ? 0.0f : Mathf::Clamp01(amount);
}

Image::Fill Image::ComputeFill(Rect screenRect) const {
    Fill fill{screenRect, {0, 0, 1, 1}, 0, 360};
    const float a = fillAmount_;
    switch (fillMethod_) {
        case FillMethod::None:
            break;
        case FillMethod::Horizontal:
            fill.rect.width = screenRect.width * a;
            fill.uv.width = a;
            // Filling from the right shifts both rectangles: x 100, width 200 and amount 0.25 give
            // width 50 at x 250, with u starting at 0.75.
            if (fillOrigin_ == static_cast<int>(OriginHorizontal::Right)) {
                fill.rect.x = screenRect.XMax() - fill.rect.width;
                fill.uv.x = 1 - a;
            }
            break;
        case FillMethod::Radial360: {
            // Screen angles of the four edges' midpoints, clockwise from up.
            constexpr float kOriginDegrees[] = {180, 90, 0, 270};  // Bottom, Right, Top, Left
            // The setter does not check its range, so an origin outside 0..3 falls back to Bottom
            // here.
            const int origin = (fillOrigin_ >= 0 && fillOrigin_ < 4) ? fillOrigin_ : 0;
            fill.startDegrees = kOriginDegrees[origin];
            fill.sweepDegrees = (fillClockwise_ ? 360.0f : -360.0f) * a;
            break;
        }
    }
    return fill;
}

bool Image::IsFilledAt(Rect screenRect, Vector2 point) const {
    if (!screenRect.Contains(point))
        return false;
    const Fill fill = ComputeFill(screenRect);
    if (fillMethod_ != FillMethod::Radial360)
        return fill.rect.Contains(point);
    const float sweep = std::fabs(fill.sweepDegrees);
    // A full slice is settled before the angle test, where rounding could bring the offset up to
    // 360 and fail the strict comparison.
    if (sweep >= 360)
        return true;
    if (sweep <= 0)
        return false;
    const Vector2 d = point - screenRect.Center();
    float angle = std::atan2(d.x, -d.y) * Mathf::Rad2Deg;  // clockwise from up, y down
    // The offset is measured in the direction of the sweep, then wrapped to be non-negative.
    // Clockwise from the top with amount 0.25, a point straight left has angle -90, wraps to 270
    // and lies outside the 90-degree slice.
    float from = fill.sweepDegrees > 0 ? angle - fill.startDegrees : fill.startDegrees - angle;
    from = std::fmod(from, 360.0f);
    if (from < 0)
        from += 360;
    return from < sweep;
}

}  // namespace Platform
