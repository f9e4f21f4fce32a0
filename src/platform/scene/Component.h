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
// A component that does not override Update or LateUpdate costs nothing per frame:
// which hooks a component overrides is read from its type where it is made (Make,
// GameObject::AddComponent<T>, a registered type's factory), never from what a hook
// does when called, so an override that calls the base's is still heard.

#include <memory>
#include <string>
#include <type_traits>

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

    // Makes a component of type T that knows which of the frame and physics hooks T
    // overrides (see HooksOf), to be added with GameObject::AddComponent.
    template <class T, class... Args>
    [[nodiscard]] static std::unique_ptr<T> Make(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        static_cast<Component&>(*component).hooks_ = HooksOf<T>();
        return component;
    }

    // Lifecycle hooks, called by the runtime only.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}

private:
    friend class GameObject;
    friend class Runtime;
    friend class RoutineScheduler;
    friend struct PhysicsAccess;

    // Which hooks the component's type overrides: the runtime keeps only those with
    // Update or LateUpdate in its frame lists, the physics world calls only the event
    // hooks a component has. A component made without its type at hand (a unique_ptr
    // made elsewhere) is taken to override them all: it hears everything, at a cost.
    struct Hooks {
        bool update = true;
        bool lateUpdate = true;
        bool triggerEnter = true;
        bool triggerExit = true;
        bool collisionEnter = true;
        bool collisionStay = true;
    };
    // A hook T does not declare is found in the base: &T::Update is then
    // &Component::Update, whose type names Component; an override's names T or the
    // class between them that declares it.
    template <class T>
    static constexpr Hooks HooksOf() {
        return {
            !std::is_same_v<decltype(&T::Update), void (Component::*)()>,
            !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>,
            !std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)>,
            !std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider&)>,
            !std::is_same_v<decltype(&T::OnCollisionEnter), void (Component::*)(const Collision&)>,
            !std::is_same_v<decltype(&T::OnCollisionStay), void (Component::*)(const Collision&)>,
        };
    }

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
