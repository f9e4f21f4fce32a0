#pragma once
// TweenEngine: the runtime service that runs every tween. InstallTweens adds it
// to a Runtime with a FramePhase::Tweens hook, so tweens advance on scaled game
// time once per frame, after the frame hooks and the deferred routines and
// before the late-frame hooks. A time scale of 0 holds every tween still.
//
// Timing: a tween made at game time t is first advanced in the next frame and
// completes in the first frame whose game time reaches t + duration; its value
// is then exactly the end value. A tween whose target object is destroyed (or
// is being destroyed this frame) is dropped without any callback.
//
// Tweens run in the order they were made, so of two tweens writing the same
// value the newer one wins.

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/data/LoadError.h"
#include "platform/scene/Runtime.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenData.h"

namespace Platform {

class ProjectSettings;
class ReadContext;
template <class S>
class StructBuilder;

// The "tween" section of the project settings: {"defaultEase": "OutQuad"}.
struct TweenSettings {
    Ease defaultEase = Ease::OutQuad;  // for tweens that set no ease

    static void Reflect(StructBuilder<TweenSettings>& s);
    // The settings engines are installed with; Read replaces them.
    [[nodiscard]] static TweenSettings& Current();
    // Reads the section (null: defaults) into Current(), the section reader that
    // RegisterTweenTypes adds; problems go to `ctx` and leave the default in place.
    static void Read(const nlohmann::json& section, const ProjectSettings& project,
                     ReadContext& ctx);
};

class TweenEngine final : public Service {
public:
    explicit TweenEngine(TweenSettings settings = {});
    ~TweenEngine() override;
    TweenEngine(const TweenEngine&) = delete;
    TweenEngine& operator=(const TweenEngine&) = delete;

    // The engine of the current runtime, or null when none is installed.
    [[nodiscard]] static TweenEngine* Current();

    // Advances every tween by `dt` seconds, except those made in frame `frame`.
    void Advance(float dt, long frame);

    [[nodiscard]] Ease GetDefaultEase() const { return settings_.defaultEase; }
    void SetDefaultEase(Ease ease) { settings_.defaultEase = ease; }
    // Tweens that are running (made and neither completed nor killed).
    [[nodiscard]] std::size_t GetActiveCount() const { return activeCount_; }

    // Takes a tween built by the Tweens functions and returns its handle.
    Tween Add(TweenData data);
    // The live tween behind a handle, or null.
    [[nodiscard]] TweenData* Find(const Tween& handle);
    void Kill(const Tween& handle, bool complete);

private:
    struct Slot {
        std::uint32_t index = 0;       // into tweens_ while alive
        std::uint32_t generation = 1;  // bumped when the tween ends
    };

    // Writes the value at eased progress `e` (exactly the end when `end`).
    static void Apply(TweenData& t, Object& target, float e, bool end);
    // The target if it is alive and not being destroyed.
    [[nodiscard]] static Object* ResolveTarget(const TweenData& t);
    void Release(TweenData& t);
    void Compact();

    TweenSettings settings_;
    std::uint32_t serial_;
    std::vector<TweenData> tweens_;  // in creation order
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::size_t activeCount_ = 0;
    bool dirty_ = false;  // some entries of tweens_ are dead
    int advancing_ = 0;   // > 0 while Advance runs: compaction waits
};

// Installs the tween engine on `runtime` (once; again returns the same engine),
// with the default ease read from ProjectSettings::Current(): load the project
// settings first.
TweenEngine& InstallTweens(Runtime& runtime);

// The tween engine has no component types; this keeps the start-up of every
// platform kind alike.
void RegisterTweenTypes();

}  // namespace Platform
