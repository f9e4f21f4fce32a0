#pragma once
// Transform: position, rotation and scale of a GameObject relative to its
// parent, and the parent-child tree. Rotations are unit quaternions; Euler
// angles are degrees (see Quaternion). World position, rotation and scale are
// kept between changes: a change of a transform's local pose or parent marks
// everything below it stale and forgets those of its own values it can alter (a
// turn leaves its world position, a move its world turn and scale), and the next
// read composes the value from the parents again, by the same arithmetic as a
// walk up the tree would, so a read is always current and bit for bit what the
// walk gives. Every object has exactly one Transform, created with it. A
// TransformWatch hears its changes.

#include <cassert>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

namespace Platform {

class TransformWatch;

class Transform final : public Component {
public:
    ~Transform() override;

    [[nodiscard]] Vector3 GetLocalPosition() const { return local_.position; }
    void SetLocalPosition(Vector3 p);
    [[nodiscard]] Quaternion GetLocalRotation() const { return local_.rotation; }
    void SetLocalRotation(Quaternion q);
    [[nodiscard]] Vector3 GetLocalScale() const { return local_.scale; }
    void SetLocalScale(Vector3 s);
    // Position and rotation in one change, none when both are the same bits as now.
    // `unitRotation` is stored as given: it must be a Quaternion::Normalized() result
    // (what SetLocalRotation would store), for posing code that keeps those.
    void SetLocalPose(Vector3 position, Quaternion unitRotation);
    [[nodiscard]] Vector3 GetLocalEulerAngles() const { return local_.rotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

    [[nodiscard]] Vector3 GetPosition() const;
    void SetPosition(Vector3 p);
    [[nodiscard]] Quaternion GetRotation() const;
    void SetRotation(Quaternion q);
    [[nodiscard]] Vector3 GetEulerAngles() const { return GetRotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    // World scale as the product of the scales up the tree (rotation skew ignored).
    [[nodiscard]] Vector3 GetLossyScale() const;

    [[nodiscard]] Vector3 GetForward() const { return GetRotation() * Vector3::Forward(); }
    [[nodiscard]] Vector3 GetRight() const { return GetRotation() * Vector3::Right(); }
    [[nodiscard]] Vector3 GetUp() const { return GetRotation() * Vector3::Up(); }
    void SetForward(Vector3 forward) { SetRotation(Quaternion::LookRotation(forward)); }

    [[nodiscard]] Vector3 TransformPoint(Vector3 local) const;
    [[nodiscard]] Vector3 InverseTransformPoint(Vector3 world) const;
    [[nodiscard]] Vector3 TransformDirection(Vector3 local) const { return GetRotation() * local; }
    [[nodiscard]] Vector3 InverseTransformDirection(Vector3 world) const {
        return GetRotation().Inverse() * world;
    }
    // Turns the forward axis towards a world point, keeping `up` as close as it can.
    void LookAt(Vector3 worldPoint, Vector3 up = Vector3::Up());
    // Rotates by Euler degrees about the local axes (or the world axes).
    void Rotate(Vector3 degrees, bool worldSpace = false);
    void Translate(Vector3 delta, bool worldSpace = false);

    [[nodiscard]] Transform* GetParent() const { return local_.parent; }
    // Re-parents; with keepWorldPose the world position, rotation and scale stay as
    // they were, otherwise the local values stay and the world pose follows the parent.
    void SetParent(Transform* parent, bool keepWorldPose = true);
    [[nodiscard]] std::size_t GetChildCount() const { return children_.size(); }
    [[nodiscard]] Transform& GetChild(std::size_t i) const { return *children_[i]; }
    [[nodiscard]] const std::vector<Transform*>& GetChildren() const { return children_; }
    [[nodiscard]] int GetSiblingIndex() const;
    // Moves this transform to place `index` among its parent's children (clamped to the
    // list); a root stays where it is.
    void SetSiblingIndex(int index);
    // The descendant at a slash-separated path of child names, or null.
    [[nodiscard]] Transform* Find(std::string_view path) const;
    [[nodiscard]] bool IsChildOf(const Transform& ancestor) const;
    // "/Root/Child/Grandchild": the object's path from its scene root.
    [[nodiscard]] std::string GetPath() const;

    // Asks the memory, without waiting, for the line a change or a read of the local pose
    // uses: for code about to pose many scattered transforms.
    void PrefetchLocalPose() const { __builtin_prefetch(&local_); }

    // Bumped by every change of this transform's local pose or parent; physics
    // uses it to tell code-driven moves from its own write-backs.
    [[nodiscard]] std::uint32_t GetChangeCount() const { return local_.changeCount; }

private:
    friend class Runtime;
    friend class GameObject;
    friend class TransformWatch;
    void DetachChild(Transform& child);
    // Leaves the parent without touching the local pose (an object being freed).
    void DetachFromParent();
    // A change of the local pose: `stillKept` names the world values of this transform
    // that it cannot alter (its world position does not depend on its own rotation or
    // scale, its world rotation not on its scale, its scale not on its rotation), so they
    // stay kept; everything below forgets its world values.
    void Changed(std::uint8_t stillKept = 0) {
        ++local_.changeCount;
        if (!local_.worldStale) {
            if (stillKept == 0) {
                MarkWorldStale();
            } else {
                local_.worldKept &= stillKept;
                MarkChildrenStale();
            }
        }
        if (local_.watchedBelow != 0)
            NotifyWatches();
        assert(CacheRuleHolds());
    }
    // This transform and every one below it forget their world values. A stale
    // transform's children are all stale, so the walk stops at a stale child.
    void MarkWorldStale();
    void MarkChildrenStale();
    // Clears the stale marks from here up (the kept values are recomputed as read).
    void Refresh() const {
        if (local_.worldStale)
            RefreshChain();
    }
    void RefreshChain() const;
    // The rule the kept world values rest on, checked here and at this transform's
    // children: a stale transform keeps none and its children are all stale, a
    // transform whose childrenStale is set has only stale children, and a fresh one's
    // parent is fresh (so a read climbs only as far as the first fresh parent, and a
    // change descends only as far as the first stale child). Debug builds assert it
    // after every change and refresh.
    [[nodiscard]] bool CacheRuleHolds() const;
    void NotePlain();
    // Every watch on this transform and below it hears a change.
    void NotifyWatches();
    // The watches on this transform alone hear a change (of its object's layer, if so).
    void NotifyOwnWatches(bool layerChange = false);
    // Adds `n` watches to the counts of this transform and those above it.
    void CountWatches(std::int64_t n);

    // World values kept since the last change above or here; `worldKept` says which
    // of them have been computed (kWorld* bits). A stale transform has none.
    static constexpr std::uint8_t kWorldPosition = 1, kWorldRotation = 2, kWorldScale = 4;

    // What a change of the local pose and a walk up the parents read and write: one
    // cache line of its own (PrefetchLocalPose asks for it), which the asserts in the
    // destructor hold to. An object starts on a cache line and the component takes 48
    // bytes of the first, so worldRotation_ fills that line and this one starts the next.
    struct LocalLine {
        std::uint32_t changeCount = 0;
        std::uint32_t watchedBelow = 0;  // watches on this transform and every one below it
        // The cache rule (CacheRuleHolds): a stale transform keeps no world values and
        // its children are all stale; a fresh one's parent is fresh.
        mutable bool worldStale = true;
        // Every child is stale (a child joins stale, and clears this as it refreshes).
        mutable bool childrenStale = true;
        bool plain = true;  // no turn, unit scale: the identity's bits (NotePlain)
        mutable std::uint8_t worldKept = 0;
        Vector3 position;
        Quaternion rotation;
        Vector3 scale = Vector3::One();
        Transform* parent = nullptr;  // not owned: the scene owns every object
    };
    static_assert(sizeof(LocalLine) <= 64, "the local pose is one cache line");

    mutable Quaternion worldRotation_;
    LocalLine local_;

    mutable Vector3 worldPosition_;
    mutable Vector3 worldScale_;
    TransformWatch* watches_ = nullptr;  // not owned: the watches on this transform
    std::vector<Transform*> children_;   // not owned
};

}  // namespace Platform

// Lookups of GameObject and Component that walk the tree need Transform complete.

namespace Platform {

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !IsActiveInHierarchy())
        return nullptr;
    if (T* t = GetComponent<T>())
        return t;
    for (std::size_t i = 0; i < transform_->GetChildCount(); ++i) {
        if (T* t = transform_->GetChild(i).GetGameObject().GetComponentInChildren<T>(
                includeInactive)) {
            return t;
        }
    }
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !IsActiveInHierarchy())
        return;
    GetComponents<T>(out);
    for (std::size_t i = 0; i < transform_->GetChildCount(); ++i) {
        transform_->GetChild(i).GetGameObject().GetComponentsInChildren<T>(out, includeInactive);
    }
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->GetParent()) {
        if (T* c = t->GetGameObject().GetComponent<T>())
            return c;
    }
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

}  // namespace Platform
