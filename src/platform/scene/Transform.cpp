#include "platform/scene/Transform.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>

#include "platform/math/SameBits.h"
#include "platform/scene/TransformWatch.h"

namespace Platform {

static_assert(sizeof(Transform) <= 192, "a transform fills three cache lines (see its fields)");

Transform::~Transform() {
    // offsetof on a class with virtual functions is conditionally supported; GCC and
    // Clang give the plain layout's answer, which is what the prefetch relies on.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    // The fields before the local pose fill one line only with 8-byte pointers; with 4-byte
    // ones (the browser build) the pose starts mid-line, which costs its prefetch a second
    // line and nothing else.
    static_assert(sizeof(void*) != 8 || offsetof(Transform, local_) % 64 == 0,
                  "the local pose starts a cache line (an object starts on one)");
#pragma GCC diagnostic pop
    // Watches outliving their transform are a caller's fault; leave them pointing nowhere.
    for (TransformWatch* w = watches_; w;) {
        TransformWatch* next = w->next_;
        w->target_ = nullptr;
        w->next_ = nullptr;
        w = next;
    }
}

void Transform::NotifyWatches() {
    NotifyOwnWatches();
    for (Transform* c : children_) {
        if (c->local_.watchedBelow != 0)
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

void Transform::CountWatches(std::int64_t n) {
    for (Transform* t = this; t; t = t->local_.parent)
        t->local_.watchedBelow = static_cast<std::uint32_t>(t->local_.watchedBelow + n);
}

void Transform::MarkWorldStale() {
    local_.worldStale = true;
    local_.worldKept = 0;
    MarkChildrenStale();
}

void Transform::MarkChildrenStale() {
    // Most changes come while the children are stale still (a body's pose written back,
    // then its turn set): then no child is visited at all.
    if (local_.childrenStale)
        return;
    for (Transform* c : children_) {
        if (!c->local_.worldStale)
            c->MarkWorldStale();
    }
    local_.childrenStale = true;
}

void Transform::RefreshChain() const {
    // A fresh transform's parents are fresh, so the climb stops at the first fresh one.
    if (local_.parent) {
        local_.parent->Refresh();
        local_.parent->local_.childrenStale = false;
    }
    local_.worldStale = false;
    local_.worldKept = 0;
    assert(CacheRuleHolds());
}

bool Transform::CacheRuleHolds() const {
    if (local_.worldStale && local_.worldKept != 0)
        return false;
    if (!local_.worldStale && local_.parent && local_.parent->local_.worldStale)
        return false;
    if (local_.worldStale || local_.childrenStale) {
        for (const Transform* c : children_) {
            if (!c->local_.worldStale)
                return false;
        }
    }
    return true;
}

void Transform::SetLocalPosition(Vector3 p) {
    local_.position = p;
    Changed(kWorldRotation | kWorldScale);
}

void Transform::SetLocalRotation(Quaternion q) {
    local_.rotation = q.Normalized();
    NotePlain();
    Changed(kWorldPosition | kWorldScale);
}

void Transform::SetLocalPose(Vector3 position, Quaternion unitRotation) {
    // Bit for bit, so that a zero's sign change is still a change.
    if (SameBits(position, local_.position) && SameBits(unitRotation, local_.rotation)) {
        return;
    }
    local_.position = position;
    local_.rotation = unitRotation;
    NotePlain();
    Changed(kWorldScale);
}

void Transform::SetLocalScale(Vector3 s) {
    local_.scale = s;
    NotePlain();
    Changed(kWorldPosition | kWorldRotation);
}

Vector3 Transform::GetPosition() const {
    Refresh();
    if (!(local_.worldKept & kWorldPosition)) {
        worldPosition_ =
            local_.parent ? local_.parent->TransformPoint(local_.position) : local_.position;
        local_.worldKept |= kWorldPosition;
    }
    return worldPosition_;
}

void Transform::SetPosition(Vector3 p) {
    SetLocalPosition(local_.parent ? local_.parent->InverseTransformPoint(p) : p);
}

Quaternion Transform::GetRotation() const {
    Refresh();
    if (!(local_.worldKept & kWorldRotation)) {
        worldRotation_ =
            local_.parent ? local_.parent->GetRotation() * local_.rotation : local_.rotation;
        local_.worldKept |= kWorldRotation;
    }
    return worldRotation_;
}

void Transform::SetRotation(Quaternion q) {
    SetLocalRotation(local_.parent ? local_.parent->GetRotation().Inverse() * q : q);
}

Vector3 Transform::GetLossyScale() const {
    Refresh();
    if (!(local_.worldKept & kWorldScale)) {
        worldScale_ = local_.parent ? Vector3::Scale(local_.parent->GetLossyScale(), local_.scale)
                                    : local_.scale;
        local_.worldKept |= kWorldScale;
    }
    return worldScale_;
}

void Transform::NotePlain() {
    const Quaternion& q = local_.rotation;
    local_.plain = q.x == 0 && q.y == 0 && q.z == 0 && q.w == 1 && local_.scale.x == 1 &&
                   local_.scale.y == 1 && local_.scale.z == 1;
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
    for (const Transform* t = this; t; t = t->local_.parent) {
        if (t->local_.plain && TurnsToItself(p))
            p = t->local_.position + p;
        else
            p = t->local_.position + t->local_.rotation * Vector3::Scale(t->local_.scale, p);
    }
    return p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Vector3 inParent = local_.parent ? local_.parent->InverseTransformPoint(world) : world;
    const Vector3 r = local_.rotation.Inverse() * (inParent - local_.position);
    auto safeDiv = [](float v, float s) { return s == 0 ? 0.0f : v / s; };
    return {safeDiv(r.x, local_.scale.x), safeDiv(r.y, local_.scale.y),
            safeDiv(r.z, local_.scale.z)};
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
        SetLocalRotation(local_.rotation * q);
    }
}

void Transform::Translate(Vector3 delta, bool worldSpace) {
    SetPosition(GetPosition() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::SetParent(Transform* parent, bool keepWorldPose) {
    if (parent == local_.parent || parent == this || (parent && parent->IsChildOf(*this)))
        return;
    const Vector3 worldPos = GetPosition();
    const Quaternion worldRot = GetRotation();
    const Vector3 worldScale = GetLossyScale();
    const std::uint32_t watched = local_.watchedBelow;
    if (local_.parent) {
        local_.parent->DetachChild(*this);
        if (watched != 0)
            local_.parent->CountWatches(-static_cast<std::int64_t>(watched));
    }
    local_.parent = parent;
    if (!local_.worldStale)
        MarkWorldStale();
    if (local_.parent) {
        local_.parent->children_.push_back(this);
        if (watched != 0)
            local_.parent->CountWatches(watched);
    }
    if (keepWorldPose) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vector3 ps = local_.parent ? local_.parent->GetLossyScale() : Vector3::One();
        auto safeDiv = [](float v, float s) { return s == 0 ? 0.0f : v / s; };
        SetLocalScale({safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y),
                       safeDiv(worldScale.z, ps.z)});
    }
    Changed();
}

void Transform::DetachChild(Transform& child) {
    children_.erase(std::remove(children_.begin(), children_.end(), &child), children_.end());
}

void Transform::DetachFromParent() {
    if (!local_.parent)
        return;
    local_.parent->DetachChild(*this);
    if (local_.watchedBelow != 0)
        local_.parent->CountWatches(-static_cast<std::int64_t>(local_.watchedBelow));
    local_.parent = nullptr;
    if (!local_.worldStale)
        MarkWorldStale();
}

int Transform::GetSiblingIndex() const {
    if (!local_.parent)
        return 0;
    const auto& siblings = local_.parent->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!local_.parent)
        return;
    auto& siblings = local_.parent->children_;
    const auto from = std::find(siblings.begin(), siblings.end(), this);
    siblings.erase(from);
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

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->local_.parent) {
        if (t == &ancestor)
            return true;
    }
    return false;
}

std::string Transform::GetPath() const {
    std::string path = local_.parent ? local_.parent->GetPath() : std::string{};
    path += '/';
    path += GetName();
    return path;
}

}  // namespace Platform
