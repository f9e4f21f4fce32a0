// The model of a person behind --autoplay human, shown a scripted screen: it
// plays from what the view shows alone (no runtime, no scene exists here), the
// same seed replays the same finger, other seeds play differently, the finger
// never moves faster than a thumb, and a tap comes a reaction time after what
// it answers. And the command line that picks the bot or the person.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/HumanPlayer.h"
#include "app/Options.h"
#include "app/ScreenView.h"
#include "platform/input/PointerInput.h"
#include "platform/math/Quaternion.h"

namespace {

using App::HumanPlayer;
using App::Sight;
using Platform::Vector2;
using Platform::Vector3;

constexpr double kFrame = 1.0 / 60.0;
constexpr double kButtonShowsAt = 0.3;
const Vector2 kPlay{270, 849};

// A level as the screen would show it, scripted: a PLAY button until it is
// tapped, then the intro, the girl walking up the road with the boy beside
// her, and a mob ahead that runs at her once she comes near. The camera
// follows her as the game's does.
class ScriptedView final : public App::ScreenView {
public:
    // `clock` and `tappedAt` belong to the test's loop: the game time of the
    // frame and of the tap on PLAY (negative: none yet).
    ScriptedView(const double& clock, const double& tappedAt)
        : clock_(clock), tappedAt_(tappedAt) {}

    Sight Look() override {
        Sight s;
        s.time = clock_;
        const double girlZ = 10 + 3.5 * std::max(0.0, clock_ - tappedAt_ - 2.5);
        s.camera = App::SeenCamera({0, 16, static_cast<float>(girlZ) - 10},
                                   Platform::Quaternion::Euler(35, 0, 0), 60, 0.3f, 540, 960);
        if (tappedAt_ < 0) {
            if (clock_ >= kButtonShowsAt)
                s.button = App::SeenButton{"PLAY", kPlay, true};
            return s;
        }
        const float z = static_cast<float>(girlZ);
        const bool walking = clock_ - tappedAt_ > 2.5;
        s.figuresInView = true;
        s.girl = {{0, 0, z}, {0, 0, walking ? 3.5f : 0}, {0, 0, 1}, false, walking};
        s.boy = {{2, 0, z + 3}, s.girl.velocity, {0, 0, 1}, false, walking};
        s.steeringMarker = Vector3{2, 0.02f, z + 4};
        // The mob waits at z = 40 until she is within 9, then runs at her at 3 a second.
        const Vector3 girl{0, 0, z};
        if (!mobStartedAt_ && 40 - z < 9)
            mobStartedAt_ = clock_;
        Vector3 mob{1, 0, 40};
        Vector3 velocity;
        if (mobStartedAt_) {
            const Vector3 toward = (girl - mob).Normalized();
            mob = mob + toward * static_cast<float>(3 * (clock_ - *mobStartedAt_));
            velocity = toward * 3.0f;
        }
        s.mobs.push_back(
            {mob, velocity, (girl - mob).Normalized(), false, mobStartedAt_.has_value()});
        return s;
    }

private:
    const double& clock_;
    const double& tappedAt_;
    std::optional<double> mobStartedAt_;
};

struct Touch {
    double time;
    Platform::PointerEventType type;
    Vector2 at;
    bool operator==(const Touch&) const = default;
};

// Plays the scripted level for `seconds` and returns every pointer event, each
// at the game time of the frame that applied it.
std::vector<Touch> Play(std::uint64_t seed, double seconds = 14) {
    Platform::PointerInput pointer;
    double clock = 0;
    double tappedAt = -1;
    HumanPlayer player(std::make_unique<ScriptedView>(clock, tappedAt), pointer, seed);
    std::vector<Touch> touches;
    for (int frame = 1; clock < seconds; ++frame) {
        clock = frame * kFrame;
        player.BeforeFrame();
        pointer.BeginFrame(clock);
        for (const auto& e : pointer.GetFrameEvents()) {
            touches.push_back({clock, e.event.type, e.event.position});
            const bool onPlay =
                std::hypot(e.event.position.x - kPlay.x, e.event.position.y - kPlay.y) < 60;
            if (e.event.type == Platform::PointerEventType::Down && tappedAt < 0 && onPlay)
                tappedAt = clock;
        }
    }
    return touches;
}

TEST(HumanPlayerTest, TheSameSeedReplaysTheSameFingerAndOtherSeedsPlayDifferently) {
    const std::vector<Touch> once = Play(7);
    EXPECT_EQ(once, Play(7));
    std::set<std::vector<std::pair<double, float>>> plays;
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        std::vector<std::pair<double, float>> play;
        for (const Touch& t : Play(seed))
            play.emplace_back(t.time, t.at.x + t.at.y);
        plays.insert(play);
    }
    EXPECT_EQ(plays.size(), 6u) << "each seed plays a game of its own";
}

TEST(HumanPlayerTest, TheFingerNeverMovesFasterThanAThumb) {
    Platform::PointerInput pointer;
    double clock = 0, tappedAt = -1;
    const double limit =
        HumanPlayer(std::make_unique<ScriptedView>(clock, tappedAt), pointer, 0).GetTopSpeed(540);
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        const std::vector<Touch> touches = Play(seed);
        int moves = 0, presses = 0;
        // From one event to the next, the finger on the glass or above it (a lift
        // and the next press) covers no more than the thumb's top speed allows.
        for (std::size_t i = 1; i < touches.size(); ++i) {
            const Touch& a = touches[i - 1];
            const Touch& b = touches[i];
            const double distance = std::hypot(b.at.x - a.at.x, b.at.y - a.at.y);
            EXPECT_LE(distance, limit * (b.time - a.time) + 1e-3)
                << "seed " << seed << " from " << a.time << " to " << b.time;
            moves += b.type == Platform::PointerEventType::Move && distance > 0 ? 1 : 0;
            presses += b.type == Platform::PointerEventType::Down ? 1 : 0;
        }
        EXPECT_GT(moves, 20) << "seed " << seed << ": the finger steered";
        EXPECT_GE(presses, 2) << "seed " << seed << ": a tap on PLAY, then a press to steer";
    }
}

TEST(HumanPlayerTest, ItTapsWhatTheScreenShowsAReactionTimeLater) {
    const App::HumanTraits traits;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        const std::vector<Touch> touches = Play(seed, 2);
        ASSERT_FALSE(touches.empty()) << "seed " << seed;
        const Touch& tap = touches.front();
        EXPECT_EQ(tap.type, Platform::PointerEventType::Down);
        EXPECT_GE(tap.time, kButtonShowsAt + traits.reactionShortest + traits.fittsIntercept)
            << "seed " << seed << ": nobody taps what they have not seen yet";
        EXPECT_LT(std::hypot(tap.at.x - kPlay.x, tap.at.y - kPlay.y), 60) << "seed " << seed;
    }
}

TEST(HumanPlayerTest, TheCommandLinePicksTheBotOrThePerson) {
    struct Case {
        std::vector<const char*> args;
        bool autoplay;
        App::AutoplayerKind kind;
        bool headless;
    };
    using enum App::AutoplayerKind;
    const Case cases[] = {
        {{"roadguard"}, false, Bot, false},
        {{"roadguard", "--autoplay"}, true, Bot, false},
        {{"roadguard", "--autoplay", "--headless"}, true, Bot, true},
        {{"roadguard", "--autoplay", "bot"}, true, Bot, false},
        {{"roadguard", "--autoplay", "human", "--headless"}, true, Human, true},
        {{"roadguard", "--headless", "--autoplay=human"}, true, Human, true},
    };
    for (const Case& c : cases) {
        App::Options o;
        EXPECT_FALSE(App::ParseCommandLine(static_cast<int>(c.args.size()), c.args.data(), o))
            << c.args.size();
        EXPECT_EQ(o.autoplay, c.autoplay) << c.args.back();
        EXPECT_EQ(o.autoplayer, c.kind) << c.args.back();
        EXPECT_EQ(o.headless, c.headless) << c.args.back();
    }
    App::Options o;
    const char* robot[] = {"roadguard", "--autoplay", "robot"};
    EXPECT_EQ(App::ParseCommandLine(3, robot, o), App::kExitUsage);
}

}  // namespace
