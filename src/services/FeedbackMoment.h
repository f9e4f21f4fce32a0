#pragma once
// FeedbackMoment: the moments of play that the player is given something to
// see, feel or hear at. The feedback hub (FeedbackHub) is called at each, with
// the moment and where it happens; each has a lower-case name that data, tools
// and the sound use.

#include <optional>
#include <string_view>

enum class FeedbackMoment : int {
    Push,         // "push": the boy lifts his finger and pushes, as wide as his arms' reach
    Hit,          // "hit": a mob knocked into a stumble (its "+1")
    Splash,       // "splash": a mob falls into the water
    Diamond,      // "diamond": a diamond picked up (the reach grows)
    BadDiamond,   // "bad_diamond": a dark diamond picked up (the reach shrinks)
    BrickPickup,  // "brick_pickup": a brick picked up onto the stack
    BrickLand,    // "brick_land": a flown brick lands in the bridge
    GirlCaught,   // "girl_caught": a mob catches the girl
    Lose,         // "lose": the level is lost (the fail panel)
    Win,          // "win": the level is won (the success panel)
    BossPunch,    // "boss_punch": the boy punches the boss
    WallBreak,    // "wall_break": the boss breaks a multiplier wall
    ScoreTick,    // "score_tick": the score counter counts up by one
    Confetti,     // "confetti": the confetti of the win
    ButtonTap,    // "button_tap": a button of the screen's panels pressed
};

inline constexpr int kFeedbackMomentCount = static_cast<int>(FeedbackMoment::ButtonTap) + 1;

// The moment's name ("push", "bad_diamond", ...).
[[nodiscard]] std::string_view GetMomentName(FeedbackMoment moment);
// The moment of a name; nothing for a name that is none.
[[nodiscard]] std::optional<FeedbackMoment> FindMoment(std::string_view name);
