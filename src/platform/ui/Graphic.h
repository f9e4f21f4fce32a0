#pragma once
// Graphic: the base of the UI's drawn elements (Image, Text). It has a colour,
// and it takes pointer presses when it is a raycast target. What the renderer
// draws is GetDrawColor() inside RectTransform::GetScreenRect(); the UI event
// system lists graphics in draw order (see Canvas).

#include "platform/math/Color.h"
#include "platform/scene/Component.h"

namespace Platform {

class RectTransform;

class Graphic : public Component {
public:
    [[nodiscard]] Color GetColor() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    // Whether a press on this graphic is taken by the UI (if its groups block raycasts).
    [[nodiscard]] bool GetRaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool v) { raycastTarget_ = v; }

    // The RectTransform on this object (added at Awake when missing).
    [[nodiscard]] RectTransform& GetRectTransform() const;
    // The alphas of the panel groups above, multiplied (the colour's own alpha not included).
    [[nodiscard]] float GetCombinedAlpha() const;
    // The colour to draw: GetColor() with its alpha times GetCombinedAlpha().
    [[nodiscard]] Color GetDrawColor() const;

    void Awake() override;

protected:
    Color color_ = Color::White();
    bool raycastTarget_ = true;
};

}  // namespace Platform
