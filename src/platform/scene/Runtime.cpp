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
    // Tear down with hooks: components may release platform resources in OnDestroy,
    // reaching this runtime as the current one; then the one before it is current again.
    Runtime* const before = current == this ? nullptr : current;
    current = this;
    routines_.clear();
    UnloadScene(*activeScene_);
    UnloadScene(*persistentScene_);
    // The latest first: a service may use those set before it as it goes.
    for (auto i = serviceOrder_.rbegin(); i != serviceOrder_.rend(); ++i)
        services_[*i].reset();
    services_.clear();
    current = before;
}

std::size_t Runtime::NextServiceIndex() {
    static std::size_t next = 0;
    return next++;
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
    // A hook may install a service whose hook joins this phase (an animator made
    // by a tween's callback): the deque keeps the running hook in place, and the
    // newcomer runs from the next pass.
    auto& hooks = phaseHooks_[static_cast<int>(phase)];
    const std::size_t count = hooks.size();
    for (std::size_t i = 0; i < count; ++i)
        hooks[i]();
}

void Runtime::BecomeCurrent() {
    current = this;
}

void Runtime::Frame(float frameTime) {
    BecomeCurrent();
    clock_.unscaledDeltaTime = frameTime;
    clock_.deltaTime = frameTime * clock_.timeScale;
    clock_.unscaledTime += frameTime;
    clock_.time += clock_.deltaTime;
    ++clock_.frameCount;

    RunPhase(FramePhase::Input);
    fixedAccumulator_ += clock_.deltaTime;
    while (fixedAccumulator_ + kTimeEpsilon >= clock_.fixedDeltaTime) {
        fixedAccumulator_ -= clock_.fixedDeltaTime;
        // A component made by the last frame (or by the last step's handlers) has its
        // Start before any trigger or contact hook can reach it.
        RunStarts();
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
        if (late)
            c->LateUpdate();
        else
            c->Update();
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
