#pragma once
// AnimatorController: one character's animation graph, read from a JSON file
// under assets/animation/ and shared by every Animator that names it. It lists
// the triggers and float parameters that exist, the states (a clip length in
// seconds, looping or not, a playback speed and optionally a float parameter
// that scales it) and the transitions between them:
//
//     {"triggers": ["Idle", "Walk"], "floats": {"Speed": 0},
//      "defaultState": "Idle",
//      "states": [{"name": "Idle", "length": 2},
//                 {"name": "Walk", "length": 1, "speedParameter": "Speed"},
//                 {"name": "Release", "length": 0.4, "loop": false}],
//      "transitions": [{"from": "*", "to": "Walk", "trigger": "Walk"},
//                      {"from": "Release", "to": "Idle", "exitTime": 1}]}
//
// "from": "*" is any state. A transition fires on its trigger, or once the
// state has played `exitTime` (normalised: 1 is one clip length), or on both
// when it names both. A length is above 0 seconds, a speed and an exit time at
// least 0. Names are addressed by hash (AnimatorHash) at run time.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/data/LoadError.h"

namespace Platform {

// The hash by which triggers, parameters and states are addressed, computed
// once from the name (FNV-1a, 32 bits). The name is remembered for log lines.
[[nodiscard]] int AnimatorHash(std::string_view name);
// The same hash without remembering the name, for a lookup asked every frame that
// never reports what it does not find.
[[nodiscard]] int AnimatorHashOf(std::string_view name);
// The name a hash was computed from, or "#<hash>" for one never seen.
[[nodiscard]] std::string AnimatorHashName(int hash);

struct AnimatorParameter {
    std::string name;
    int hash = 0;
    float defaultValue = 0;  // floats only
};

struct AnimatorState {
    std::string name;
    int hash = 0;
    float length = 1;         // seconds of clip at speed 1
    bool loop = true;         // a looping clip wraps; another holds its last pose
    float speed = 1;          // playback rate
    int speedParameter = -1;  // index of a float parameter multiplying `speed`, or -1
};

struct AnimatorTransition {
    static constexpr int kAnyState = -1;

    int from = kAnyState;             // state index, or kAnyState
    int to = 0;                       // state index
    int trigger = -1;                 // trigger index, or -1
    float exitTime = -1;              // normalised time in `from`, or < 0 for none
    bool canTransitionToSelf = true;  // for "*": may re-enter the state it is in
};

class AnimatorController {
public:
    // Reads a controller through the data codecs; every problem goes to `errors`
    // with `file` and its JSON path, as scene errors do, and the valid rest is kept
    // (a transition with a problem is left out). Null when no state could be read.
    [[nodiscard]] static std::shared_ptr<const AnimatorController> Read(
        const nlohmann::json& document, const std::string& file, LoadErrors& errors);

    [[nodiscard]] const std::string& GetFile() const { return file_; }
    [[nodiscard]] const std::vector<AnimatorParameter>& GetTriggers() const { return triggers_; }
    [[nodiscard]] const std::vector<AnimatorParameter>& GetFloats() const { return floats_; }
    [[nodiscard]] const std::vector<AnimatorState>& GetStates() const { return states_; }
    [[nodiscard]] const std::vector<AnimatorTransition>& GetTransitions() const {
        return transitions_;
    }
    [[nodiscard]] int GetDefaultState() const { return defaultState_; }

    // Indices by hash (or name), or -1.
    [[nodiscard]] int FindTrigger(int hash) const;
    [[nodiscard]] int FindFloat(int hash) const;
    [[nodiscard]] int FindState(std::string_view name) const;

    // True the first time a (kind, hash) pair is asked about: the log names a
    // missing trigger or parameter once per controller, not once per frame.
    [[nodiscard]] bool FirstReport(char kind, int hash) const;

private:
    std::string file_;
    std::vector<AnimatorParameter> triggers_;
    std::vector<AnimatorParameter> floats_;
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> transitions_;
    int defaultState_ = 0;
    mutable std::unordered_set<std::int64_t> reported_;  // log memo only, not graph data
};

}  // namespace Platform
