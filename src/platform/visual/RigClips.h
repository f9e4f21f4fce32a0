#pragma once
// Rig clips: keyframed poses of a character rig, read from a clip library file
// (assets/rigs/*.json). A clip animates named channels, each a list of
// [time, value] keys in seconds and degrees (or units for lifts, factors for
// reach), eased between keys. Channels a clip does not name rest at 0.
//
//   {"armsParameter": "Arms",
//    "states": [{"state": "FinishWalk", "clip": "Walk"}],
//    "clips": [{"name": "Walk", "length": 0.8, "loop": true, "speedParameter": "Speed",
//               "channels": [{"channel": "armL.swing", "keys": [[0, 30], [0.4, -30], [0.8,
//               30]]}]}]}
//
// Channels: root.lift root.pitch root.roll (the whole figure about its feet),
// body.lean body.turn body.tilt, head.nod head.turn, armL/armR.swing (forward),
// armL/armR.spread (out to the side), legL/legR.swing, legL/legR.spread, and
// arms.reach (extra arm length as a fraction: 0.3 = 30 % longer).

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/FieldRule.h"
#include "platform/math/Vector2.h"

namespace Platform {

enum class RigChannel {
    RootLift,
    RootPitch,
    RootRoll,
    BodyLean,
    BodyTurn,
    BodyTilt,
    HeadNod,
    HeadTurn,
    ArmLSwing,
    ArmLSpread,
    ArmRSwing,
    ArmRSpread,
    LegLSwing,
    LegLSpread,
    LegRSwing,
    LegRSpread,
    ArmsReach,
    Count
};

inline constexpr std::size_t kRigChannelCount = static_cast<std::size_t>(RigChannel::Count);

// The channel of a data name ("armL.swing"); false when there is none.
[[nodiscard]] bool ParseRigChannel(std::string_view name, RigChannel& out);

// One value per channel.
struct RigPose {
    std::array<float, kRigChannelCount> values{};
    [[nodiscard]] float Get(RigChannel c) const { return values[static_cast<std::size_t>(c)]; }
    void Set(RigChannel c, float v) { values[static_cast<std::size_t>(c)] = v; }
    [[nodiscard]] static RigPose Lerp(const RigPose& a, const RigPose& b, float t);
};

struct RigCurve {
    std::string channel;
    std::vector<Vector2> keys;              // [time, value], times ascending
    RigChannel target = RigChannel::Count;  // resolved from `channel` by Resolve

    template <class B>
    static void Reflect(B& b) {
        b.Field("channel", &RigCurve::channel).Field("keys", &RigCurve::keys);
    }
};

struct RigClip {
    std::string name;
    float length = 1;  // seconds; a looping clip wraps here, another holds its end
    bool loop = true;
    // Playback rate follows this float parameter when the controller has it.
    std::string speedParameter;
    float blendTime = 0.15f;  // cross-fade from the previous pose, seconds
    std::vector<RigCurve> channels;

    template <class B>
    static void Reflect(B& b) {
        b.Field("name", &RigClip::name)
            .Field("length", &RigClip::length, Above(0))
            .Field("loop", &RigClip::loop)
            .Field("speedParameter", &RigClip::speedParameter)
            .Field("blendTime", &RigClip::blendTime, AtLeast(0))
            .Field("channels", &RigClip::channels);
    }

    // The pose at `time` seconds into the clip.
    [[nodiscard]] RigPose Sample(float time) const;
};

struct RigStateClip {
    std::string state;
    std::string clip;

    template <class B>
    static void Reflect(B& b) {
        b.Field("state", &RigStateClip::state).Field("clip", &RigStateClip::clip);
    }
};

struct RigClipLibrary {
    std::vector<RigClip> clips;
    std::vector<RigStateClip> states;  // states whose clip has another name
    std::string armsParameter = "Arms";
    std::string fallbackClip = "Idle";  // for a state with no clip

    template <class B>
    static void Reflect(B& b) {
        b.Field("clips", &RigClipLibrary::clips)
            .Field("states", &RigClipLibrary::states)
            .Field("armsParameter", &RigClipLibrary::armsParameter)
            .Field("fallbackClip", &RigClipLibrary::fallbackClip);
    }

    // The clip for an animation state, or null when neither it nor the fallback exists.
    [[nodiscard]] const RigClip* FindClipForState(std::string_view state) const;
    // Resolves channel names; call once after reading.
    void Resolve();
    // Problems of a library read from a file (unknown channels, keys out of order...),
    // as "json path: message" pairs.
    [[nodiscard]] std::vector<std::pair<std::string, std::string>> Check() const;
};

}  // namespace Platform
