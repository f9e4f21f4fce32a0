#pragma once
// UIEventSystem: the runtime service that lays out the UI, lists what to draw
// and routes the pointer to it. In FramePhase::Input, after PointerInput has
// applied the frame's events, it hit-tests each press: the top-most graphic
// (see Canvas for the order) that is a raycast target, under groups that all
// block raycasts and whose combined alpha is above 0, whose screen rectangle
// holds the point, takes the press (a colour alpha of 0 still takes it): the
// game's pointer handling never sees it (PointerInput::ClaimPress), and when
// the pointer comes up on the same button the button's click fires; then every
// click listener hears of it (the game's tap sound, whatever the button does).
// In FramePhase::Render it brings the layout up to date for the renderer and
// for snapshots.

#include <functional>
#include <vector>

#include "platform/math/Color.h"
#include "platform/scene/Runtime.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Rect.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

class Button;
class Canvas;
class Graphic;
class PointerInput;
class Text;

// One graphic to draw, everything resolved: draw these back to front.
struct UiDrawItem {
    const Graphic* graphic = nullptr;
    const Image* image = nullptr;  // exactly one of image and text is set
    const Text* text = nullptr;
    Rect screenRect;       // pixels, top-left origin
    Color color;           // the graphic's colour with the groups' alpha multiplied in
    Image::Fill fill;      // images: the part to draw
    float fontSize = 0;    // texts: pixels
    float groupAlpha = 1;  // the groups' alpha alone (a text's outline fades with it)
    int sortingOrder = 0;  // of the root canvas
};

class UIEventSystem final : public Service {
public:
    UIEventSystem(Runtime& runtime, PointerInput& input);

    // A graphic under a root canvas, in draw order, with its groups combined.
    struct Element {
        Graphic* graphic = nullptr;
        GroupState groups;
        Rect screenRect;
        int sortingOrder = 0;
    };
    // Syncs the layout of every root canvas of this runtime and lists its active,
    // enabled graphics back to front (invisible ones too).
    void CollectElements(std::vector<Element>& out);
    // The drawable elements back to front, resolved for the renderer; graphics
    // whose combined alpha is 0 are left out.
    void BuildDrawList(std::vector<UiDrawItem>& out);
    // The graphic that would take a press at a screen point, or null.
    [[nodiscard]] Graphic* Raycast(Vector2 screenPoint);
    // Lays out every root canvas (done in the Input and Render phases).
    void UpdateLayout();

    // Handles the frame's pointer events; run by the FramePhase::Input hook.
    void ProcessPointer();
    // `listener` runs after each click a button fires, from now on.
    void AddClickListener(std::function<void()> listener);

private:
    static void Visit(GameObject& object, const RectTransform::Frame& frame, GroupState groups,
                      int sortingOrder, std::vector<Element>& out);
    // The same walk as Visit, syncing the layout only.
    static void Lay(GameObject& object, const RectTransform::Frame& frame);
    // This runtime's active root canvases in draw order.
    [[nodiscard]] std::vector<Canvas*> SortedRoots() const;
    [[nodiscard]] static Graphic* RaycastIn(const std::vector<Element>& elements, Vector2 point);
    [[nodiscard]] static Button* FindButton(const Graphic* hit);

    Runtime& runtime_;     // owns this service
    PointerInput& input_;  // a service of the same runtime
    Ref<Button> pressedButton_;
    std::uint64_t pressId_ = 0;  // the press the UI took last
    std::vector<Element> scratch_;
    std::vector<std::function<void()>> clickListeners_;
};

// Adds the UIEventSystem (and PointerInput, when missing) to `runtime`, with
// their phase hooks. Once; a second call returns the installed one.
UIEventSystem& InstallUi(Runtime& runtime);

// Registers the UI components with the data layer ("Canvas", "CanvasScaler",
// "RectTransform", "CanvasGroup", "Image", "Text", "Button") and adds the
// snapshot's "screenRect": [x, y, w, h] for objects under a canvas.
void RegisterUiTypes();

}  // namespace Platform
