/*
 * Finds and samples keyframed clips. Resolve must run after reading, because it turns each curve's
 * channel name into the target that Sample writes to. FindClipForState then picks a clip for a
 * state, and Sample evaluates its curves into a RigPose. Check works from the names themselves, so
 * it needs no earlier Resolve.
 */
#include "platform/visual/RigClips.h"

#include <cmath>

namespace Platform {

namespace {

constexpr std::pair<std::string_view, RigChannel> kChannelNames[] = {
    {"root.lift", RigChannel::RootLift},   {"root.pitch", RigChannel::RootPitch},
    {"root.roll", RigChannel::RootRoll},   {"body.lean", RigChannel::BodyLean},
    {"body.turn", RigChannel::BodyTurn},   {"body.tilt", RigChannel::BodyTilt},
    {"head.nod", RigChannel::HeadNod},     {"head.turn", RigChannel::HeadTurn},
    {"armL.swing", RigChannel::ArmLSwing}, {"armL.spread", RigChannel::ArmLSpread},
    {"armR.swing", RigChannel::ArmRSwing}, {"armR.spread", RigChannel::ArmRSpread},
    {"legL.swing", RigChannel::LegLSwing}, {"legL.spread", RigChannel::LegLSpread},
    {"legR.swing", RigChannel::LegRSwing}, {"legR.spread", RigChannel::LegRSpread},
    {"arms.reach", RigChannel::ArmsReach}};
// A channel added to the enum without a row here stops the build.
static_assert(std::size(kChannelNames) == kRigChannelCount, "every channel has a data name");

// Eased between keys, so a pose settles into each key instead of snapping through it.
float SampleCurve(const std::vector<Vector2>& keys, float t) {
    if (keys.empty())
        return 0;
    if (t <= keys.front().x)
        return keys.front().y;
    if (t >= keys.back().x)
        return keys.back().y;
    // Finds the first key later than t. Two keys at the same time make a jump, and at that moment
    // the later one in the list applies.
    for (std::size_t i = 1; i < keys.size(); ++i) {
        if (t < keys[i].x) {
            const Vector2 a = keys[i - 1], b = keys[i];
            const float span = b.x - a.x;
            const float u = span > 0 ? (t - a.x) / span : 1;
            // Smoothstep has zero slope at both keys. A quarter of the way from 30 to -30, u =
            // 0.25 gives e = 0.15625 and a value of 20.625.
            const float e = u * u * (3 - 2 * u);
            return a.y + (b.y - a.y) * e;
        }
    }
    return keys.back().y;
}

}  // namespace

// On failure `out` is left as it was, so callers must set their own value for an unknown name.
bool ParseRigChannel(std::string_view name, RigChannel& out) {
    for (const auto& [n, c] : kChannelNames) {
        if (n == name) {
            out = c;
            return true;
        }
    }
    return false;
}

RigPose RigPose::Lerp(const RigPose& a, const RigPose& b, float t) {
    RigPose r;
    for (std::size_t i = 0; i < kRigChannelCount; ++i) {
        // t is not clamped, so values outside 0 to 1 extrapolate.
        r.values[i] = a.values[i] + (b.values[i] - a.values[i]) * t;
    }
    return r;
}

RigPose RigClip::Sample(float time) const {
    float t = time;
    if (length > 0) {
        // A looping clip at exactly `length` is back at 0, while one that does not loop stays on
        // its end.
        t = loop ? std::fmod(time, length) : std::min(time, length);
        // fmod keeps the sign: with length 0.8, a looping time of -0.1 becomes 0.7.
        if (t < 0)
            t += length;
    }
    RigPose pose;
    for (const RigCurve& c : channels) {
        // Count marks an unresolved name, and setting it would write past the end of the pose's
        // array.
        if (c.target == RigChannel::Count)
            continue;
        pose.Set(c.target, SampleCurve(c.keys, t));
    }
    return pose;
}

// A state without an entry in `states` uses the clip of its own name, and the last of several
// entries wins. The pointer refers into `clips`, so it is valid only until that vector changes.
const RigClip* RigClipLibrary::FindClipForState(std::string_view state) const {
    std::string_view clipName = state;
    for (const RigStateClip& s : states) {
        if (s.state == state)
            clipName = s.clip;
    }
    // The fallback is remembered during the same pass, and is returned only if no clip matches.
    const RigClip* fallback = nullptr;
    for (const RigClip& c : clips) {
        if (c.name == clipName)
            return &c;
        if (c.name == fallbackClip)
            fallback = &c;
    }
    return fallback;
}

void RigClipLibrary::Resolve() {
    for (RigClip& clip : clips) {
        for (RigCurve& c : clip.channels) {
            if (!ParseRigChannel(c.channel, c.target))
                c.target = RigChannel::Count;
        }
    }
}

std::vector<std::pair<std::string, std::string>> RigClipLibrary::Check() const {
    std::vector<std::pair<std::string, std::string>> problems;
    for (std::size_t i = 0; i < clips.size(); ++i) {
        const RigClip& clip = clips[i];
        const std::string at = "/clips/" + std::to_string(i);
        if (clip.name.empty())
            problems.emplace_back(at + "/name", "a clip needs a name");
        // Written as a negation so that NaN is reported too.
        if (!(clip.length > 0))
            problems.emplace_back(at + "/length", "the length must be positive");
        for (std::size_t k = 0; k < clip.channels.size(); ++k) {
            const RigCurve& c = clip.channels[k];
            const std::string cat = at + "/channels/" + std::to_string(k);
            RigChannel ch{};
            if (!ParseRigChannel(c.channel, ch)) {
                problems.emplace_back(cat + "/channel", "unknown channel '" + c.channel + "'");
            }
            // Equal times pass, since they make a jump. The path names the later key of a bad
            // pair, such as /clips/0/channels/1/keys/2.
            for (std::size_t j = 1; j < c.keys.size(); ++j) {
                if (c.keys[j].x < c.keys[j - 1].x) {
                    problems.emplace_back(cat + "/keys/" + std::to_string(j),
                                          "key times must not go backwards");
                }
            }
        }
    }
    for (std::size_t i = 0; i < states.size(); ++i) {
        bool found = false;
        for (const RigClip& c : clips)
            found = found || c.name == states[i].clip;
        if (!found) {
            problems.emplace_back("/states/" + std::to_string(i) + "/clip",
                                  "no clip named '" + states[i].clip + "'");
        }
    }
    return problems;
}

}  // namespace Platform
