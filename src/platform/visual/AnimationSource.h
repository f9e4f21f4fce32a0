#pragma once
// AnimationSource: what a character rig reads from the animation controller on
// its object each frame: the name of the current state and the float
// parameters, and whether it plays at all. A component that can drive a rig
// implements this beside Component; the rig finds it on its own object or above.

#include <cstdint>
#include <optional>
#include <string_view>

namespace Platform {

class AnimationSource {
public:
    virtual ~AnimationSource() = default;
    // The current state ("Idle", "Walk", ...); the rig plays the clip of that name.
    [[nodiscard]] virtual std::string_view GetAnimationStateName() const = 0;
    // A float parameter ("Speed", "Arms"), or nothing when the controller lacks it.
    [[nodiscard]] virtual std::optional<float> GetAnimationFloat(std::string_view name) const = 0;
    // Counts entries into states, re-entries included, so a rig restarts a clip
    // whose state is entered again (a second stumble); 0 when not counted.
    [[nodiscard]] virtual std::uint32_t GetAnimationStateEntryCount() const { return 0; }
    // True when the state's name changes only with a new entry count, so a reader may
    // look at the count alone until it moves.
    [[nodiscard]] virtual bool CountsStateEntries() const { return false; }
    // False while the controller is switched off: the figure then holds its pose
    // where it was, neither playing its clip on nor blending.
    [[nodiscard]] virtual bool IsAnimationPlaying() const { return true; }
};

}  // namespace Platform
