// The Runtime's object side: creating, waking, activating, enabling and
// destroying objects and components, keeping objects across loads, and
// loading scenes. The frame loop is in Runtime.cpp.

#include <algorithm>
#include <cassert>

#include "platform/scene/Runtime.h"

namespace Platform {

// Drives objects and components through their life by flags that its methods share. Creation,
// activation and the end of a load batch lead to Wake, which runs Awake once per component and
// hands enabled ones to Enable, where Start is queued for a later pass. Destroy only queues;
// RunDestroys later runs the hooks and frees the memory, while a scene load tears down the old
// scene at once. Flags are set before the hook they guard, because hooks may call back into these
// methods.
GameObject& Runtime::CreateObject(std::string name, Transform* parent) {
    BecomeCurrent();
    // A child joins its parent's scene, so one created under a persistent object is not freed by
    // UnloadScene.
    Scene& scene = parent ? parent->GetGameObject().GetScene() : *activeScene_;
    auto object = std::unique_ptr<GameObject>(new GameObject(scene, std::move(name)));
    GameObject& o = *object;
    scene.objects_.push_back(std::move(object));
    if (parent)
        o.GetTransform().SetParent(parent, false);
    if (loadDepth_ == 0)
        Wake(o);
    return o;
}

void Runtime::EndLoadBatch(const std::vector<GameObject*>& createdRoots) {
    BecomeCurrent();
    assert(loadDepth_ > 0);
    // Batches nest: at depth 2 the first call leaves 1 and wakes nothing. Only the call that
    // reaches 0 wakes its list, so that list must also cover trees made in inner batches.
    if (--loadDepth_ > 0)
        return;
    for (GameObject* root : createdRoots) {
        if (root->IsActiveInHierarchy())
            Wake(*root);
    }
}

// On an inactive object the component stays un-awoken; Wake runs its Awake when the object is
// first activated.
void Runtime::OnComponentAdded(Component& c) {
    BecomeCurrent();
    if (loadDepth_ > 0 || !c.GetGameObject().IsActiveInHierarchy())
        return;
    c.awoken_ = true;
    c.Awake();
    if (c.enabled_ && !c.destroyed_)
        Enable(c);
}

// Awake and enable an active tree, parents before children.
void Runtime::Wake(GameObject& object) {
    if (!object.activeSelf_ || object.destroyPending_)
        return;
    // Index loops: hooks may add components or children.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (c.destroyed_)
            continue;
        if (!c.awoken_) {
            c.awoken_ = true;
            c.Awake();
        }
        // Checked after Awake, which may have disabled the component or deactivated the object.
        // The live_ test keeps a repeated Wake from calling OnEnable twice.
        if (c.enabled_ && !c.live_ && !c.destroyed_ && object.IsActiveInHierarchy())
            Enable(c);
    }
    // A copy, since hooks run by Wake may add or reparent children.
    const auto children = object.GetTransform().GetChildren();
    for (Transform* child : children)
        Wake(child->GetGameObject());
}

void Runtime::SetLive(GameObject& object, bool live) {
    if (live) {
        Wake(object);
        return;
    }
    // Routines stop even for components that are not live: Disable does not call StopRoutines, so
    // a disabled component may still host some.
    for (const auto& c : object.components_) {
        StopRoutines(*c);
        if (c->live_)
            Disable(*c);
    }
    const auto children = object.GetTransform().GetChildren();
    for (Transform* child : children) {
        // A child switched off itself is already not live, and so is everything below it.
        if (child->GetGameObject().activeSelf_)
            SetLive(child->GetGameObject(), false);
    }
}

void Runtime::OnActiveChanged(GameObject& object) {
    BecomeCurrent();
    if (loadDepth_ > 0)
        return;
    const Transform* parent = object.GetTransform().GetParent();
    if (parent && !parent->GetGameObject().IsActiveInHierarchy())
        return;  // nothing changes
    SetLive(object, object.activeSelf_);
}

// Compares enabled_ with live_, so setting the same value again does nothing. Before Awake the
// change is only stored, and Wake reads it later.
void Runtime::OnEnabledChanged(Component& c) {
    BecomeCurrent();
    if (!c.awoken_ || c.destroyed_)
        return;
    if (c.enabled_ && !c.live_ && c.GetGameObject().IsActiveInHierarchy()) {
        Enable(c);
    } else if (!c.enabled_ && c.live_) {
        Disable(c);
    }
}

void Runtime::Enable(Component& c) {
    c.live_ = true;
    c.OnEnable();
    if (!c.live_)
        return;  // disabled itself
    // A component that has started rejoins the frame lists at once. Otherwise startQueued_ keeps
    // it to one entry: enabled, disabled and enabled again before the pass, it is still queued
    // once.
    if (c.started_) {
        RegisterFrameLists(c);
    } else if (!c.startQueued_) {
        c.startQueued_ = true;
        startQueue_.emplace_back(c);
    }
}

void Runtime::Disable(Component& c) {
    c.live_ = false;
    UnregisterFrameLists(c);
    c.OnDisable();
}

void Runtime::Destroy(GameObject& object) {
    BecomeCurrent();
    if (object.destroyPending_)
        return;
    object.destroyPending_ = true;
    destroyObjects_.emplace_back(object);
}

void Runtime::Destroy(Component& component) {
    BecomeCurrent();
    // An object cannot lose its Transform alone, so destroying that destroys the whole object.
    if (&component == &component.GetGameObject().GetTransform()) {
        Destroy(component.GetGameObject());
        return;
    }
    if (component.destroyed_)
        return;
    // Nothing marks the component as pending, so two calls queue it twice; RunDestroys skips the
    // second entry.
    destroyComponents_.emplace_back(component);
}

void Runtime::RunDestroys() {
    // OnDestroy hooks may destroy more; keep going until nothing is pending.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        std::vector<Ref<Component>> components;
        // Swapped out so that hooks can append to the member list without disturbing this loop;
        // their requests are taken in the next round.
        components.swap(destroyComponents_);
        for (const Ref<Component>& ref : components) {
            Component* c = ref.Get();
            if (!c || c->destroyed_)
                continue;
            StopRoutines(*c);
            if (c->live_)
                Disable(*c);
            c->destroyed_ = true;
            if (c->awoken_)
                c->OnDestroy();
            auto& list = c->GetGameObject().components_;
            std::erase_if(list, [c](const auto& p) { return p.get() == c; });
        }
        std::vector<Ref<GameObject>> objects;
        objects.swap(destroyObjects_);
        for (const Ref<GameObject>& ref : objects) {
            // Null when an earlier entry freed it: with a parent queued before its child, the
            // child goes with the parent's tree.
            if (GameObject* o = ref.Get())
                DestroyNow(*o);
        }
    }
}

// Lists parents before their children, but siblings in reverse: a root with children A and B gives
// root, B, A.
void Runtime::CollectTree(GameObject& root, std::vector<GameObject*>& tree) {
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        tree.push_back(o);
        for (Transform* child : o->GetTransform().GetChildren()) {
            stack.push_back(&child->GetGameObject());
        }
    }
}

// Disables, then notifies, every object of `tree`; they stay allocated.
void Runtime::RunDestroyHooks(const std::vector<GameObject*>& tree) {
    // Marks the whole tree first, so a hook's Destroy on any member is ignored and Wake passes it
    // by.
    for (GameObject* o : tree)
        o->destroyPending_ = true;
    for (GameObject* o : tree) {
        for (const auto& c : o->components_) {
            StopRoutines(*c);
            if (c->live_)
                Disable(*c);
        }
    }
    // A separate pass, so every OnDisable in the tree has run before the first OnDestroy.
    for (GameObject* o : tree) {
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.destroyed_)
                continue;
            c.destroyed_ = true;
            if (c.awoken_)
                c.OnDestroy();
        }
    }
}

void Runtime::DestroyNow(GameObject& object) {
    std::vector<GameObject*> tree;
    CollectTree(object, tree);
    RunDestroyHooks(tree);
    // Only the top needs detaching, or its surviving parent would keep a dangling child pointer.
    object.GetTransform().DetachFromParent();
    for (GameObject* o : tree)
        o->freed_ = true;
    std::erase_if(object.scene_->objects_, [](const auto& p) { return p->freed_; });
}

void Runtime::UnloadScene(Scene& scene) {
    std::vector<GameObject*> tree;
    for (const auto& o : scene.objects_)
        tree.push_back(o.get());
    RunDestroyHooks(tree);
    scene.objects_.clear();
}

void Runtime::DontDestroyOnLoad(GameObject& object) {
    BecomeCurrent();
    GameObject* root = &object;
    while (root->GetTransform().GetParent())
        root = &root->GetTransform().GetParent()->GetGameObject();
    if (&root->GetScene() == persistentScene_.get())
        return;
    MoveTree(*root, root->GetScene(), *persistentScene_);
}

void Runtime::MoveTree(GameObject& root, Scene& from, Scene& to) {
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        const auto it = std::find_if(from.objects_.begin(), from.objects_.end(),
                                     [o](const auto& p) { return p.get() == o; });
        assert(it != from.objects_.end());
        // Only the owning pointer moves; the object keeps its address, so references to it stay
        // valid.
        to.objects_.push_back(std::move(*it));
        from.objects_.erase(it);
        o->scene_ = &to;
        for (Transform* child : o->GetTransform().GetChildren()) {
            stack.push_back(&child->GetGameObject());
        }
    }
}

void Runtime::LoadScene(std::string name) {
    // The last request before the load wins, and an empty name requests nothing.
    pendingScene_ = std::move(name);
}

void Runtime::LoadSceneNow(std::string name) {
    BecomeCurrent();
    pendingScene_ = std::move(name);
    RunSceneLoad();
}

void Runtime::RunSceneLoad() {
    if (pendingScene_.empty())
        return;
    const std::string name = std::move(pendingScene_);
    // Cleared before any hook runs, so a LoadScene call from OnDestroy or the loader is kept for
    // the next RunSceneLoad.
    pendingScene_.clear();
    UnloadScene(*activeScene_);
    activeScene_ = std::make_unique<Scene>(*this, name);
    ++sceneLoads_;
    sceneSerial_ = NextSceneSerial();
    if (sceneLoader_)
        sceneLoader_(*this, *activeScene_);
    // Destroys requested by the new scene's creation hooks still wait for frame end.
}

void Runtime::Quit() {
    BecomeCurrent();
    if (quitDone_)
        return;
    // Set before the hooks, so one that calls Quit again returns at once.
    quitDone_ = true;
    ForEachObject([](const GameObject& o) {
        for (const auto& c : o.GetComponents()) {
            if (c->live_)
                c->OnApplicationQuit();
        }
    });
}
}  // namespace Platform
