/*
 * Translates between feedback moments and their names through one table, indexed by the enum's
 * value one way and searched from the front the other.
 */
#include "services/FeedbackMoment.h"

#include <array>

namespace {

// Order must follow the enum: BadDiamond is 4, so entry 4 is "bad_diamond".
constexpr std::array<std::string_view, kFeedbackMomentCount> kNames{
    "push",         "hit",        "splash",      "diamond",  "bad_diamond",
    "brick_pickup", "brick_land", "girl_caught", "lose",     "win",
    "boss_punch",   "wall_break", "score_tick",  "confetti", "button_tap"};

}  // namespace

std::string_view GetMomentName(FeedbackMoment moment) {
    const auto i = static_cast<std::size_t>(moment);
    return i < kNames.size() ? kNames[i] : std::string_view("?");
}

std::optional<FeedbackMoment> FindMoment(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name)
            return static_cast<FeedbackMoment>(i);
    }
    return std::nullopt;
}
