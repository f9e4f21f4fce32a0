#pragma once
// TransformWatch: hears, at once, every change of one Transform's world pose
// and of its object's layer, so a system can keep a list of what changed
// instead of looking at everything it holds each frame (physics uses it for
// bodies and colliders moved by code or tweens).
//
// OnWatchedChange runs inside the setter that made the change: a change of the
// watched transform's local position, rotation, scale or parent, the same of
// any transform above it, or a new layer of its object.
// It may run many times for one frame's changes; it must stay cheap and must
// not change any transform or layer (mark something and return). A watch
// follows at most one transform and lets go of it when destroyed; a transform
// must not be freed while watched (the owner of the watch lets go first).
// Transforms with nothing watched at or below them pay one test per change.

namespace Platform {

class Transform;

class TransformWatch {
public:
    TransformWatch() = default;
    virtual ~TransformWatch() { Unwatch(); }
    TransformWatch(const TransformWatch&) = delete;
    TransformWatch& operator=(const TransformWatch&) = delete;

    // Follows `target` from now on (letting go of any other first).
    void Watch(Transform& target);
    void Unwatch();
    [[nodiscard]] Transform* GetWatched() const { return target_; }
    // A muted watch hears nothing: for an owner that writes the transform itself.
    void SetMuted(bool muted) { muted_ = muted; }

protected:
    // A change of the watched transform's pose or parent, or of one above it.
    virtual void OnWatchedChange() = 0;
    // A new layer of the watched transform's object; by default heard as a change.
    virtual void OnWatchedLayerChange() { OnWatchedChange(); }

private:
    friend class Transform;

    Transform* target_ = nullptr;     // not owned
    TransformWatch* next_ = nullptr;  // the next watch of the same transform
    bool muted_ = false;
};

}  // namespace Platform
