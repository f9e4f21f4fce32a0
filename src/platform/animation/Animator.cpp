/*
 * Runs the state machine of one animated object over a controller graph it shares with others.
 * SetController turns the names in the data into indices and enters the first state; a state or
 * float values asked for earlier are held back and applied there. Setting a trigger only queues
 * it: Advance spends the queue on transitions, moves the clip time, fires the events that time
 * passed over and then tries the transitions that need no trigger. Each change of state goes
 * through Enter, whose counter shows code in the middle of a step that the state has changed.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/AnimationSystem.h"
#include "platform/animation/AnimatorController.h"
#include "platform/data/AssetLibrary.h"
#include "platform/data/Reflect.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"

namespace Platform {

// {"Speed": 0.5, "Arms": 1}
template <>
struct FieldCodec<AnimatorFloatValues> {
    static void Read(AnimatorFloatValues& out, const Json& v, ReadContext& ctx) {
        if (!v.is_object())
            return ctx.Error("expected an object of float parameter values");
        out.values.clear();
        for (const auto& [name, value] : v.items()) {
            ReadContext::PathScope scope(ctx, name);
            if (!value.is_number()) {
                ctx.Error("expected a number");
                continue;
            }
            out.values.emplace_back(name, value.get<float>());
        }
    }
    static Json Write(const AnimatorFloatValues& f) {
        Json o = Json::object();
        for (const auto& [name, value] : f.values)
            o[name] = value;
        return o;
    }
};

void AnimationEvent::Reflect(StructBuilder<AnimationEvent>& s) {
    s.Field("state", &AnimationEvent::state);
    s.Field("time", &AnimationEvent::time, AtLeast(0));
    s.Field("event", &AnimationEvent::event);
}

void Animator::Reflect(TypeBuilder<Animator>& t) {
    t.Field("controller", &Animator::controllerAsset_);
    t.Property("state", &Animator::GetStateField, &Animator::Play);
    t.Property("parameters", &Animator::GetFloatsField, &Animator::SetFloatsField);
    t.Field("events", &Animator::events_);
    t.Operation("SetTrigger",
                static_cast<void (Animator::*)(const std::string&)>(&Animator::SetTrigger));
    t.Operation("ResetTrigger",
                static_cast<void (Animator::*)(const std::string&)>(&Animator::ResetTrigger));
    t.Operation("SetFloat",
                static_cast<void (Animator::*)(const std::string&, float)>(&Animator::SetFloat));
    t.Operation("Play", &Animator::Play);
}

int Animator::StringToHash(std::string_view name) {
    return AnimatorHash(name);
}

void Animator::Awake() {
    if (controller_ || !controllerAsset_.IsSet())
        return;
    Runtime& runtime = Runtime::Current();
    AssetLibrary* assets = runtime.GetService<AssetLibrary>();
    if (!assets) {
        Log::Error("{}: no asset library to load animation controller '{}' from",
                   GetTransform().GetPath(), controllerAsset_.path);
        return;
    }
    SetController(AnimationSystem::Install(runtime).LoadController(*assets, controllerAsset_.path));
}

void Animator::OnEnable() {
    AnimationSystem::Install(Runtime::Current()).Add(*this);
}

void Animator::OnDisable() {
    if (auto* system = Runtime::Current().GetService<AnimationSystem>())
        system->Remove(*this);
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    // This all belongs to the old controller, whose indices mean nothing in a new one. The entry
    // counter is left alone, so it keeps rising across controllers.
    pendingTriggers_.clear();
    floats_.clear();
    eventStates_.clear();
    eventStateBits_ = 0;
    current_ = -1;
    timeInState_ = 0;
    if (!controller_)
        return;
    for (const AnimatorParameter& p : controller_->GetFloats())
        floats_.push_back(p.defaultValue);
    // With controller_ set, this writes into floats_ over the defaults just filled in instead of
    // storing the values again. A null controller returns above, so the held requests survive for
    // a later one.
    SetFloatsField(std::move(requestedFloats_));
    requestedFloats_ = {};
    for (const AnimationEvent& e : events_) {
        const int state = controller_->FindState(e.state);
        if (state < 0) {
            Log::Warning("{}: animation event at {} s names state '{}', which '{}' lacks",
                         GetTransform().GetPath(), e.time, e.state, controller_->GetFile());
        }
        // Unknown states are stored as -1 too, so that eventStates_ stays in step with events_ by
        // index.
        eventStates_.push_back(state);
        // State 5 sets bit 5, the value 32. A shift by 64 or more is undefined, so later states
        // get no bit and FireEvents lets them through by number.
        if (state >= 0 && state < 64)
            eventStateBits_ |= std::uint64_t{1} << state;
    }
    int initial = controller_->GetDefaultState();
    if (!requestedState_.empty()) {
        const int requested = controller_->FindState(requestedState_);
        if (requested >= 0) {
            initial = requested;
        } else {
            Log::Warning("{}: animation controller '{}' has no state '{}'",
                         GetTransform().GetPath(), controller_->GetFile(), requestedState_);
        }
        requestedState_.clear();
    }
    Enter(initial);
}

void Animator::ReportMissing(char kind, int hash) const {
    const char* what = kind == 't' ? "trigger" : kind == 'f' ? "float parameter" : "state";
    if (!controller_) {
        if (reportedNoController_)
            return;
        reportedNoController_ = true;
        Log::Warning("{}: animator has no controller; {} '{}' and later requests are ignored",
                     GetTransform().GetPath(), what, AnimatorHashName(hash));
        return;
    }
    // The memo sits in the shared controller, so ten animators missing the same trigger log one
    // line between them.
    if (!controller_->FirstReport(kind, hash))
        return;
    Log::Warning("{}: animation controller '{}' has no {} '{}'; ignored", GetTransform().GetPath(),
                 controller_->GetFile(), what, AnimatorHashName(hash));
}

void Animator::SetTrigger(int id) {
    const int trigger = controller_ ? controller_->FindTrigger(id) : -1;
    if (trigger < 0)
        return ReportMissing('t', id);
    // Setting a trigger that is already waiting keeps its earlier place in the queue and adds no
    // second entry.
    if (std::find(pendingTriggers_.begin(), pendingTriggers_.end(), trigger) ==
        pendingTriggers_.end()) {
        pendingTriggers_.push_back(trigger);
    }
}

void Animator::ResetTrigger(int id) {
    const int trigger = controller_ ? controller_->FindTrigger(id) : -1;
    if (trigger < 0)
        return ReportMissing('t', id);
    std::erase(pendingTriggers_, trigger);
}

bool Animator::IsTriggerSet(int id) const {
    const int trigger = controller_ ? controller_->FindTrigger(id) : -1;
    return trigger >= 0 && std::find(pendingTriggers_.begin(), pendingTriggers_.end(), trigger) !=
                               pendingTriggers_.end();
}

void Animator::SetFloat(int id, float value) {
    const int index = controller_ ? controller_->FindFloat(id) : -1;
    if (index < 0)
        return ReportMissing('f', id);
    floats_[static_cast<std::size_t>(index)] = value;
}

float Animator::GetFloat(int id) const {
    const int index = controller_ ? controller_->FindFloat(id) : -1;
    if (index < 0) {
        ReportMissing('f', id);
        return 0;
    }
    return floats_[static_cast<std::size_t>(index)];
}

std::optional<float> Animator::GetAnimationFloat(std::string_view name) const {
    // Asked every frame by the rig: a missing parameter is its normal answer, not a fault.
    const int index = controller_ ? controller_->FindFloat(AnimatorHashOf(name)) : -1;
    if (index < 0)
        return std::nullopt;
    return floats_[static_cast<std::size_t>(index)];
}

void Animator::Play(const std::string& state) {
    if (!controller_) {
        requestedState_ = state;  // entered once the controller is loaded
        return;
    }
    const int index = controller_->FindState(state);
    if (index < 0)
        return ReportMissing('s', AnimatorHash(state));
    Enter(index);
}

AnimatorFloatValues Animator::GetFloatsField() const {
    AnimatorFloatValues out;
    if (!controller_)
        return requestedFloats_;
    for (std::size_t i = 0; i < floats_.size(); ++i) {
        out.values.emplace_back(controller_->GetFloats()[i].name, floats_[i]);
    }
    return out;
}

void Animator::SetFloatsField(AnimatorFloatValues values) {
    if (!controller_) {
        requestedFloats_ = std::move(values);
        return;
    }
    for (const auto& [name, value] : values.values)
        SetFloat(name, value);
}

const std::string& Animator::GetCurrentStateName() const {
    static const std::string none;
    return current_ >= 0 ? controller_->GetStates()[static_cast<std::size_t>(current_)].name : none;
}

float Animator::GetNormalizedTime() const {
    if (current_ < 0)
        return 0;
    const AnimatorState& s = controller_->GetStates()[static_cast<std::size_t>(current_)];
    // With a length of 2 and 5 seconds played, n is 2.5: a looping clip gives 0.5, another one 1.
    // The division relies on the controller's rule that a length is above 0.
    const float n = timeInState_ / s.length;
    return s.loop ? n - std::floor(n) : std::min(n, 1.0f);
}

void Animator::Enter(int state) {
    current_ = state;
    timeInState_ = 0;
    // Counted even when a state is entered again from itself, which a comparison of current_ would
    // miss.
    ++entries_;
}

bool Animator::ExitTimeReached(float exitTime) const {
    const AnimatorState& s = controller_->GetStates()[static_cast<std::size_t>(current_)];
    // A negative exit time means no condition. The ratio is not wrapped, so an exit time of 2 on a
    // looping clip waits for two full loops, and the small margin keeps rounding from delaying an
    // exit by a frame.
    return exitTime < 0 || timeInState_ / s.length + 1e-6f >= exitTime;
}

bool Animator::Allows(int transition, int trigger) const {
    const AnimatorTransition& t =
        controller_->GetTransitions()[static_cast<std::size_t>(transition)];
    if (t.trigger != trigger)
        return false;
    if (t.from == AnimatorTransition::kAnyState) {
        if (t.to == current_ && !t.canTransitionToSelf)
            return false;
    } else if (t.from != current_) {
        return false;
    }
    return ExitTimeReached(t.exitTime);
}

// Goes through the queue once, oldest first, judging each trigger in the state the ones before it
// led to. One passed over is not tried again in this call: if A is usable only in the state that B
// enters and A was set first, B is taken now and A waits for the next Advance. Entering a state
// resets its time, so a later trigger in the same call fails any real exit time.
void Animator::TakeTriggers() {
    const auto& transitions = controller_->GetTransitions();
    const int count = static_cast<int>(transitions.size());
    for (std::size_t i = 0; i < pendingTriggers_.size();) {
        const int trigger = pendingTriggers_[i];
        int found = -1;
        // Transitions from any state come before the current state's own.
        for (int pass = 0; pass < 2 && found < 0; ++pass) {
            for (int k = 0; k < count && found < 0; ++k) {
                const bool any =
                    transitions[static_cast<std::size_t>(k)].from == AnimatorTransition::kAnyState;
                if (any == (pass == 0) && Allows(k, trigger))
                    found = k;
            }
        }
        if (found < 0) {
            ++i;  // stays set until a state that uses it
            continue;
        }
        // Erasing moves the next trigger into slot i, so i is not advanced here.
        pendingTriggers_.erase(pendingTriggers_.begin() + static_cast<std::ptrdiff_t>(i));
        Enter(transitions[static_cast<std::size_t>(found)].to);
    }
}

// Fires events with from <= time < to, so one on the border of two frames fires in the later frame
// and not twice. An event at 0 therefore fires on the first step forward after an entry.
void Animator::FireEvents(float from, float to) {
    const int state = current_;
    if (to <= from || state < 0 || (state < 64 && !((eventStateBits_ >> state) & 1)))
        return;
    // An event may call Play, after which from and to describe a state already left; the counter
    // also catches a restart of the same state.
    const std::uint32_t entry = entries_;
    const AnimatorState& s = controller_->GetStates()[static_cast<std::size_t>(state)];
    for (std::size_t j = 0; j < events_.size() && j < eventStates_.size(); ++j) {
        if (eventStates_[j] != state)
            continue;
        const float at = events_[j].time;
        if (!s.loop) {
            if (at < from || at >= to)
                continue;
            events_[j].event.Invoke();
            if (entries_ != entry)
                return;  // the event changed the state
            continue;
        }
        // A looping clip passes `at` once per loop: at, at + length, ...
        const float first = std::max(0.0f, std::floor((from - at) / s.length));
        // Starts no later than the first repeat due and skips those before from. For a length of
        // 2, at 0.5, from 3.9 and to 4.6, first is 1: 2.5 is skipped, 4.5 fires and 6.5 ends the
        // loop. The cap bounds the work when a long step meets a short clip.
        for (int m = 0; m < 64; ++m) {
            const float when = at + (first + static_cast<float>(m)) * s.length;
            if (when < from)
                continue;
            if (when >= to)
                break;
            events_[j].event.Invoke();
            if (entries_ != entry)
                return;
        }
    }
}

void Animator::Advance(float dt) {
    if (!controller_ || current_ < 0)
        return;
    // Triggers go first, so a state entered by one plays this frame's dt from its start.
    TakeTriggers();
    const AnimatorState& s = controller_->GetStates()[static_cast<std::size_t>(current_)];
    const float rate =
        s.speed *
        (s.speedParameter >= 0 ? floats_[static_cast<std::size_t>(s.speedParameter)] : 1.0f);
    const float before = timeInState_;
    timeInState_ += dt * rate;
    const std::uint32_t entry = entries_;
    FireEvents(before, timeInState_);
    if (entries_ != entry)
        return;
    for (const AnimatorTransition& t : controller_->GetTransitions()) {
        // The first match in the controller's order wins, and stopping there limits this to one
        // such move per frame. With no exit time either, the state is left on its first Advance.
        if (t.trigger < 0 && t.from == current_ && ExitTimeReached(t.exitTime)) {
            Enter(t.to);
            break;
        }
    }
}

}  // namespace Platform
