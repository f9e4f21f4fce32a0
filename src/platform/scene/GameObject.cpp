/*
 * Builds game objects around a Transform, answers hierarchy and path queries by following parent
 * links, and passes state changes on to the Runtime. Activity and enabled changes are stored
 * before the Runtime is told, and setting the same value again tells it nothing. Component methods
 * reach the Runtime through their owning object, so gameObject_ must be set first.
 */
#include "platform/scene/GameObject.h"

#include <cassert>

#include "platform/scene/Runtime.h"

namespace Platform {

GameObject::GameObject(Scene& scene, std::string name) : name_(std::move(name)), scene_(&scene) {
    // Attached by hand because AddComponent asserts against a Transform; componentsAdded_ stays
    // unchanged and the Runtime gets no OnComponentAdded.
    auto transform = Component::Make<Transform>();
    transform->gameObject_ = this;
    transform_ = transform.get();
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
    assert(layer >= 0 && layer < 32 && "layers are 0..31");
    if (layer == layer_)
        return;
    layer_ = layer;
    transform_->NotifyOwnWatches(true);
}

bool GameObject::IsActiveInHierarchy() const {
    // The walk starts at the object itself, so one inactive ancestor at any depth gives false.
    for (const Transform* t = transform_; t; t = t->GetParent()) {
        if (!t->GetGameObject().activeSelf_)
            return false;
    }
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active)
        return;
    activeSelf_ = active;
    scene_->GetRuntime().OnActiveChanged(*this);
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component) {
    assert(component && !dynamic_cast<Transform*>(component.get()) &&
           "an object has exactly one Transform");
    // Must precede OnComponentAdded, since Awake may call GetTransform or GetName through this
    // pointer.
    component->gameObject_ = this;
    ++componentsAdded_;
    // Taken before the move empties the pointer; growth of components_ moves only the pointers, so
    // it stays valid.
    Component& c = *component;
    components_.push_back(std::move(component));
    scene_->GetRuntime().OnComponentAdded(c);
    return c;
}

// --- Component members that need the object ---

Transform& Component::GetTransform() const {
    return gameObject_->GetTransform();
}
const std::string& Component::GetName() const {
    return gameObject_->GetName();
}
bool Component::CompareTag(std::string_view tag) const {
    return gameObject_->CompareTag(tag);
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    gameObject_->GetScene().GetRuntime().OnEnabledChanged(*this);
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && gameObject_->IsActiveInHierarchy();
}

void Component::StartRoutine(Routine routine) {
    // The Runtime drops the routine if the host is destroyed or inactive in the hierarchy;
    // enabled_ is not consulted.
    gameObject_->GetScene().GetRuntime().StartRoutine(*this, std::move(routine));
}

void Component::StopAllRoutines() {
    gameObject_->GetScene().GetRuntime().StopRoutines(*this);
}

void Routine::promise_type::unhandled_exception() noexcept {
    assert(false && "a routine threw; game code does not throw");
}

// --- Scene ---

Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& o : objects_) {
        if (!o->GetTransform().GetParent())
            roots.push_back(o.get());
    }
    return roots;
}

GameObject* Scene::FindByPath(std::string_view path) const {
    if (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    const std::size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (const auto& o : objects_) {
        if (o->GetTransform().GetParent() || o->GetName() != rootName)
            continue;
        if (slash == std::string_view::npos)
            return o.get();
        // For "/A/B/C", rootName is "A" and Find gets "B/C"; on a miss the loop continues, so a
        // later root also named "A" can match.
        if (Transform* t = o->GetTransform().Find(path.substr(slash + 1))) {
            return &t->GetGameObject();
        }
    }
    return nullptr;
}

}  // namespace Platform
