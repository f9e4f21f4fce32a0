#pragma once
// GameObject: a named node of a scene. It owns its components (the first is
// always its Transform) and is owned by its Scene. Create, instantiate and
// destroy objects through the Runtime; Destroy takes effect at the end of the
// frame, after which every Ref to the object or its components reads as null.

#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"

namespace Platform {

class Runtime;
class Scene;

class GameObject final : public Object {
public:
    ~GameObject() override;

    [[nodiscard]] const std::string& GetName() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    [[nodiscard]] const std::string& GetTag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    [[nodiscard]] bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    // Physics layer index, 0..31 (names in the project settings).
    [[nodiscard]] int GetLayer() const { return layer_; }
    void SetLayer(int layer);

    [[nodiscard]] Transform& GetTransform() const { return *transform_; }
    [[nodiscard]] Scene& GetScene() const { return *scene_; }

    [[nodiscard]] bool IsActiveSelf() const { return activeSelf_; }
    [[nodiscard]] bool IsActiveInHierarchy() const;
    void SetActive(bool active);
    // True from the frame Destroy was called until the object is gone.
    [[nodiscard]] bool IsBeingDestroyed() const { return destroyPending_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        return static_cast<T&>(AddComponent(Component::Make<T>(std::forward<Args>(args)...)));
    }
    // Attaches a component; on a live object its Awake and OnEnable run at once. One
    // not made by Component::Make hears every hook (see Component::Hooks).
    Component& AddComponent(std::unique_ptr<Component> component);
    // Components attached to any object so far: a system that remembers what an
    // object's components do (which hooks they override) may trust what it saw
    // while this stays the same, without looking at the object again.
    [[nodiscard]] static std::uint64_t GetComponentsAdded() { return componentsAdded_; }

    template <class T>
    [[nodiscard]] T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = CastTo<T>(c.get()); t && !c->destroyed_)
                return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_) {
            if (auto* t = CastTo<T>(c.get()); t && !c->destroyed_)
                out.push_back(t);
        }
    }
    // This object first, then its children depth first; inactive ones only if asked.
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    [[nodiscard]] T* GetComponentInParent() const;

    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& GetComponents() const {
        return components_;
    }

private:
    friend class Runtime;
    friend class Scene;
    GameObject(Scene& scene, std::string name);

    // `c` as a T, or null. Nothing derives from a final class, so its test is the
    // dynamic type alone (one comparison, where a cast that fails walks the hierarchy).
    template <class T>
    static T* CastTo(Component* c) {
        if constexpr (std::is_final_v<T>) {
            return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
        } else {
            return dynamic_cast<T*>(c);
        }
    }

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroyPending_ = false;
    bool freed_ = false;  // set just before the scene frees it
    Scene* scene_;        // owner
    static inline std::uint64_t componentsAdded_ = 0;
    Transform* transform_;  // owned by components_[0]
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace Platform

#include "platform/scene/Transform.h"
