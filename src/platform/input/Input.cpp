#include "platform/input/Input.h"

#include "platform/input/PointerInput.h"

namespace Platform {

namespace {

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

bool Input::IsPointerOverUI() {
    const PointerInput* p = Primary(0);
    return p && p->IsPressOverUI();
}

}  // namespace Platform
