#pragma once
// Private to platform/physics: AwakeSet, which bodies are awake, so that a step visits
// those and not the sleeping rest. After each step it holds the bodies awake then, by the
// step's parity (the next step still reads the last one's: what moved carries its
// triggers, what fell asleep puts its triggers to sleep), the ones awake now that slept
// after the step before, and the kinematic bodies that may be awake (Bullet does not
// tell us of those: the world sweeps them after each step).
//
// Validate checks that each list names a body once and that a body's marks say where
// it is listed.

#include <string>
#include <vector>

namespace Platform {

struct BodyState;

class AwakeSet {
public:
    // Starts `step`: its list and the woken list begin empty.
    void Begin(long step) {
        awake_[step & 1].clear();
        woken_.clear();
    }
    // `b` is awake after `step` (once a step; woken when it was not after the last one).
    void Note(BodyState& b, long step);
    // The bodies awake after `step` (this step's or the last one's list).
    [[nodiscard]] const std::vector<BodyState*>& After(long step) const { return awake_[step & 1]; }
    [[nodiscard]] const std::vector<BodyState*>& GetWoken() const { return woken_; }

    // A kinematic body woken: swept after each step until it sleeps or leaves.
    void ListKinematic(BodyState& b);
    // Keeps each listed kinematic body `stays` says yes to, in order, and drops the rest.
    template <class Stays>
    void SweepKinematic(Stays&& stays);

    // "" while the lists and the bodies' marks agree, else the first problem found.
    [[nodiscard]] std::string Validate(long step) const;

private:
    std::vector<BodyState*> awake_[2];  // by step parity
    std::vector<BodyState*> woken_;     // awake now, asleep after the step before
    std::vector<BodyState*> kinematic_;
};

}  // namespace Platform
