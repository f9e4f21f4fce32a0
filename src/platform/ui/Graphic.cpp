/*
 * Gives drawn elements their rectangle and final colour, recombining ancestor group alphas on each
 * call so a fade needs no notification.
 */
#include "platform/ui/Graphic.h"

#include <cassert>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

RectTransform& Graphic::GetRectTransform() const {
    RectTransform* r = GetComponent<RectTransform>();
    assert(r && "a Graphic gets its RectTransform at Awake");
    return *r;
}

float Graphic::GetCombinedAlpha() const {
    return GetCombinedGroups(GetGameObject()).alpha;
}

Color Graphic::GetDrawColor() const {
    Color c = color_;
    // A colour alpha of 0.5 under groups of 0.8 and 0.5 gives 0.2.
    c.a *= GetCombinedAlpha();
    return c;
}

void Graphic::Awake() {
    if (!GetComponent<RectTransform>())
        GetGameObject().AddComponent<RectTransform>();
}

}  // namespace Platform
