/*
 * Clamps a panel group's alpha and folds the enabled groups from an object up to its root into one
 * state.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/data/Reflect.h"
#include "platform/math/Mathf.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& t) {
    t.Property("alpha", &CanvasGroup::GetAlpha, &CanvasGroup::SetAlpha, Between(0, 1))
        .Field("interactable", &CanvasGroup::interactable_)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts_);
}

void CanvasGroup::SetAlpha(float alpha) {
    // NaN becomes 0, so it cannot spread through the product of alphas.
    alpha_ = std::isnan(alpha) ? 0.0f : Mathf::Clamp01(alpha);
}

void CanvasGroup::Awake() {
    if (!GetComponent<RectTransform>())
        GetGameObject().AddComponent<RectTransform>();
}

GroupState GetCombinedGroups(const GameObject& object) {
    GroupState state;
    std::vector<CanvasGroup*> groups;
    for (const Transform* t = &object.GetTransform(); t; t = t->GetParent()) {
        groups.clear();
        t->GetGameObject().GetComponents<CanvasGroup>(groups);
        // The walk goes upwards, but products and logical ands do not depend on order beyond
        // rounding: alphas 0.5 and 0.4 give 0.2.
        for (const CanvasGroup* g : groups) {
            if (g->IsEnabled())
                state = state.With(*g);
        }
    }
    return state;
}

}  // namespace Platform
