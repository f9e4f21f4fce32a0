/*
 * Turns anchors, pivot, size and anchored position into Transform positions, and reads moves made
 * directly on the Transform back into the anchored position. Sync lays out the chain from the root
 * canvas down to this object; SyncSelf handles one link and hands its size and pivot to the next.
 * The last written local position is remembered, which is how an outside move is told from the
 * layout's own. The setters, GetAnchoredPosition and GetScreenRect run Sync before touching the
 * stored layout.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/data/Reflect.h"
#include "platform/scene/Screen.h"
#include "platform/ui/Canvas.h"

namespace Platform {

namespace {

Vector2 Mul(Vector2 a, Vector2 b) {
    return {a.x * b.x, a.y * b.y};
}

// UI trees are shallow; a chain deeper than this is laid out from its lower part only.
constexpr int kMaxDepth = 64;

}  // namespace

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::anchorMin_)
        .Field("anchorMax", &RectTransform::anchorMax_)
        .Field("pivot", &RectTransform::pivot_)
        .Field("sizeDelta", &RectTransform::sizeDelta_)
        .Field("anchoredPosition", &RectTransform::anchoredPosition_);
}

void RectTransform::SetAnchorMin(Vector2 v) {
    // The first Sync absorbs any direct Transform move while the old anchors still define the
    // reference point; the second places the object by the new value. The other setters keep this
    // order.
    Sync();
    anchorMin_ = v;
    Sync();
}

void RectTransform::SetAnchorMax(Vector2 v) {
    Sync();
    anchorMax_ = v;
    Sync();
}

void RectTransform::SetPivot(Vector2 v) {
    Sync();
    pivot_ = v;
    Sync();
}

void RectTransform::SetSizeDelta(Vector2 v) {
    Sync();
    sizeDelta_ = v;
    Sync();
}

Vector2 RectTransform::GetAnchoredPosition() {
    Sync();
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    // Without this Sync, a pending Transform move would be picked up by the second one and
    // overwrite v.
    Sync();
    anchoredPosition_ = v;
    Sync();
}

bool RectTransform::IsRootCanvasObject() const {
    const Canvas* c = GetComponent<Canvas>();
    return c && c->IsRootCanvas();
}

RectTransform::Frame RectTransform::GetParentFrame() const {
    const Transform* parent = GetTransform().GetParent();
    if (!parent)
        return {};
    const RectTransform* p = parent->GetGameObject().GetComponent<RectTransform>();
    if (!p)
        return {};
    return {p->GetSize(), p->pivot_};
}

Vector2 RectTransform::GetSize() const {
    if (const Canvas* c = GetComponent<Canvas>(); c && c->IsRootCanvas())
        return c->GetSize();
    // Recurses upwards through GetParentFrame without writing anything. Anchors 0 and 1 in a
    // parent 540 wide with a size delta of -40 give 500.
    return Mul(anchorMax_ - anchorMin_, GetParentFrame().size) + sizeDelta_;
}

Rect RectTransform::GetRect() const {
    const Vector2 size = GetSize();
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Canvas* RectTransform::GetRootCanvas() const {
    Canvas* root = nullptr;
    for (const Transform* t = &GetTransform(); t; t = t->GetParent()) {
        // Each hit replaces the last, so the topmost canvas wins.
        if (Canvas* c = t->GetGameObject().GetComponent<Canvas>())
            root = c;
    }
    return root;
}

RectTransform::Frame RectTransform::SyncSelf(const Frame& parent) {
    Transform& t = GetTransform();
    if (const Canvas* canvas = GetComponent<Canvas>(); canvas && canvas->IsRootCanvas()) {
        // A root canvas covers the screen; its Transform maps reference pixels to screen pixels.
        const float s = canvas->GetScaleFactor();
        const Vector3 world = t.GetPosition();
        const Vector3 want{pivot_.x * static_cast<float>(Screen::Width()),
                           pivot_.y * static_cast<float>(Screen::Height()), world.z};
        if (world.x != want.x || world.y != want.y)
            t.SetPosition(want);
        const Vector3 parentScale = t.GetParent() ? t.GetParent()->GetLossyScale() : Vector3::One();
        // The parent's scale is divided out so that the world scale equals s: factor 3 under a
        // parent scaled 2 gives 1.5. A zero parent scale leaves s undivided.
        auto div = [](float a, float b) { return b == 0 ? a : a / b; };
        const Vector3 scale{div(s, parentScale.x), div(s, parentScale.y), t.GetLocalScale().z};
        if (t.GetLocalScale() != scale)
            t.SetLocalScale(scale);
        const Vector3 lp = t.GetLocalPosition();
        lastLocal_ = {lp.x, lp.y};
        synced_ = true;
        size_ = canvas->GetSize();
        return {size_, pivot_};
    }

    size_ = Mul(anchorMax_ - anchorMin_, parent.size) + sizeDelta_;
    // The anchors' reference point, in the parent's local units (origin at its pivot).
    const Vector2 parentMin = -Mul(parent.pivot, parent.size);
    // With a parent 540 wide and pivot 0.5, the parent's low edge is -270. Both anchors at 1 put
    // the reference at 270, and an anchored position of -20 then places the object at 250.
    const Vector2 anchorLow = parentMin + Mul(anchorMin_, parent.size);
    const Vector2 anchorHigh = parentMin + Mul(anchorMax_, parent.size);
    const Vector2 reference = anchorLow + Mul(anchorHigh - anchorLow, pivot_);

    Vector3 lp = t.GetLocalPosition();
    // On the first pass synced_ is still false, so the stored anchored position wins over whatever
    // the Transform held. Exact comparison works because lastLocal_ holds the very values last
    // read or written.
    if (synced_ && (lp.x != lastLocal_.x || lp.y != lastLocal_.y)) {
        // Code moved the object through its Transform since the last layout: keep the move.
        anchoredPosition_ = Vector2{lp.x, lp.y} - reference;
    } else {
        const Vector2 want = reference + anchoredPosition_;
        if (lp.x != want.x || lp.y != want.y) {
            lp = {want.x, want.y, lp.z};
            t.SetLocalPosition(lp);
        }
    }
    lastLocal_ = {lp.x, lp.y};
    synced_ = true;
    return {size_, pivot_};
}

void RectTransform::Sync() {
    // The chain of rect-carrying objects from the root canvas (or the top-most one) down to this.
    RectTransform* chain[kMaxDepth];
    int count = 0;
    for (Transform* t = &GetTransform(); t && count < kMaxDepth; t = t->GetParent()) {
        RectTransform* r = t->GetGameObject().GetComponent<RectTransform>();
        // Objects without a RectTransform are skipped, but the walk continues above them.
        if (!r)
            continue;
        chain[count++] = r;
        if (r->IsRootCanvasObject())
            break;
    }
    Frame frame{};
    const RectTransform* above = nullptr;
    // The chain was filled from the bottom, so running it backwards lays out parents before the
    // children that need their frames.
    for (int i = count - 1; i >= 0; --i) {
        RectTransform* r = chain[i];
        const Transform* parent = r->GetTransform().GetParent();
        // The previous frame fits only a direct child. With a plain object in between, or for the
        // first link, the frame is looked up from the actual parent instead.
        const bool direct = above && parent == &above->GetTransform();
        frame = r->SyncSelf(direct ? frame : r->GetParentFrame());
        above = r;
    }
}

// Relies on size_ and the Transform as the last Sync left them, hence the Sync in GetScreenRect.
// Position 540, size 200, scale 2 and pivot 0.5 give width 400 starting at 340.
Rect RectTransform::ReadScreenRect() const {
    const Transform& t = GetTransform();
    const Vector3 p = t.GetPosition();
    const Vector3 s = t.GetLossyScale();
    const float w = size_.x * std::fabs(s.x);
    const float h = size_.y * std::fabs(s.y);
    return {p.x - pivot_.x * w, p.y - pivot_.y * h, w, h};
}

Rect RectTransform::GetScreenRect() {
    Sync();
    return ReadScreenRect();
}

}  // namespace Platform
