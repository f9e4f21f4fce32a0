/*
 * Answers pointer queries by looking up the current Runtime's PointerInput each time, and holds no
 * state of its own.
 */
#include "platform/input/Input.h"

#include "platform/input/PointerInput.h"
#include "platform/scene/Screen.h"

namespace Platform {

namespace {

// Null for other buttons, without a current Runtime or without the service; callers turn null into
// an idle answer.
const PointerInput* Primary(int button) {
    if (button != 0 || !Runtime::HasCurrent())
        return nullptr;
    return Runtime::Current().GetService<PointerInput>();
}

}  // namespace

bool Input::GetMouseButtonDown(int button) {
    const PointerInput* p = Primary(button);
    return p && p->GetButtonDown();
}

bool Input::GetMouseButtonUp(int button) {
    const PointerInput* p = Primary(button);
    return p && p->GetButtonUp();
}

bool Input::GetMouseButton(int button) {
    const PointerInput* p = Primary(button);
    return p && p->GetButton();
}

Vector3 Input::MousePosition() {
    const PointerInput* p = Primary(0);
    if (!p)
        return {};
    const Vector2 v = p->GetPosition();
    return {v.x, v.y, 0};
}

// Without a service the zero position is flipped too, so y reads as the screen's height.
Vector3 Input::PointerScreenPosition() {
    return ScreenToTopLeft(MousePosition());
}

// At height 1080, y = 100 becomes 980, and 980 becomes 100 again.
Vector3 Input::ScreenToTopLeft(Vector3 screenPoint) {
    // Flipping y about the screen's height maps each measure onto the other.
    return {screenPoint.x, static_cast<float>(Screen::Height()) - screenPoint.y, screenPoint.z};
}

bool Input::IsPointerOverUI() {
    const PointerInput* p = Primary(0);
    return p && p->IsPressOverUI();
}

}  // namespace Platform
