/*
 * Supplies a canvas's scale and size and keeps one process-wide list of enabled canvases. OnEnable
 * and OnDisable maintain that list, while Awake numbers each canvas as it wakes. Size is derived
 * from the current screen on each call, so a resize needs no refresh here.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/data/Reflect.h"
#include "platform/scene/Screen.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

namespace {

std::uint64_t nextCreationIndex = 0;

std::vector<Canvas*>& EnabledCanvases() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

}  // namespace

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
    t.Field("sortingOrder", &Canvas::sortingOrder_)
        .Field("scaleFactor", &Canvas::scaleFactor_, Above(0));
}

float Canvas::GetScaleFactor() const {
    const CanvasScaler* scaler = GetComponent<CanvasScaler>();
    const float s = scaler ? scaler->GetScaleFactor() : scaleFactor_;
    // Zero, negative, NaN and infinite scales become 1, which lets GetSize divide without
    // checking.
    return (s > 0 && std::isfinite(s)) ? s : 1.0f;
}

Vector2 Canvas::GetSize() const {
    const float s = GetScaleFactor();
    // A 1080 x 1920 screen at scale 2 gives 540 x 960.
    return {static_cast<float>(Screen::Width()) / s, static_cast<float>(Screen::Height()) / s};
}

bool Canvas::IsRootCanvas() const {
    for (const Transform* t = GetTransform().GetParent(); t; t = t->GetParent()) {
        if (t->GetGameObject().GetComponent<Canvas>())
            return false;
    }
    return true;
}

void Canvas::Awake() {
    creationIndex_ = nextCreationIndex++;
    if (!GetComponent<RectTransform>())
        GetGameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    EnabledCanvases().push_back(this);
}

void Canvas::OnDisable() {
    std::erase(EnabledCanvases(), this);
}

const std::vector<Canvas*>& Canvas::GetEnabledCanvases() {
    return EnabledCanvases();
}

}  // namespace Platform
