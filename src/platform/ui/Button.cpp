/*
 * Lets a click through only when the button's own state passes and the combined panel groups on
 * its object and ancestors allow it.
 */
#include "platform/ui/Button.h"

#include "platform/data/Reflect.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

void Button::Reflect(TypeBuilder<Button>& t) {
    t.Field("interactable", &Button::interactable_)
        .Field("onClick", &Button::onClick_)
        .Field("pressedColor", &Button::pressedColor);
}

bool Button::IsClickable() const {
    if (!interactable_ || !IsActiveAndEnabled())
        return false;
    const GroupState groups = GetCombinedGroups(GetGameObject());
    return groups.interactable && groups.alpha > 0;
}

bool Button::Click() {
    if (!IsClickable())
        return false;
    // IsClickable is evaluated afresh on each call, so a group disabled or faded to 0 meanwhile
    // blocks this.
    onClick_.Invoke();
    return true;
}

void Button::Awake() {
    if (!GetComponent<RectTransform>())
        GetGameObject().AddComponent<RectTransform>();
}

}  // namespace Platform
