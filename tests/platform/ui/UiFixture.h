/*
 * Tests derive from the fixture, build a tree with MakeCanvas and Make, then drive it with the
 * pointer helpers. Those put an event into the input service and run one frame at once, so its
 * effects can be checked as soon as the call returns. The screen size is shared static state,
 * which is why it is set again on destruction.
 */
#pragma once
// A runtime with the UI and pointer services on a 540x960 screen, and helpers
// that build UI trees in code and tap the screen.

#include <gtest/gtest.h>

#include <string>

#include "platform/input/PointerInput.h"
#include "platform/scene/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIEventSystem.h"

namespace Platform {
// Lives in Platform so that argument-dependent lookup finds it when a failed check prints a Rect.
inline std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "[" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "]";
}
}  // namespace Platform

namespace Platform::Testing {

// The defaults give a 100x100 box centred on its parent.
struct RectDesc {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 size{100, 100};
    Vector2 position{};
};

// A NaN in either rect fails, since its comparison is false.
inline ::testing::AssertionResult RectNear(const Rect& a, const Rect& b) {
    const float e = 1e-3f;
    if (std::abs(a.x - b.x) < e && std::abs(a.y - b.y) < e && std::abs(a.width - b.width) < e &&
        std::abs(a.height - b.height) < e) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << a << " is not " << b;
}

class UiFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    UiFixture() { Screen::SetSize(540, 960); }
    ~UiFixture() override { Screen::SetSize(540, 960); }

    GameObject& MakeCanvas(const std::string& name, int sortingOrder = 0) {
        GameObject& o = runtime_.CreateObject(name);
        o.AddComponent<Canvas>().SetSortingOrder(sortingOrder);
        return o;
    }

    // An object with a RectTransform laid out by `d` (and `T`, when given, added first).
    template <class T = RectTransform>
    T& Make(GameObject& parent, const std::string& name, const RectDesc& d = {}) {
        GameObject& o = runtime_.CreateObject(name, &parent.GetTransform());
        T& component = o.AddComponent<T>();
        RectTransform* r = o.GetComponent<RectTransform>();
        // T may be a RectTransform or may have brought one along; a second is never added.
        if (!r)
            r = &o.AddComponent<RectTransform>();
        r->SetAnchorMin(d.anchorMin);
        r->SetAnchorMax(d.anchorMax);
        r->SetPivot(d.pivot);
        r->SetSizeDelta(d.size);
        r->SetAnchoredPosition(d.position);
        return component;
    }

    static RectDesc Stretch() { return {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .size = {0, 0}}; }

    // Press and release get a frame each, so a Tap advances time by two.
    void Press(Vector2 p) {
        input_.PointerDown(p.x, p.y);
        runtime_.Frame(kDt);
    }
    void Release(Vector2 p) {
        input_.PointerUp(p.x, p.y);
        runtime_.Frame(kDt);
    }
    void Tap(Vector2 p) {
        Press(p);
        Release(p);
    }

    // Order matters: InstallUi needs the runtime, and input_ dereferences a service that must be
    // installed by then.
    Runtime runtime_;
    UIEventSystem& ui_ = InstallUi(runtime_);
    PointerInput& input_ = *runtime_.GetService<PointerInput>();
};

}  // namespace Platform::Testing
