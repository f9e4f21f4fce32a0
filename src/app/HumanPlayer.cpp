#include "app/HumanPlayer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "app/GuardTactics.h"

namespace App {

namespace {

using Platform::Vector2;
using Platform::Vector3;

// The effective width of Fitts' law: about 96 % of end points fall within
// 4.133 standard deviations of their spread.
constexpr double kEffectiveWidthPerSpread = 4.133;
// A minimum-jerk stroke's top speed is this many times its mean speed.
constexpr double kPeakPerMeanSpeed = 1.875;
// After a tap, a person waits this long to see what it did before tapping again.
constexpr double kTapSettle = 1.0;
// The steps in which a person's foresight runs ahead, seconds.
constexpr double kForesightStep = 1.0 / 60.0;
// A mob this far from where the last threat was expected to be is another one.
constexpr float kSameThreat = 1.5f;
// A press comes down where the last lift was unless that is this close to the
// screen's edge (a fraction of its width), in which case it comes down at home.
constexpr float kEdgeMargin = 0.12f;

Vector3 Flat(Vector3 v) {
    return {v.x, 0, v.z};
}

float Distance(Vector2 a, Vector2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Where the figures will be `lead` seconds on, if they keep moving as seen.
Sight Extrapolate(Sight sight, double lead) {
    const float t = static_cast<float>(lead);
    auto ahead = [t](SeenFigure& f) { f.position = f.position + Flat(f.velocity) * t; };
    ahead(sight.boy);
    ahead(sight.girl);
    for (SeenFigure& m : sight.mobs)
        ahead(m);
    return sight;
}

// How many mobs a person weighs when choosing which to meet.
int CountCandidates(const Sight& sight) {
    int n = 0;
    for (const SeenFigure& m : sight.mobs)
        n += m.active && !m.stumbling && m.position.y > -0.4f ? 1 : 0;
    return std::max(1, n);
}

// A point along a minimum-jerk stroke at `u` of its time (0..1).
float MinimumJerk(double u) {
    u = std::clamp(u, 0.0, 1.0);
    return static_cast<float>(u * u * u * (10 - 15 * u + 6 * u * u));
}

}  // namespace

HumanPlayer::HumanPlayer(std::unique_ptr<ScreenView> view, Platform::PointerInput& pointer,
                         std::uint64_t seed, HumanTraits traits)
    : view_(std::move(view)), finger_(pointer), draws_(seed), traits_(traits) {
    assert(view_ && "a player needs a view of the screen");
}

double HumanPlayer::GetTopSpeed(int screenWidth) const {
    return traits_.topSpeedMmPerSecond * screenWidth / traits_.screenWidthMm;
}

double HumanPlayer::DrawReaction() {
    return std::clamp(draws_.LogNormal(traits_.reactionMedian, traits_.reactionLogSpread),
                      traits_.reactionShortest, traits_.reactionLongest);
}

double HumanPlayer::FindLandingSpread(double distance) const {
    const double own = traits_.fingerSpreadMm * pixelsPerMm_;
    const double quick =
        distance / (kEffectiveWidthPerSpread * (std::exp2(traits_.quickMoveBits) - 1));
    return std::hypot(own, quick);
}

double HumanPlayer::FindMovementTime(double distance) const {
    const double width = kEffectiveWidthPerSpread * FindLandingSpread(distance);
    const double fitts =
        traits_.fittsIntercept + traits_.fittsSecondsPerBit * std::log2(distance / width + 1);
    const double topSpeed = traits_.topSpeedMmPerSecond * pixelsPerMm_;
    return std::max(fitts, kPeakPerMeanSpeed * distance / topSpeed);
}

Vector2 HumanPlayer::Aim(Vector2 target) {
    const double spread = FindLandingSpread(Distance(finger_.GetPosition(), target));
    return {target.x + static_cast<float>(draws_.Normal(0, spread)),
            target.y + static_cast<float>(draws_.Normal(0, spread))};
}

void HumanPlayer::Plan(Act act, double at, Vector2 point, bool startsPlay) {
    intents_.push_back({act, at, point, startsPlay});
}

bool HumanPlayer::IsPlanned(Act act) const {
    return std::any_of(intents_.begin(), intents_.end(),
                       [act](const Intent& i) { return i.act == act; });
}

bool HumanPlayer::IsNewThreat(const Sight& sight, const SeenFigure* threat) {
    const std::optional<Vector3> last = std::exchange(
        lastThreat_, threat ? std::optional<Vector3>(Flat(threat->position)) : std::nullopt);
    const double since = sight.time - std::exchange(lastThreatAt_, sight.time);
    if (!threat)
        return false;
    if (!last)
        return true;
    const Vector3 expected = *last + Flat(threat->velocity) * static_cast<float>(since);
    return Vector3::Distance(expected, Flat(threat->position)) > kSameThreat;
}

void HumanPlayer::Decide(const Sight& sight) {
    const double now = sight.time;
    double reaction = DrawReaction();
    if (draws_.Chance(traits_.hesitationChance))
        reaction += draws_.Uniform(traits_.hesitationShortest, traits_.hesitationLongest);

    if (sight.button) {
        stroke_.reset();
        if (finger_.IsDown() || tapLiftAt_ >= 0) {
            if (!IsPlanned(Act::Rest) && tapLiftAt_ < 0)
                Plan(Act::Rest, now + reaction);
            return;
        }
        if (IsPlanned(Act::Tap) || now - tappedAt_ < kTapSettle)
            return;
        intents_.clear();
        const Vector2 at = Aim(sight.button->centre);
        Plan(Act::Tap, now + reaction + FindMovementTime(Distance(finger_.GetPosition(), at)), at,
             sight.button->startsPlay);
        return;
    }
    const bool playing = sight.figuresInView && sight.camera && tappedPlayAt_ >= 0 &&
                         now - tappedPlayAt_ >= kIntroSeconds;
    if (!playing) {
        if (finger_.IsDown() && !IsPlanned(Act::Rest) && tapLiftAt_ < 0)
            Plan(Act::Rest, now + reaction);
        return;
    }
    DecideInPlay(sight, reaction);
}

void HumanPlayer::DecideInPlay(const Sight& sight, double reaction) {
    const double now = sight.time;
    const SeenFigure* threat = ChooseThreat(sight);
    if (IsNewThreat(sight, threat))
        reaction += traits_.choiceSecondsPerBit * std::log2(CountCandidates(sight) + 1.0);
    if (IsPlanned(Act::Press) || IsPlanned(Act::Push) || IsPlanned(Act::Rest))
        return;  // a lift or a press is on its way: nothing to steer with until it lands
    if (!finger_.IsDown()) {
        const Vector2 home = Aim(FindHome(sight));
        Plan(Act::Press, now + reaction + FindMovementTime(Distance(finger_.GetPosition(), home)),
             home);
        return;
    }
    // A push is timed to when a mob will be within reach, judged from how the
    // figures are seen to move: no sooner than a reaction time from now, and no
    // later than the look after next would see it anyway.
    if (const std::optional<double> in = FindPushTime(sight, reaction)) {
        const double spread = draws_.Normal(0, traits_.releaseTimingSpread);
        Plan(Act::Push, now + std::max(reaction, *in + spread));
        return;
    }
    const Sight then = Extrapolate(sight, reaction);
    const bool early = std::any_of(then.mobs.begin(), then.mobs.end(), [&](const SeenFigure& m) {
        return IsWithinReach(then, m, traits_.earlyReleaseReach);
    });
    if (early && draws_.Chance(traits_.earlyReleaseChance)) {
        Plan(Act::Push, now + reaction);
        return;
    }
    // The boy is steered to where the mob to meet will be once the stroke is done.
    const Sight ahead = Extrapolate(sight, reaction + traits_.fittsIntercept);
    // The disc on the ground shows where the boy is steered to; without it, his run does.
    const Vector3 steering =
        sight.steeringMarker ? Flat(*sight.steeringMarker) : EstimateSteeringPoint(sight);
    const Vector3 drag = ChooseSpot(ahead) - steering;
    if (drag.Magnitude() < traits_.deadBand)
        return;
    if (const auto target = FindFingerTarget(sight, finger_.GetPosition(), drag))
        Plan(Act::Drag, now + reaction, *target);
    else
        Plan(Act::Push, now + reaction);  // out of room: up, and down again nearer home
}

std::optional<double> HumanPlayer::FindPushTime(const Sight& sight, double reaction) const {
    const double last = reaction + traits_.lookIntervalLongest;
    for (double t = reaction; t <= last; t += kForesightStep) {
        if (ShouldPush(Extrapolate(sight, t), PushAim::AwayFromHer))
            return t;
    }
    return std::nullopt;
}

void HumanPlayer::AdvanceStroke(double now) {
    if (!stroke_ || !finger_.IsDown())
        return;
    const double u = stroke_->duration > 0 ? (now - stroke_->start) / stroke_->duration : 1.0;
    const float s = MinimumJerk(u);
    finger_.MoveTo({stroke_->from.x + (stroke_->to.x - stroke_->from.x) * s,
                    stroke_->from.y + (stroke_->to.y - stroke_->from.y) * s});
    if (u >= 1)
        stroke_.reset();
}

void HumanPlayer::CarryOut(const Intent& intent, const Sight& sight) {
    const double now = sight.time;
    switch (intent.act) {
        case Act::Tap:
            if (finger_.IsDown())
                return;
            finger_.Press(intent.point, now);
            tapLiftAt_ = now + draws_.Uniform(traits_.tapShortest, traits_.tapLongest);
            tappedAt_ = now;
            if (intent.startsPlay)
                tappedPlayAt_ = now;
            return;
        case Act::Press:
            if (!finger_.IsDown())
                finger_.Press(intent.point, now);
            return;
        case Act::Drag:
            if (finger_.IsDown()) {
                const Vector2 to = Aim(intent.point);
                const Vector2 from = finger_.GetPosition();
                stroke_ = Stroke{from, to, now, FindMovementTime(Distance(from, to))};
            }
            return;
        case Act::Rest:
        case Act::Push: {
            if (!finger_.IsDown())
                return;
            stroke_.reset();
            finger_.Lift(now);
            // Strokes planned for this press are meant for where its finger was.
            std::erase_if(intents_, [](const Intent& i) { return i.act == Act::Drag; });
            if (intent.act == Act::Rest)
                return;
            // Down again where it came up, or at home when that is near the edge.
            const Vector2 lifted = finger_.GetPosition();
            const float w = sight.camera ? static_cast<float>(sight.camera->GetWidth()) : 540.0f;
            const bool roomy = lifted.x > kEdgeMargin * w && lifted.x < (1 - kEdgeMargin) * w;
            const Vector2 at = Aim(roomy ? lifted : FindHome(sight));
            const double wait =
                std::max(draws_.Uniform(traits_.repressShortest, traits_.repressLongest),
                         FindMovementTime(Distance(lifted, at)));
            Plan(Act::Press, now + wait, at);
            return;
        }
    }
}

void HumanPlayer::CarryOut(const Sight& sight) {
    const double now = sight.time;
    if (tapLiftAt_ >= 0 && now >= tapLiftAt_) {
        finger_.Lift(now);
        tapLiftAt_ = -1;
    }
    // A lift must come a moment after the press it ends, as a person's does.
    for (Intent& i : intents_) {
        if ((i.act == Act::Push || i.act == Act::Rest) && finger_.IsDown())
            i.at = std::max(i.at, finger_.GetPressedAt() + traits_.shortestHold);
    }
    if (tapLiftAt_ >= 0)
        return;  // a tap under way holds the finger
    std::vector<Intent> due;
    std::erase_if(intents_, [&](const Intent& i) {
        if (i.at > now)
            return false;
        due.push_back(i);
        return true;
    });
    std::stable_sort(due.begin(), due.end(),
                     [](const Intent& a, const Intent& b) { return a.at < b.at; });
    for (const Intent& i : due)
        CarryOut(i, sight);
}

void HumanPlayer::BeforeFrame() {
    const Sight sight = view_->Look();
    if (sight.camera) {
        pixelsPerMm_ = sight.camera->GetWidth() / traits_.screenWidthMm;
        if (!rested_) {
            finger_.Hover(FindHome(sight));  // the hand starts over the screen's lower middle
            rested_ = true;
        }
    }
    if (sight.time >= nextLookAt_) {
        Decide(sight);
        nextLookAt_ =
            sight.time + draws_.Uniform(traits_.lookIntervalShortest, traits_.lookIntervalLongest);
    }
    CarryOut(sight);
    AdvanceStroke(sight.time);
}

}  // namespace App
