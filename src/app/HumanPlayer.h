#pragma once
// HumanPlayer: a model of a person playing, behind --autoplay human. It plays
// by the same tactics as the bot (GuardTactics) and, like the bot, only
// through the pointer and from what a ScreenView shows, but with a person's
// limits (HumanTraits): it looks and decides a few times a second; each
// decision is carried out a reaction time later (longer when it must choose a
// new mob to meet, and now and then after a hesitation), judging where the
// figures will be by then from how they are seen to move; the finger moves
// along a smooth stroke whose time follows Fitts' law and never passes the
// thumb's top speed, and lands with an error that grows with the distance
// moved; taps and re-presses after a push take the time a finger takes, and
// now and then it lets go too early. Its draws come from its own seed.
//
// Screen points are pixels from the top-left corner; times are game seconds.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/Autoplayer.h"
#include "app/Finger.h"
#include "app/HumanTraits.h"
#include "app/ScreenView.h"
#include "app/SeededDraws.h"

namespace Platform {
class PointerInput;
}

namespace App {

class HumanPlayer final : public Autoplayer {
public:
    // Plays what `view` shows; `pointer` outlives the player.
    HumanPlayer(std::unique_ptr<ScreenView> view, Platform::PointerInput& pointer,
                std::uint64_t seed, HumanTraits traits = {});

    void BeforeFrame() override;

    // The finger's top speed on a screen `screenWidth` pixels wide, pixels a second.
    [[nodiscard]] double GetTopSpeed(int screenWidth) const;

private:
    enum class Act {
        Tap,    // a tap on a button: down, and up a moment later
        Press,  // the finger comes down to steer
        Push,   // the finger comes up to push, and down again soon after
        Rest,   // the finger comes up and stays up
        Drag,   // a stroke of the finger, held down, to `point`
    };
    // What a decision asked for, carried out once the game time reaches `at`.
    struct Intent {
        Act act = Act::Rest;
        double at = 0;
        Platform::Vector2 point;
        bool startsPlay = false;  // a tap on PLAY or TAP TO START
    };
    // A move of the held finger under way, along a minimum-jerk path.
    struct Stroke {
        Platform::Vector2 from;
        Platform::Vector2 to;
        double start = 0;
        double duration = 0;
    };

    void Decide(const Sight& sight);
    void DecideInPlay(const Sight& sight, double reaction);
    void CarryOut(const Sight& sight);
    void CarryOut(const Intent& intent, const Sight& sight);
    // When, seconds from the look, a push would send a mob the way it should
    // go, seen from the figures' motion; none within the time a person looks ahead.
    [[nodiscard]] std::optional<double> FindPushTime(const Sight& sight, double reaction) const;
    void AdvanceStroke(double now);
    void Plan(Act act, double at, Platform::Vector2 point = {}, bool startsPlay = false);
    [[nodiscard]] bool IsPlanned(Act act) const;

    // A decision's reaction time, before any choice or hesitation.
    [[nodiscard]] double DrawReaction();
    // How long the thumb takes to move `distance` pixels, and the spread of where it lands.
    [[nodiscard]] double FindMovementTime(double distance) const;
    [[nodiscard]] double FindLandingSpread(double distance) const;
    // `target` with the landing error of a move from the finger's place.
    [[nodiscard]] Platform::Vector2 Aim(Platform::Vector2 target);
    // Whether the mob to meet is another than at the last decision.
    [[nodiscard]] bool IsNewThreat(const Sight& sight, const SeenFigure* threat);

    std::unique_ptr<ScreenView> view_;
    Finger finger_;
    SeededDraws draws_;
    HumanTraits traits_;
    double pixelsPerMm_ = 540.0 / 70.0;

    std::vector<Intent> intents_;  // in the order planned
    std::optional<Stroke> stroke_;
    double nextLookAt_ = 0;
    double tappedAt_ = -1;                         // game time of the last tap on a button
    double tappedPlayAt_ = -1;                     // of the last tap that starts play
    double tapLiftAt_ = -1;                        // when the finger of a tap under way comes up
    std::optional<Platform::Vector3> lastThreat_;  // where the last decision's threat was
    double lastThreatAt_ = 0;
    bool rested_ = false;  // the hand has been put over the screen
};

}  // namespace App
