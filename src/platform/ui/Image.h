#pragma once
// Image: a sprite (a PNG under assets/) drawn into its rectangle, tinted by its
// colour; without a sprite, a plain rectangle of its colour. A filled image
// shows only part of itself:
//   Horizontal  the left (fillOrigin Left) or right (Right) fillAmount of its width
//   Radial360   a pie slice of fillAmount × 360 degrees about the centre, starting
//               from the fillOrigin edge (Bottom, Right, Top, Left), clockwise on
//               screen when fillClockwise
// Presses are hit-tested against the whole rectangle, whatever the fill.

#include <utility>

#include "platform/data/TemplateRef.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Rect.h"

namespace Platform {

template <class T>
class TypeBuilder;

class Image final : public Graphic {
public:
    enum class FillMethod { None = 0, Horizontal = 1, Radial360 = 2 };
    enum class OriginHorizontal { Left = 0, Right = 1 };
    enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

    static void Reflect(TypeBuilder<Image>& t);

    // The PNG, relative to assets/; unset draws a plain rectangle.
    [[nodiscard]] const AssetPath& GetSprite() const { return sprite_; }
    void SetSprite(AssetPath sprite) { sprite_ = std::move(sprite); }
    [[nodiscard]] FillMethod GetFillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m) { fillMethod_ = m; }
    // An OriginHorizontal or Origin360 value, as the fill method reads it.
    [[nodiscard]] int GetFillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin) { fillOrigin_ = origin; }
    [[nodiscard]] float GetFillAmount() const { return fillAmount_; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);
    [[nodiscard]] bool GetFillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool v) { fillClockwise_ = v; }

    // What of the image shows inside `screenRect` (its screen rectangle).
    struct Fill {
        // The drawn part of the rectangle and the matching part of the sprite
        // (u, v from 0 to 1, v down). Horizontal narrows both; otherwise they are
        // the whole rectangle and the whole sprite.
        Rect rect;
        Rect uv;
        // Radial360: the slice starts at startDegrees (clockwise on screen from
        // straight up: 0 top, 90 right, 180 bottom, 270 left) and covers
        // sweepDegrees, positive clockwise. Others: 0 and 360.
        float startDegrees = 0;
        float sweepDegrees = 360;
    };
    [[nodiscard]] Fill ComputeFill(Rect screenRect) const;
    // Whether a screen point inside `screenRect` is drawn under this image's fill.
    [[nodiscard]] bool IsFilledAt(Rect screenRect, Vector2 point) const;

private:
    AssetPath sprite_;
    FillMethod fillMethod_ = FillMethod::None;
    int fillOrigin_ = 0;
    float fillAmount_ = 1;
    bool fillClockwise_ = true;
};

}  // namespace Platform
