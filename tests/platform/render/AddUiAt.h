#pragma once
// A UI object at a pixel rectangle of the screen, for the drawing tests: anchored at the
// canvas's lower left corner, so at canvas scale 1 its numbers are the screen's pixels.

#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"
#include "platform/ui/RectTransform.h"

namespace Platform::Testing {

template <class T>
T& AddUiAt(Runtime& runtime, GameObject& parent, const char* name, float x, float y, float w,
           float h) {
    GameObject& o = runtime.CreateObject(name, &parent.GetTransform());
    T& c = o.AddComponent<T>();
    RectTransform* r = o.GetComponent<RectTransform>();
    if (!r)
        r = &o.AddComponent<RectTransform>();
    r->SetAnchorMin({0, 0});
    r->SetAnchorMax({0, 0});
    r->SetPivot({0, 0});
    r->SetSizeDelta({w, h});
    r->SetAnchoredPosition({x, y});
    return c;
}

}  // namespace Platform::Testing
