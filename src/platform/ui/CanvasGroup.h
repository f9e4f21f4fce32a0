#pragma once
// CanvasGroup: a panel group. Its settings apply to its object and everything
// below it, combined with the groups above: alphas multiply, and interactable
// and blocksRaycasts hold only where every group says so. A disabled group
// counts as absent.
//   alpha           multiplies the drawn alpha of every graphic below (0..1)
//   interactable    buttons below may be clicked
//   blocksRaycasts  graphics below take pointer presses; when false, presses
//                   go through them to whatever is beneath (or to the game)
// A group faded out to alpha 0 lets presses through too.

#include "platform/scene/Component.h"

namespace Platform {

template <class T>
class TypeBuilder;

class CanvasGroup final : public Component {
public:
    static void Reflect(TypeBuilder<CanvasGroup>& t);

    [[nodiscard]] float GetAlpha() const { return alpha_; }
    // Clamped to 0..1.
    void SetAlpha(float alpha);
    [[nodiscard]] bool GetInteractable() const { return interactable_; }
    void SetInteractable(bool v) { interactable_ = v; }
    [[nodiscard]] bool GetBlocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool v) { blocksRaycasts_ = v; }

    void Awake() override;

private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
};

// The groups on an object and all its ancestors, combined.
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    // This state with one more group below it.
    [[nodiscard]] GroupState With(const CanvasGroup& g) const {
        return {alpha * g.GetAlpha(), interactable && g.GetInteractable(),
                blocksRaycasts && g.GetBlocksRaycasts()};
    }
};
[[nodiscard]] GroupState GetCombinedGroups(const GameObject& object);

}  // namespace Platform
