#pragma once
// Component: behaviour attached to a GameObject. The runtime calls the hooks
// below; a component overrides the ones it needs.
//
// Timing of the hooks:
//   Awake        once, when the object first becomes active in a scene (for a
//                loaded scene or template, after every field and reference of
//                that load is set)
//   OnEnable     after Awake and whenever the component becomes active and enabled
//   Start        once, before the component's first Update and before any trigger or
//                contact hook reaches it (also for objects created during another
//                Start: they start in the same pass)
//   Update       every frame, after the physics steps
//   LateUpdate   every frame, after Update, routines and tweens
//   OnTrigger*/OnCollision*  after each physics step, from the physics world (a
//                disabled component that never started hears them without a Start)
//   OnDisable    when it stops being active and enabled, and before OnDestroy
//   OnDestroy    once, at the end of the frame in which it was destroyed
//   OnApplicationQuit  once, when the application closes
// A component that does not override Update or LateUpdate costs nothing per frame.

#include <string>

#include "platform/scene/Ref.h"

namespace Platform {

class Collider;
struct Collision;
class GameObject;
class Routine;
class Transform;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    [[nodiscard]] GameObject& GetGameObject() const { return *gameObject_; }
    [[nodiscard]] Transform& GetTransform() const;
    [[nodiscard]] const std::string& GetName() const;
    [[nodiscard]] bool CompareTag(std::string_view tag) const;

    [[nodiscard]] bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    [[nodiscard]] bool IsActiveAndEnabled() const;
    // Whether OnEnable has run and OnDisable has not: in a frame's passes the same answer
    // as IsActiveAndEnabled, read from the component alone (no walk up the parents). It
    // differs only while hooks run: before a new component wakes, and while a
    // deactivation reaches each component in turn.
    [[nodiscard]] bool IsLive() const { return live_; }

    template <class T>
    [[nodiscard]] T* GetComponent() const;
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    [[nodiscard]] T* GetComponentInParent() const;

    // Starts a deferred routine hosted by this component. It runs on scaled game
    // time and ends for good, without its remaining steps, when this component
    // or its object is destroyed or the object is deactivated.
    void StartRoutine(Routine routine);
    // Ends every routine this component hosts.
    void StopAllRoutines();

    // Lifecycle hooks, called by the runtime only.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() { hooks_.update = false; }
    virtual void LateUpdate() { hooks_.lateUpdate = false; }
    virtual void OnTriggerEnter(Collider& /*other*/) { hooks_.triggerEnter = false; }
    virtual void OnTriggerExit(Collider& /*other*/) { hooks_.triggerExit = false; }
    virtual void OnCollisionEnter(const Collision& /*collision*/) { hooks_.collisionEnter = false; }
    virtual void OnCollisionStay(const Collision& /*collision*/) { hooks_.collisionStay = false; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}

private:
    friend class GameObject;
    friend class Runtime;
    friend class RoutineScheduler;
    friend struct PhysicsAccess;

    // Whether the default (empty) hooks have been seen; the runtime drops a
    // component from its frame lists the first time the default one runs, and
    // the physics world stops calling a default event hook after its first call.
    struct Hooks {
        bool update = true;
        bool lateUpdate = true;
        bool triggerEnter = true;
        bool triggerExit = true;
        bool collisionEnter = true;
        bool collisionStay = true;
    };

    GameObject* gameObject_ = nullptr;  // owner; set before any hook runs
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool live_ = false;  // OnEnable has run and OnDisable has not
    bool destroyed_ = false;
    Hooks hooks_;
    int updateSlot_ = -1;
    int lateUpdateSlot_ = -1;
    int routineCount_ = 0;
};

}  // namespace Platform

#include "platform/scene/GameObject.h"
