#include "platform/scene/Runtime.h"

#include <algorithm>
#include <cassert>

namespace Platform {

namespace {

Runtime* current = nullptr;

// Game time comparisons forgive float rounding of summed frame times.
constexpr double kTimeEpsilon = 1e-6;

}  // namespace

Runtime::Runtime()
    : activeScene_(std::make_unique<Scene>(*this, "")),
      persistentScene_(std::make_unique<Scene>(*this, "DontDestroyOnLoad")) {
    current = this;
}

Runtime::~Runtime() {
    // Tear down with hooks: components may release platform resources in OnDestroy.
    routines_.clear();
    UnloadScene(*activeScene_);
    UnloadScene(*persistentScene_);
    services_.clear();
    if (current == this)
        current = nullptr;
}

Runtime& Runtime::Current() {
    assert(current && "no Runtime exists");
    return *current;
}

bool Runtime::HasCurrent() {
    return current != nullptr;
}

// --- frames ---

void Runtime::AddPhaseHook(FramePhase phase, std::function<void()> hook) {
    phaseHooks_[static_cast<int>(phase)].push_back(std::move(hook));
}

void Runtime::RunPhase(FramePhase phase) {
    for (const auto& hook : phaseHooks_[static_cast<int>(phase)])
        hook();
}

void Runtime::Frame(float frameTime) {
    current = this;
    clock_.unscaledDeltaTime = frameTime;
    clock_.deltaTime = frameTime * clock_.timeScale;
    clock_.unscaledTime += frameTime;
    clock_.time += clock_.deltaTime;
    ++clock_.frameCount;

    RunPhase(FramePhase::Input);
    fixedAccumulator_ += clock_.deltaTime;
    while (fixedAccumulator_ + kTimeEpsilon >= clock_.fixedDeltaTime) {
        fixedAccumulator_ -= clock_.fixedDeltaTime;
        RunPhase(FramePhase::FixedStep);
    }
    RunStarts();
    RunUpdates(updateList_, false);
    RunRoutines();
    RunPhase(FramePhase::Tweens);
    RunUpdates(lateUpdateList_, true);
    RunDestroys();
    RunSceneLoad();
    RunPhase(FramePhase::Render);
}

void Runtime::RunStarts() {
    // Starts may create objects whose starts must run in this same pass.
    while (!startQueue_.empty()) {
        std::vector<Ref<Component>> batch;
        batch.swap(startQueue_);
        for (const Ref<Component>& ref : batch) {
            Component* c = ref.Get();
            if (!c || !c->startQueued_)
                continue;
            c->startQueued_ = false;
            if (!c->live_ || c->started_)
                continue;
            c->started_ = true;
            c->Start();
            if (c->live_)
                RegisterFrameLists(*c);
        }
    }
}

void Runtime::RunUpdates(std::vector<Component*>& list, bool late) {
    // Entries added during the pass wait for the next frame.
    const std::size_t count = list.size();
    bool holes = false;
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (!c) {
            holes = true;
            continue;
        }
        if (late) {
            c->LateUpdate();
            if (!c->hooks_.lateUpdate && list[i] == c) {
                list[i] = nullptr;
                c->lateUpdateSlot_ = -1;
            }
        } else {
            c->Update();
            if (!c->hooks_.update && list[i] == c) {
                list[i] = nullptr;
                c->updateSlot_ = -1;
            }
        }
        holes = holes || !list[i];
    }
    if (holes)
        Compact(list, late);
}

void Runtime::Compact(std::vector<Component*>& list, bool late) {
    std::size_t out = 0;
    for (Component* c : list) {
        if (!c)
            continue;
        (late ? c->lateUpdateSlot_ : c->updateSlot_) = static_cast<int>(out);
        list[out++] = c;
    }
    list.resize(out);
}

void Runtime::RegisterFrameLists(Component& c) {
    if (c.hooks_.update && c.updateSlot_ < 0) {
        c.updateSlot_ = static_cast<int>(updateList_.size());
        updateList_.push_back(&c);
    }
    if (c.hooks_.lateUpdate && c.lateUpdateSlot_ < 0) {
        c.lateUpdateSlot_ = static_cast<int>(lateUpdateList_.size());
        lateUpdateList_.push_back(&c);
    }
}

void Runtime::UnregisterFrameLists(Component& c) {
    if (c.updateSlot_ >= 0)
        updateList_[static_cast<std::size_t>(c.updateSlot_)] = nullptr;
    if (c.lateUpdateSlot_ >= 0) {
        lateUpdateList_[static_cast<std::size_t>(c.lateUpdateSlot_)] = nullptr;
    }
    c.updateSlot_ = -1;
    c.lateUpdateSlot_ = -1;
}

// --- routines ---

void Runtime::StartRoutine(Component& host, Routine routine) {
    // The body has already run up to its first wait (or its end).
    if (routine.IsDone())
        return;
    if (host.destroyed_ || !host.GetGameObject().IsActiveInHierarchy())
        return;
    const double wake = clock_.time + routine.PendingWait();
    ++host.routineCount_;
    routines_.push_back({&host, std::move(routine), wake});
}

void Runtime::StopRoutines(Component& host) {
    if (host.routineCount_ == 0)
        return;
    // Entries are only emptied here; RunRoutines sweeps them, so this is safe to call
    // from inside a routine.
    for (RoutineEntry& e : routines_) {
        if (e.host != &host)
            continue;
        e.host = nullptr;
        Routine dropped = std::move(e.routine);
    }
    host.routineCount_ = 0;
}

void Runtime::RunRoutines() {
    // Routines started while resuming others wait for the next frame.
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count && i < routines_.size(); ++i) {
        if (!routines_[i].host || routines_[i].wakeTime > clock_.time + kTimeEpsilon)
            continue;
        Component* host = routines_[i].host;
        // Resume from a moved-out routine: the body may start routines and grow the vector.
        Routine r = std::move(routines_[i].routine);
        routines_[i].host = nullptr;
        --host->routineCount_;
        r.Resume();
        if (!r.IsDone() && !host->destroyed_ && host->GetGameObject().IsActiveInHierarchy()) {
            const double wake = clock_.time + r.PendingWait();
            ++host->routineCount_;
            routines_.push_back({host, std::move(r), wake});
        }
    }
    std::erase_if(routines_, [](const RoutineEntry& e) { return e.host == nullptr; });
}

// --- objects and components ---

GameObject& Runtime::CreateObject(std::string name, Transform* parent) {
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
    assert(loadDepth_ > 0);
    if (--loadDepth_ > 0)
        return;
    for (GameObject* root : createdRoots) {
        if (root->IsActiveInHierarchy())
            Wake(*root);
    }
}

void Runtime::OnComponentAdded(Component& c) {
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
        if (c.enabled_ && !c.live_ && !c.destroyed_ && object.IsActiveInHierarchy())
            Enable(c);
    }
    const auto children = object.GetTransform().GetChildren();
    for (Transform* child : children)
        Wake(child->GetGameObject());
}

void Runtime::SetLive(GameObject& object, bool live) {
    if (live) {
        Wake(object);
        return;
    }
    for (const auto& c : object.components_) {
        StopRoutines(*c);
        if (c->live_)
            Disable(*c);
    }
    const auto children = object.GetTransform().GetChildren();
    for (Transform* child : children) {
        if (child->GetGameObject().activeSelf_)
            SetLive(child->GetGameObject(), false);
    }
}

void Runtime::OnActiveChanged(GameObject& object) {
    if (loadDepth_ > 0)
        return;
    const Transform* parent = object.GetTransform().GetParent();
    if (parent && !parent->GetGameObject().IsActiveInHierarchy())
        return;  // nothing changes
    SetLive(object, object.activeSelf_);
}

void Runtime::OnEnabledChanged(Component& c) {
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
    if (object.destroyPending_)
        return;
    object.destroyPending_ = true;
    destroyObjects_.emplace_back(object);
}

void Runtime::Destroy(Component& component) {
    if (&component == &component.GetGameObject().GetTransform()) {
        Destroy(component.GetGameObject());
        return;
    }
    if (component.destroyed_)
        return;
    destroyComponents_.emplace_back(component);
}

void Runtime::RunDestroys() {
    // OnDestroy hooks may destroy more; keep going until nothing is pending.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        std::vector<Ref<Component>> components;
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
            if (GameObject* o = ref.Get())
                DestroyNow(*o);
        }
    }
}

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
    for (GameObject* o : tree)
        o->destroyPending_ = true;
    for (GameObject* o : tree) {
        for (const auto& c : o->components_) {
            StopRoutines(*c);
            if (c->live_)
                Disable(*c);
        }
    }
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
    Transform& t = object.GetTransform();
    if (t.GetParent())
        t.GetParent()->DetachChild(t);
    t.parent_ = nullptr;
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
        to.objects_.push_back(std::move(*it));
        from.objects_.erase(it);
        o->scene_ = &to;
        for (Transform* child : o->GetTransform().GetChildren()) {
            stack.push_back(&child->GetGameObject());
        }
    }
}

void Runtime::LoadScene(std::string name) {
    pendingScene_ = std::move(name);
}

void Runtime::LoadSceneNow(std::string name) {
    pendingScene_ = std::move(name);
    RunSceneLoad();
}

void Runtime::RunSceneLoad() {
    if (pendingScene_.empty())
        return;
    const std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    UnloadScene(*activeScene_);
    activeScene_ = std::make_unique<Scene>(*this, name);
    ++sceneLoads_;
    if (sceneLoader_)
        sceneLoader_(*this, *activeScene_);
    // Destroys requested by the new scene's creation hooks still wait for frame end.
}

void Runtime::Quit() {
    if (quitDone_)
        return;
    quitDone_ = true;
    ForEachObject([](const GameObject& o) {
        for (const auto& c : o.GetComponents()) {
            if (c->live_)
                c->OnApplicationQuit();
        }
    });
}

// --- Time ---

float Time::DeltaTime() {
    return Runtime::Current().GetClock().deltaTime;
}
float Time::UnscaledDeltaTime() {
    return Runtime::Current().GetClock().unscaledDeltaTime;
}
float Time::FixedDeltaTime() {
    return Runtime::Current().GetClock().fixedDeltaTime;
}
float Time::TimeScale() {
    return Runtime::Current().GetClock().timeScale;
}
void Time::SetTimeScale(float scale) {
    Runtime::Current().GetClock().timeScale = scale;
}
double Time::GameTime() {
    return Runtime::Current().GetClock().time;
}
long Time::FrameCount() {
    return Runtime::Current().GetClock().frameCount;
}

}  // namespace Platform
