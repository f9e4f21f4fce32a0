/*
 * Keeps a tree of local poses and works out world position, rotation and scale only when asked. A
 * setter stores the local value and reports which world values still hold; staleness spreads down
 * to the children, and a getter refreshes the chain of parents, then fills in the one value it
 * needs. The worldKept_ bits tell which cached values are good. Watches attached to a transform
 * hear of changes, and a count on each ancestor lets the walk pass over subtrees without any.
 * Changing a parent must keep child lists, stale flags and watch counts in step.
 */
#include "platform/scene/Transform.h"

#include <algorithm>
#include <cmath>

#include "platform/math/SameBits.h"
#include "platform/scene/TransformWatch.h"

namespace Platform {

static_assert(sizeof(Transform) <= 192, "a transform fills three cache lines (see its fields)");

Transform::~Transform() {
    // Watches outliving their transform are a caller's fault; leave them pointing nowhere.
    for (TransformWatch* w = watches_; w;) {
        // Read before next_ is cleared, or the walk would end after the first watch.
        TransformWatch* next = w->next_;
        w->target_ = nullptr;
        w->next_ = nullptr;
        w = next;
    }
}

// watchedBelow_ includes a transform's own watches, so zero means there are none on it or beneath
// it and the subtree can be skipped.
void Transform::NotifyWatches() {
    NotifyOwnWatches();
    for (Transform* c : children_) {
        if (c->watchedBelow_ != 0)
            c->NotifyWatches();
    }
}

void Transform::NotifyOwnWatches(bool layerChange) {
    for (TransformWatch* w = watches_; w; w = w->next_) {
        if (w->muted_)
            continue;
        if (layerChange)
            w->OnWatchedLayerChange();
        else
            w->OnWatchedChange();
    }
}

// Adds n to this transform and every ancestor. n is signed so that a subtree can be taken away: a
// count of 3 with n = -2 becomes 1.
void Transform::CountWatches(std::int64_t n) {
    for (Transform* t = this; t; t = t->parent_)
        t->watchedBelow_ = static_cast<std::uint32_t>(t->watchedBelow_ + n);
}

void Transform::MarkWorldStale() {
    worldStale_ = true;
    worldKept_ = 0;
    MarkChildrenStale();
}

// childrenStale_ promises that every child is already stale. A stale child's own descendants are
// stale too, so the walk need not enter it.
void Transform::MarkChildrenStale() {
    // Most changes come while the children are stale still (a body's pose written back,
    // then its turn set): then no child is visited at all.
    if (childrenStale_)
        return;
    for (Transform* c : children_) {
        if (!c->worldStale_)
            c->MarkWorldStale();
    }
    childrenStale_ = true;
}

void Transform::RefreshChain() const {
    // A fresh transform's parents are fresh, so the climb stops at the first fresh one.
    if (parent_) {
        parent_->Refresh();
        // This child is about to be fresh, so the parent's next change must visit its children
        // again.
        parent_->childrenStale_ = false;
    }
    worldStale_ = false;
    // Refreshing computes nothing: the bits start empty, and each getter works out its own value
    // on first use.
    worldKept_ = 0;
}

void Transform::SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    // The argument names the world values this change leaves intact: moving a transform alters
    // neither its own world rotation nor its scale.
    Changed(kWorldRotation | kWorldScale);
}

void Transform::SetLocalRotation(Quaternion q) {
    localRotation_ = q.Normalized();
    NotePlain();
    Changed(kWorldPosition | kWorldScale);
}

// Takes a rotation that is already of unit length and, unlike SetLocalRotation, does not normalize
// it. An identical pose returns early, so nothing goes stale.
void Transform::SetLocalPose(Vector3 position, Quaternion unitRotation) {
    // Bit for bit, so that a zero's sign change is still a change.
    if (SameBits(position, localPosition_) && SameBits(unitRotation, localRotation_)) {
        return;
    }
    localPosition_ = position;
    localRotation_ = unitRotation;
    NotePlain();
    Changed(kWorldScale);
}

void Transform::SetLocalScale(Vector3 s) {
    localScale_ = s;
    NotePlain();
    Changed(kWorldPosition | kWorldRotation);
}

Vector3 Transform::GetPosition() const {
    Refresh();
    if (!(worldKept_ & kWorldPosition)) {
        worldPosition_ = parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
        worldKept_ |= kWorldPosition;
    }
    return worldPosition_;
}

void Transform::SetPosition(Vector3 p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quaternion Transform::GetRotation() const {
    Refresh();
    if (!(worldKept_ & kWorldRotation)) {
        worldRotation_ = parent_ ? parent_->GetRotation() * localRotation_ : localRotation_;
        worldKept_ |= kWorldRotation;
    }
    return worldRotation_;
}

void Transform::SetRotation(Quaternion q) {
    // World rotation is parent times local, so the parent's inverse goes on the left to recover
    // the local part.
    SetLocalRotation(parent_ ? parent_->GetRotation().Inverse() * q : q);
}

Vector3 Transform::GetLossyScale() const {
    Refresh();
    if (!(worldKept_ & kWorldScale)) {
        // Scales multiply axis by axis, without regard to rotation: a parent of (2, 1, 1) and a
        // local of (3, 1, 1) give (6, 1, 1).
        worldScale_ = parent_ ? Vector3::Scale(parent_->GetLossyScale(), localScale_) : localScale_;
        worldKept_ |= kWorldScale;
    }
    return worldScale_;
}

void Transform::NotePlain() {
    const Quaternion& q = localRotation_;
    // Exact comparisons, so a w of -1, though the same turn, is not plain and takes the full path
    // in TransformPoint.
    plain_ = q.x == 0 && q.y == 0 && q.z == 0 && q.w == 1 && localScale_.x == 1 &&
             localScale_.y == 1 && localScale_.z == 1;
}

namespace {

// The turn of a point by the identity is the point to the bit when no coordinate is a
// zero (whose sign the turn's zero terms may flip) or not finite (which they make NaN).
bool TurnsToItself(Vector3 p) {
    return p.x != 0 && p.y != 0 && p.z != 0 && std::isfinite(p.x) && std::isfinite(p.y) &&
           std::isfinite(p.z);
}

}  // namespace

Vector3 Transform::TransformPoint(Vector3 local) const {
    // Into each parent's space in turn, up to the root (a loop, not a call per level). A
    // level with no turn and unit scale only adds its position when that gives the same
    // bits as the turn would.
    Vector3 p = local;
    for (const Transform* t = this; t; t = t->parent_) {
        if (t->plain_ && TurnsToItself(p))
            p = t->localPosition_ + p;
        else
            p = t->localPosition_ + t->localRotation_ * Vector3::Scale(t->localScale_, p);
    }
    return p;
}

// Undoes TransformPoint from the root down, taking off position, turn and scale in that order: x =
// 7 with position 5 and scale 2 gives 1. An axis with zero scale has no inverse and yields 0.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Vector3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    const Vector3 r = localRotation_.Inverse() * (inParent - localPosition_);
    auto safeDiv = [](float v, float s) { return s == 0 ? 0.0f : v / s; };
    return {safeDiv(r.x, localScale_.x), safeDiv(r.y, localScale_.y), safeDiv(r.z, localScale_.z)};
}

void Transform::LookAt(Vector3 worldPoint, Vector3 up) {
    const Vector3 d = worldPoint - GetPosition();
    // A target at the transform's own position gives no direction, so the rotation stays as it
    // was.
    if (d.SqrMagnitude() > 0)
        SetRotation(Quaternion::LookRotation(d, up));
}

void Transform::Rotate(Vector3 degrees, bool worldSpace) {
    const Quaternion q = Quaternion::Euler(degrees);
    if (worldSpace) {
        SetRotation(q * GetRotation());
    } else {
        SetLocalRotation(localRotation_ * q);
    }
}

void Transform::Translate(Vector3 delta, bool worldSpace) {
    SetPosition(GetPosition() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::SetParent(Transform* parent, bool keepWorldPose) {
    // A descendant is refused as parent because the loop it would form would keep every climb to
    // the root from ending.
    if (parent == parent_ || parent == this || (parent && parent->IsChildOf(*this)))
        return;
    // Read before relinking, while the old parent still defines the world pose.
    const Vector3 worldPos = GetPosition();
    const Quaternion worldRot = GetRotation();
    const Vector3 worldScale = GetLossyScale();
    const std::uint32_t watched = watchedBelow_;
    if (parent_) {
        parent_->DetachChild(*this);
        if (watched != 0)
            parent_->CountWatches(-static_cast<std::int64_t>(watched));
    }
    parent_ = parent;
    if (!worldStale_)
        MarkWorldStale();
    if (parent_) {
        parent_->children_.push_back(this);
        if (watched != 0)
            parent_->CountWatches(watched);
    }
    if (keepWorldPose) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vector3 ps = parent_ ? parent_->GetLossyScale() : Vector3::One();
        auto safeDiv = [](float v, float s) { return s == 0 ? 0.0f : v / s; };
        // A world scale of 6 under a parent scale of 2 gives a local 3; a parent axis of 0 gives
        // 0.
        SetLocalScale({safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y),
                       safeDiv(worldScale.z, ps.z)});
    }
    // Needed when the local pose is kept: no setter has run then, yet the world pose may differ
    // under the new parent.
    Changed();
}

void Transform::DetachChild(Transform& child) {
    children_.erase(std::remove(children_.begin(), children_.end(), &child), children_.end());
}

// Keeps the local values, so the world pose may jump, and does not call Changed as SetParent does.
void Transform::DetachFromParent() {
    if (!parent_)
        return;
    parent_->DetachChild(*this);
    if (watchedBelow_ != 0)
        parent_->CountWatches(-static_cast<std::int64_t>(watchedBelow_));
    parent_ = nullptr;
    if (!worldStale_)
        MarkWorldStale();
}

int Transform::GetSiblingIndex() const {
    if (!parent_)
        return 0;
    const auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_)
        return;
    auto& siblings = parent_->children_;
    const auto from = std::find(siblings.begin(), siblings.end(), this);
    siblings.erase(from);
    // Clamped to the list without this transform: among A, B, C, moving A to 1 gives B, A, C, and
    // an index of 5 becomes 2, the end.
    const auto to =
        static_cast<std::ptrdiff_t>(std::clamp(index, 0, static_cast<int>(siblings.size())));
    siblings.insert(siblings.begin() + to, this);
}

// Each name is looked up among direct children, and the first match is final: a later sibling of
// the same name is not tried. Empty parts are skipped, so "/A//B" equals "A/B", and an empty path
// returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (name.empty())
            continue;
        const Transform* next = nullptr;
        for (const Transform* c : current->children_) {
            if (c->GetName() == name) {
                next = c;
                break;
            }
        }
        if (!next)
            return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &ancestor)
            return true;
    }
    return false;
}

// The path starts with the root's own name, as in "/Root/Child", whereas Find looks below the
// transform it is called on.
std::string Transform::GetPath() const {
    std::string path = parent_ ? parent_->GetPath() : std::string{};
    path += '/';
    path += GetName();
    return path;
}

}  // namespace Platform
