#pragma once
// Button: fires onClick (a scene event) when clicked: the pointer went down on
// a graphic of this button (its own or a child's) and came up on one again.
// The click fires only if, when the pointer comes up, the button is clickable:
// its object is active, it is enabled and interactable, the panel groups above
// are all interactable and their combined alpha is above 0. A press on a button
// that shows but is not interactable is still taken by the UI; it just does
// nothing (a faded-out one takes no presses at all, see UIEventSystem).
// While a press that went down on a clickable button is held, the graphic on
// the button's own object is drawn with its colour times pressedColor.

#include "platform/data/SceneEvent.h"
#include "platform/math/Color.h"
#include "platform/scene/Component.h"

namespace Platform {

template <class T>
class TypeBuilder;

class Button final : public Component {
public:
    static void Reflect(TypeBuilder<Button>& t);

    [[nodiscard]] SceneEvent& GetOnClick() { return onClick_; }
    [[nodiscard]] const SceneEvent& GetOnClick() const { return onClick_; }
    [[nodiscard]] bool GetInteractable() const { return interactable_; }
    void SetInteractable(bool v) { interactable_ = v; }

    // Whether a click would fire now (see above).
    [[nodiscard]] bool IsClickable() const;
    // What a click does: fires onClick if clickable; returns whether it fired.
    bool Click();

    void Awake() override;

    Color pressedColor{0.78f, 0.78f, 0.78f, 1};

private:
    SceneEvent onClick_;
    bool interactable_ = true;
};

}  // namespace Platform
