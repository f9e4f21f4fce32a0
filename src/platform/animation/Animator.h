#pragma once
// Animator: the animation controller component of a character. It plays the
// states of an AnimatorController (the `controller` field names its file under
// assets/animation/) and moves between them on triggers and exit times. Game
// code sets triggers and float parameters by hash, computed once:
//
//     static const int kWalk = Animator::StringToHash("Walk");
//     animator.SetTrigger(kWalk);
//
// A trigger stays set until a transition uses it (or ResetTrigger); several
// set in one frame are taken in the order they were set. A trigger or a
// parameter the controller lacks is logged once per controller and ignored.
//
// Animators advance once per frame in the tween phase, after the frame hooks
// and routines (see AnimationSystem), on scaled game time, while enabled.
// Animation events fire scene events when the state's clip passes their time.
// Character rigs pose from the read-only state below (AnimationSource); while
// the animator is disabled they hold the pose it last gave them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/SceneEvent.h"
#include "platform/data/TemplateRef.h"
#include "platform/visual/AnimationSource.h"
#include "platform/scene/Component.h"

namespace Platform {

class AnimatorController;
template <class T>
class TypeBuilder;
template <class S>
class StructBuilder;

// A scene event fired when the clip of `state` passes `time` (seconds into the clip).
struct AnimationEvent {
    std::string state;
    float time = 0;
    SceneEvent event;

    static void Reflect(StructBuilder<AnimationEvent>& s);
};

// Float parameter values by name, as the data and snapshots show them.
struct AnimatorFloatValues {
    std::vector<std::pair<std::string, float>> values;
};

class Animator final : public Component, public AnimationSource {
public:
    static void Reflect(TypeBuilder<Animator>& t);

    [[nodiscard]] static int StringToHash(std::string_view name);

    void SetTrigger(int id);
    void SetTrigger(const std::string& name) { SetTrigger(StringToHash(name)); }
    void ResetTrigger(int id);
    void ResetTrigger(const std::string& name) { ResetTrigger(StringToHash(name)); }
    void SetFloat(int id, float value);
    void SetFloat(const std::string& name, float value) { SetFloat(StringToHash(name), value); }
    [[nodiscard]] float GetFloat(int id) const;  // 0 for a parameter the controller lacks
    [[nodiscard]] bool IsTriggerSet(int id) const;
    // Enters a state at once, from its start, without a transition.
    void Play(const std::string& state);

    // --- what the renderer poses from ---
    [[nodiscard]] const std::string& GetCurrentStateName() const;  // "" without a controller
    [[nodiscard]] int GetCurrentState() const {
        return current_;
    }  // index into the controller's states, or -1
    // Seconds of clip played since the state was entered (its speed applied).
    [[nodiscard]] float GetTimeInState() const { return timeInState_; }
    // Where the clip is, 0..1: looping clips wrap, others stop at 1.
    [[nodiscard]] float GetNormalizedTime() const;
    // Counts state entries, re-entries included, so a pose can tell a restart.
    [[nodiscard]] std::uint32_t GetStateEntryCount() const { return entries_; }
    [[nodiscard]] const AnimatorController* GetController() const { return controller_.get(); }
    // The character rig's view of the same (AnimationSource).
    [[nodiscard]] std::string_view GetAnimationStateName() const override {
        return GetCurrentStateName();
    }
    [[nodiscard]] std::optional<float> GetAnimationFloat(std::string_view name) const override;
    [[nodiscard]] std::uint32_t GetAnimationStateEntryCount() const override { return entries_; }
    // In a state, its name changes only by an entry (Enter counts each); a new controller
    // leaves the state first, and without a state the name is compared.
    [[nodiscard]] bool CountsStateEntries() const override { return current_ >= 0; }
    // A disabled animator (or one on an inactive object) freezes the rig's pose.
    // Asked by the rig in its late frame, where being live is being active and enabled.
    [[nodiscard]] bool IsAnimationPlaying() const override { return IsLive(); }

    // Uses a controller made in code instead of the `controller` asset.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    // One frame of `dt` seconds of game time; called by the AnimationSystem.
    void Advance(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    [[nodiscard]] std::string GetStateField() const { return GetCurrentStateName(); }
    [[nodiscard]] AnimatorFloatValues GetFloatsField() const;
    void SetFloatsField(AnimatorFloatValues values);
    void Enter(int state);
    [[nodiscard]] bool ExitTimeReached(float exitTime) const;
    [[nodiscard]] bool Allows(int transition, int trigger) const;
    void TakeTriggers();
    void FireEvents(float from, float to);
    void ReportMissing(char kind, int hash) const;

    // What every frame reads first, side by side (a crowd's animators are cold in memory).
    std::shared_ptr<const AnimatorController> controller_;
    int current_ = -1;
    float timeInState_ = 0;
    std::uint32_t entries_ = 0;
    mutable bool reportedNoController_ = false;
    // Bit s: some event belongs to state s (for s < 64; later states are always looked at).
    std::uint64_t eventStateBits_ = 0;
    std::vector<int> pendingTriggers_;  // trigger indices, in the order set
    std::vector<float> floats_;
    std::vector<AnimationEvent> events_;
    std::vector<int> eventStates_;  // state index of each event, -1 if unknown
    AssetPath controllerAsset_;     // the "controller" field
    std::string requestedState_;    // from the data, entered when the controller is ready
    AnimatorFloatValues requestedFloats_;
};

}  // namespace Platform
