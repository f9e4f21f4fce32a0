/*
 * Each pass starts from the sorted root canvases and walks down the tree, syncing a parent's
 * rectangle before its children's. CollectElements also gathers the graphics met on the way into a
 * back-to-front list, which drawing reads forwards and hit-testing backwards, so what is drawn
 * last is hit first. A press is kept from Down to release as an id and a button, and BuildDrawList
 * reads that button to tint it. Drawing, raycasts and pointer handling share scratch_, so its
 * contents hold only until the next of those calls.
 */
#include "platform/ui/UIEventSystem.h"

#include <algorithm>

#include "platform/data/Reflect.h"
#include "platform/data/Snapshot.h"
#include "platform/input/PointerInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/WorldText.h"

namespace Platform {

UIEventSystem::UIEventSystem(Runtime& runtime, PointerInput& input)
    : runtime_(runtime), input_(input) {}

// Whether a child of a canvas's tree takes part in layout and pointer events:
// it is active itself, and is not a disabled canvas (which hides what it holds).
namespace {

bool IsShownChild(const GameObject& child) {
    if (!child.IsActiveSelf())
        return false;
    const Canvas* nested = child.GetComponent<Canvas>();
    return !nested || nested->IsEnabled();
}

}  // namespace

// An object's own graphics go into the list before its children's, so children draw over their
// parent. The caller must have synced this object already, because ReadScreenRect uses the size
// stored by the last sync.
void UIEventSystem::Visit(GameObject& object, const RectTransform::Frame& frame, GroupState groups,
                          int sortingOrder, std::vector<Element>& out) {
    RectTransform* rect = object.GetComponent<RectTransform>();
    for (const auto& c : object.GetComponents()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (!g || !g->IsActiveAndEnabled() || !rect)
            continue;
        out.push_back({g, groups, rect->ReadScreenRect(), sortingOrder});
    }
    for (Transform* childTransform : object.GetTransform().GetChildren()) {
        GameObject& child = childTransform->GetGameObject();
        if (!IsShownChild(child))
            continue;
        // Copied for each child, so a group on one sibling does not affect the next.
        GroupState childGroups = groups;
        for (const auto& c : child.GetComponents()) {
            if (const auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->IsEnabled()) {
                childGroups = childGroups.With(*g);
            }
        }
        RectTransform* childRect = child.GetComponent<RectTransform>();
        // Without a RectTransform the child passes on an empty frame: anchors of its own children
        // then span nothing, whatever their fractions.
        const RectTransform::Frame childFrame =
            childRect ? childRect->SyncSelf(frame) : RectTransform::Frame{};
        Visit(child, childFrame, childGroups, sortingOrder, out);
    }
}

std::vector<Canvas*> UIEventSystem::SortedRoots() const {
    std::vector<Canvas*> roots;
    for (Canvas* c : Canvas::GetEnabledCanvases()) {
        const GameObject& o = c->GetGameObject();
        // The list of enabled canvases is not limited to this runtime, hence the comparison.
        // Nested canvases are left to the walk from their root.
        if (&o.GetScene().GetRuntime() != &runtime_ || !o.IsActiveInHierarchy() ||
            !c->IsRootCanvas())
            continue;
        roots.push_back(c);
    }
    // std::sort does not keep equal items in order, so the creation index settles ties: orders 0,
    // 0, 1 with indices 5, 2, 1 come out with indices 2, 5, 1.
    std::sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        if (a->GetSortingOrder() != b->GetSortingOrder())
            return a->GetSortingOrder() < b->GetSortingOrder();
        return a->GetCreationIndex() < b->GetCreationIndex();
    });
    return roots;
}

void UIEventSystem::CollectElements(std::vector<Element>& out) {
    out.clear();
    for (Canvas* canvas : SortedRoots()) {
        GameObject& object = canvas->GetGameObject();
        RectTransform* rect = object.GetComponent<RectTransform>();
        if (!rect)
            continue;  // not awake yet
        const RectTransform::Frame frame = rect->SyncSelf({});
        // The root's groups are passed in here because Visit folds in only those it finds on
        // children.
        Visit(object, frame, GetCombinedGroups(object), canvas->GetSortingOrder(), out);
    }
}

void UIEventSystem::Lay(GameObject& object, const RectTransform::Frame& frame) {
    for (Transform* childTransform : object.GetTransform().GetChildren()) {
        GameObject& child = childTransform->GetGameObject();
        if (!IsShownChild(child))
            continue;
        RectTransform* childRect = child.GetComponent<RectTransform>();
        Lay(child, childRect ? childRect->SyncSelf(frame) : RectTransform::Frame{});
    }
}

void UIEventSystem::UpdateLayout() {
    // The rectangles as CollectElements leaves them, in the same order, without the
    // list of graphics (each user of the list makes its own).
    for (Canvas* canvas : SortedRoots()) {
        GameObject& object = canvas->GetGameObject();
        if (RectTransform* rect = object.GetComponent<RectTransform>())
            Lay(object, rect->SyncSelf({}));
    }
}

void UIEventSystem::BuildDrawList(std::vector<UiDrawItem>& out) {
    out.clear();
    CollectElements(scratch_);
    // A held button that stopped being clickable loses its pressed tint at once, though the press
    // itself is still tracked.
    const Button* held = pressedButton_.Get();
    if (held && !held->IsClickable())
        held = nullptr;
    for (const Element& e : scratch_) {
        if (e.groups.alpha <= 0)
            continue;
        UiDrawItem item;
        item.graphic = e.graphic;
        item.screenRect = e.screenRect;
        item.color = e.graphic->GetColor();
        // Only graphics on the button's own object are tinted; a label on a child object keeps its
        // colour.
        if (held && &e.graphic->GetGameObject() == &held->GetGameObject())
            item.color = item.color * held->pressedColor;
        // A colour alpha of 0.8 under a group alpha of 0.5 draws at 0.4, while groupAlpha stays
        // 0.5 for parts with a colour of their own.
        item.color.a *= e.groups.alpha;
        item.groupAlpha = e.groups.alpha;
        item.sortingOrder = e.sortingOrder;
        if (const auto* image = dynamic_cast<const Image*>(e.graphic)) {
            item.image = image;
            item.fill = image->ComputeFill(e.screenRect);
        } else if (const auto* text = dynamic_cast<const Text*>(e.graphic)) {
            item.text = text;
            item.fontSize = text->GetScreenFontSize();
        } else {
            continue;  // a graphic kind the renderer does not know
        }
        out.push_back(item);
    }
}

Graphic* UIEventSystem::RaycastIn(const std::vector<Element>& elements, Vector2 point) {
    // Graphics that fail the test are passed over, so the press can reach what lies beneath them.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        // A fully faded-out panel is not there for the finger, whatever its flags say.
        if (!it->graphic->GetRaycastTarget() || !it->groups.blocksRaycasts || it->groups.alpha <= 0)
            continue;
        if (it->screenRect.Contains(point))
            return it->graphic;
    }
    return nullptr;
}

Graphic* UIEventSystem::Raycast(Vector2 screenPoint) {
    CollectElements(scratch_);
    return RaycastIn(scratch_, screenPoint);
}

Button* UIEventSystem::FindButton(const Graphic* hit) {
    if (!hit)
        return nullptr;
    // Climbing the parents lets a press on a label find the button around it. A disabled button is
    // skipped and the search goes on; the root canvas's own object is still checked before the
    // climb stops there.
    for (const Transform* t = &hit->GetTransform(); t; t = t->GetParent()) {
        const GameObject& o = t->GetGameObject();
        if (Button* b = o.GetComponent<Button>(); b && b->IsActiveAndEnabled())
            return b;
        if (const Canvas* c = o.GetComponent<Canvas>(); c && c->IsRootCanvas())
            break;
    }
    return nullptr;
}

void UIEventSystem::ProcessPointer() {
    const std::vector<PointerInput::FrameEvent>& events = input_.GetFrameEvents();
    bool laidOut = false;
    for (const PointerInput::FrameEvent& f : events) {
        if (f.event.type == PointerEventType::Move)
            continue;
        // The list is built at the first event that needs it, so a frame with only moves costs no
        // layout here, and it is rebuilt for events that follow a click.
        if (!laidOut) {
            CollectElements(scratch_);
            laidOut = true;
        }
        Graphic* hit = RaycastIn(scratch_, f.event.position);
        if (f.event.type == PointerEventType::Down) {
            // Only one press is tracked, and each Down replaces it, even one that hits nothing. If
            // press 7 is held and press 8 misses the UI, pressId_ becomes 0 and the release of 7
            // is then ignored.
            pressId_ = hit ? f.pressId : 0;
            pressedButton_ = FindButton(hit);
            // Claimed for any graphic hit, button or not, so a plain panel also keeps the press
            // from the game.
            if (hit)
                input_.ClaimPress(f.pressId);
            continue;
        }
        if (f.pressId == 0 || f.pressId != pressId_)
            continue;  // a press the game has
        Button* pressed = pressedButton_.Get();
        // Cleared before Click runs, so code called by the click finds no press in progress. The
        // button was read first for the check below.
        pressedButton_ = nullptr;
        pressId_ = 0;
        // Buttons are compared, not graphics: pressing the label and releasing on the background
        // of the same button still clicks. Listeners run only when Click returns true.
        if (pressed && FindButton(hit) == pressed && pressed->Click()) {
            laidOut = false;  // the click may have changed the UI
            for (const auto& listener : clickListeners_)
                listener();
        }
    }
}

void UIEventSystem::AddClickListener(std::function<void()> listener) {
    clickListeners_.push_back(std::move(listener));
}

UIEventSystem& InstallUi(Runtime& runtime) {
    // Returning early also keeps the hooks below from being added twice, which would handle each
    // frame's events twice.
    if (UIEventSystem* installed = runtime.GetService<UIEventSystem>())
        return *installed;
    PointerInput& input = InstallInput(runtime);
    UIEventSystem& ui = runtime.SetService(std::make_unique<UIEventSystem>(runtime, input));
    runtime.AddPhaseHook(FramePhase::Input, [&ui] { ui.ProcessPointer(); });
    runtime.AddPhaseHook(FramePhase::Render, [&ui] { ui.UpdateLayout(); });
    return ui;
}

void RegisterUiTypes() {
    TypeRegistry& types = TypeRegistry::Instance();
    types.Register<RectTransform>("RectTransform");
    types.Register<Canvas>("Canvas");
    types.Register<CanvasScaler>("CanvasScaler");
    types.Register<CanvasGroup>("CanvasGroup");
    types.Register<Image>("Image");
    types.Register<Text>("Text");
    types.Register<Button>("Button");
    types.Register<WorldText>("WorldText");

    static bool snapshotExtended = false;
    // The flag guards only the snapshot extension; the type registrations above run on every call.
    if (snapshotExtended)
        return;
    snapshotExtended = true;
    Snapshot::AddObjectExtension([](const GameObject& o, Json& record) {
        RectTransform* rect = o.GetComponent<RectTransform>();
        if (!rect || !rect->GetRootCanvas())
            return;
        const Rect r = rect->GetScreenRect();
        record["screenRect"] = Json::array({r.x, r.y, r.width, r.height});
    });
}

}  // namespace Platform
