#pragma once
// Runtime: the scene runtime. It owns the active and persistent scenes, the
// clock, the deferred routines and the platform services, and runs frames.
// Its methods span two files: Runtime.cpp (frames, time, routines, services)
// and RuntimeObjects.cpp (objects and components, destroys, scene loads).
//
// One frame, in this order (Frame):
//   1. FramePhase::Input          pointer input
//   2. FramePhase::FixedStep      each fixed step (physics and its events), 0..n times;
//                                 pending Start hooks run before each step, so a component
//                                 made since the last pass starts before it hears physics
//   3. pending Start hooks        repeated until none is pending
//   4. Update hooks
//   5. deferred routines whose wait has elapsed
//   6. FramePhase::Tweens
//   7. LateUpdate hooks
//   8. deferred destroys
//   9. a pending scene load
//  10. FramePhase::Render         window runs only
//
// Within one of these steps, what runs first:
//   - Phase hooks run in the order they were added, that is the order their
//     services were installed, and one added while its phase runs waits for the
//     next pass. The game installs input before the UI (which reads the frame's
//     pointer events), tweens before animation (a tween's callback sets a trigger
//     in time) and the renderer last (it draws this frame's UI layout), so:
//     Input: pointer, then UI; Tweens: tweens, then animators; Render: UI
//     layout, then drawing. FixedStep has the physics world alone; its trigger and
//     contact hooks come in the world's pair order (PhysicsWorld.h).
//   - Start hooks run in the order the components were enabled. A loaded file
//     (scene, template, level) enables its objects in file order, each object
//     before its children, and an object's components in their listed order; a
//     component added or an object activated later is enabled at that moment.
//     Starts queued while starts run follow in the same pass, after the others.
//   - Update and LateUpdate hooks run in the order the components joined the
//     frame: at their Start, or when enabled again after being disabled, which
//     moves them behind every other. A component's type plays no part: two kinds
//     on one object run in their order on it, objects in the order they started.
//     A component started in this frame has its Update in this frame; one made
//     by an Update starts in the next frame, behind those already running.
//   - Routines whose wait has elapsed resume in the order their waits began.
//   - Deferred destroys: the components first, then the objects, each in the
//     order Destroy was called.
//
// Code in the scene (components, services, game code) reaches its runtime one
// way: Runtime::Current(), or the static helpers built on it (Time, Destroy, ...).
// The current runtime is the one running a frame, a hook or a call that runs
// hooks (CreateObject, AddComponent, SetActive, Destroy, a load, Quit), and
// otherwise the most recently constructed; so a component always finds its own,
// even while a test keeps two runtimes. Only a runtime's owners (the app's host,
// test fixtures) hold it by reference.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Routine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Time.h"

namespace Platform {

enum class FramePhase { Input, FixedStep, Tweens, Render, Count };

// Base of the platform services a Runtime keeps (physics world, tween engine, ...).
class Service {
public:
    virtual ~Service() = default;
};

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    [[nodiscard]] static Runtime& Current();
    [[nodiscard]] static bool HasCurrent();

    // --- frames and time ---
    // Advances one frame of `frameTime` unscaled seconds.
    void Frame(float frameTime);
    [[nodiscard]] Clock& GetClock() { return clock_; }
    [[nodiscard]] const Clock& GetClock() const { return clock_; }
    // Runs `hook` in each pass of `phase`, after the hooks added before it.
    void AddPhaseHook(FramePhase phase, std::function<void()> hook);
    // Calls OnApplicationQuit once on every live component.
    void Quit();

    // --- scenes and objects ---
    [[nodiscard]] Scene& GetActiveScene() { return *activeScene_; }
    [[nodiscard]] Scene& GetPersistentScene() { return *persistentScene_; }
    // Creates an empty active object, a child of `parent` (or a root of the active scene).
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    // Moves the tree that holds `object` into the persistent scene.
    void DontDestroyOnLoad(GameObject& object);
    // Replaces the active scene at the end of this frame.
    void LoadScene(std::string name);
    // Replaces the active scene now; for start-up, outside any frame.
    void LoadSceneNow(std::string name);
    void SetSceneLoader(std::function<void(Runtime&, Scene&)> loader) {
        sceneLoader_ = std::move(loader);
    }
    [[nodiscard]] int GetSceneLoadCount() const { return sceneLoads_; }
    // Names the active scene among every scene this process has loaded, in any
    // runtime: two loads never share a serial.
    [[nodiscard]] long GetSceneSerial() const { return sceneSerial_; }
    // Both scenes' objects, active scene first.
    template <class F>
    void ForEachObject(F&& f) const;

    template <class T>
    [[nodiscard]] T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const;

    // While a load batch is open, new objects and components get no hooks;
    // EndLoadBatch wakes the trees created in it (Awake, OnEnable, Start queued).
    void BeginLoadBatch() { ++loadDepth_; }
    void EndLoadBatch(const std::vector<GameObject*>& createdRoots);

    // --- services ---
    // One per type; a second of a type replaces the first. A lookup is an index into a
    // table (the physics queries and the rigs ask thousands of times a frame).
    template <class T>
    T& SetService(std::unique_ptr<T> service) {
        T& ref = *service;
        const std::size_t i = ServiceIndex<T>();
        if (services_.size() <= i)
            services_.resize(i + 1);
        if (!services_[i])
            serviceOrder_.push_back(i);
        services_[i] = std::move(service);
        return ref;
    }
    template <class T>
    [[nodiscard]] T* GetService() const {
        const std::size_t i = ServiceIndex<T>();
        return i < services_.size() ? static_cast<T*>(services_[i].get()) : nullptr;
    }

    // Runs the pending Start hooks now (and those of components they create). The
    // physics world calls it before delivering an event to a component that has not
    // started yet, one made by another event handler of the same step.
    void RunPendingStarts() {
        BecomeCurrent();
        RunStarts();
    }

    // --- internal: called by GameObject and Component ---
    void OnComponentAdded(Component& c);
    void OnActiveChanged(GameObject& object);
    void OnEnabledChanged(Component& c);
    void StartRoutine(Component& host, Routine routine);
    void StopRoutines(Component& host);

private:
    struct RoutineEntry {
        Component* host;  // not owned; routines die with their host
        Routine routine;
        double wakeTime;
    };

    // Makes this the runtime that Current() answers, at each entry that runs hooks.
    void BecomeCurrent();
    void Wake(GameObject& object);
    void SetLive(GameObject& object, bool live);
    void Enable(Component& c);
    void Disable(Component& c);
    void RegisterFrameLists(Component& c);
    void UnregisterFrameLists(Component& c);
    void RunStarts();
    void RunUpdates(std::vector<Component*>& list, bool late);
    void RunRoutines();
    void RunDestroys();
    static void CollectTree(GameObject& root, std::vector<GameObject*>& tree);
    void RunDestroyHooks(const std::vector<GameObject*>& tree);
    void DestroyNow(GameObject& object);
    void UnloadScene(Scene& scene);
    void RunSceneLoad();
    void RunPhase(FramePhase phase);
    void MoveTree(GameObject& root, Scene& from, Scene& to);
    static void Compact(std::vector<Component*>& list, bool late);

    Clock clock_;
    double fixedAccumulator_ = 0;
    std::unique_ptr<Scene> activeScene_;
    std::unique_ptr<Scene> persistentScene_;
    std::string pendingScene_;
    std::function<void(Runtime&, Scene&)> sceneLoader_;
    int sceneLoads_ = 0;
    long sceneSerial_ = NextSceneSerial();
    static long NextSceneSerial() {
        static long serial = 0;
        return ++serial;
    }
    int loadDepth_ = 0;
    bool quitDone_ = false;

    std::vector<Ref<Component>> startQueue_;
    std::vector<Component*> updateList_;
    std::vector<Component*> lateUpdateList_;
    std::vector<RoutineEntry> routines_;
    std::vector<Ref<GameObject>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
    // A deque: adding a hook leaves the running one where it is (see RunPhase).
    std::deque<std::function<void()>> phaseHooks_[static_cast<int>(FramePhase::Count)];
    // Each service type's place in every runtime's table, handed out on first use.
    [[nodiscard]] static std::size_t NextServiceIndex();
    template <class T>
    [[nodiscard]] static std::size_t ServiceIndex() {
        static const std::size_t index = NextServiceIndex();
        return index;
    }
    std::vector<std::unique_ptr<Service>> services_;  // by ServiceIndex, null where none
    std::vector<std::size_t> serviceOrder_;           // the places in the order first set
};

template <class F>
void Runtime::ForEachObject(F&& f) const {
    for (const Scene* s : {activeScene_.get(), persistentScene_.get()}) {
        for (const auto& o : s->GetObjects())
            f(*o);
    }
}

template <class T>
T* Runtime::FindObjectOfType(bool includeInactive) const {
    for (const Scene* s : {activeScene_.get(), persistentScene_.get()}) {
        for (const auto& o : s->GetObjects()) {
            if (o->IsBeingDestroyed() || (!includeInactive && !o->IsActiveInHierarchy()))
                continue;
            if (T* t = o->template GetComponent<T>())
                return t;
        }
    }
    return nullptr;
}

template <class T>
void Runtime::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) const {
    for (const Scene* s : {activeScene_.get(), persistentScene_.get()}) {
        for (const auto& o : s->GetObjects()) {
            if (o->IsBeingDestroyed() || (!includeInactive && !o->IsActiveInHierarchy()))
                continue;
            o->template GetComponents<T>(out);
        }
    }
}

// Game-facing shorthands for the current runtime.
inline void Destroy(GameObject& object) {
    Runtime::Current().Destroy(object);
}
inline void Destroy(Component& component) {
    Runtime::Current().Destroy(component);
}
inline void DontDestroyOnLoad(GameObject& object) {
    Runtime::Current().DontDestroyOnLoad(object);
}
template <class T>
[[nodiscard]] T* FindObjectOfType(bool includeInactive = false) {
    return Runtime::Current().FindObjectOfType<T>(includeInactive);
}

}  // namespace Platform
