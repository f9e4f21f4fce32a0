#include "app/GuardTactics.h"

#include <algorithm>
#include <cmath>

namespace App {

namespace {

using Platform::Vector2;
using Platform::Vector3;

constexpr float kSteerGain = 2.0f;
constexpr float kReachAhead = 2.2f;
constexpr float kReachBehind = -0.3f;
constexpr float kReachSide = 1.9f;
constexpr float kRoadHalfWidth = 6.3f;
// How far past a mob the boy is driven to push it away, and how far to the
// girl's side he gets before he does.
constexpr float kDrive = 0.8f;
constexpr float kApproach = 1.6f;
// A mob further than this from the girl and not yet moving is left alone.
constexpr float kDormantConcern = 20.0f;
// Within this distance of the girl a mob is pushed whichever way is away from her.
constexpr float kDanger = 3.5f;
// A push within 60 degrees of straight away from her sends a mob away from her.
constexpr float kAwayFromHer = 0.5f;
// How much a push leans towards the nearer edge of the road, and how near the centre
// line a mob counts as on it.
constexpr float kEdgeBias = 1.2f;
constexpr float kCentreTie = 0.005f;

Vector3 Flat(Vector3 v) {
    return {v.x, 0, v.z};
}

bool IsOnScreen(const Sight& sight, Vector3 screen) {
    const float w = static_cast<float>(sight.camera->GetWidth());
    const float h = static_cast<float>(sight.camera->GetHeight());
    // Keep clear of the edges and of the score at the top.
    return screen.z > 0 && screen.x > 0.04f * w && screen.x < 0.96f * w && screen.y > 0.2f * h &&
           screen.y < 0.97f * h;
}

}  // namespace

const SeenFigure* ChooseThreat(const Sight& sight) {
    const Vector3 girl = Flat(sight.girl.position);
    const SeenFigure* threat = nullptr;
    float best = 1e9f;
    for (const SeenFigure& m : sight.mobs) {
        if (m.stumbling || m.position.y < -0.4f || std::abs(m.position.x) > 7.5f)
            continue;
        const float d = Vector3::Distance(Flat(m.position), girl);
        if (!m.active && (d > kDormantConcern || m.position.z < girl.z))
            continue;
        const float score = m.active ? d : d + 4;
        if (score < best) {
            best = score;
            threat = &m;
        }
    }
    return threat;
}

Vector3 ChoosePushDirection(const Sight& sight, const SeenFigure& mob) {
    // Towards the nearer edge too, so that the push throws it off the road
    // rather than back at her.
    Vector3 away = Flat(mob.position - sight.girl.position);
    away = away.SqrMagnitude() > 1e-4f ? away.Normalized() : Vector3{0, 0, 1};
    // A mob on the centre line goes right: rounding of a few millimetres either way (a
    // body at rest settling, or sleeping) must not choose the side.
    const float edge = mob.position.x >= -kCentreTie ? 1.0f : -1.0f;
    return (away + Vector3{edge * kEdgeBias, 0, 0}).Normalized();
}

Vector3 ChooseSpot(const Sight& sight) {
    const Vector3 girl = Flat(sight.girl.position);
    const Vector3 boy = Flat(sight.boy.position);
    Vector3 spot = girl + Vector3{0, 0, 4};
    if (const SeenFigure* threat = ChooseThreat(sight)) {
        const Vector3 mob = Flat(threat->position);
        const Vector3 push = ChoosePushDirection(sight, *threat);
        // Behind the mob as the push goes, drive through it; elsewhere, get there first.
        const Vector3 from = mob - push * kApproach;
        const bool placed = Vector3::Dot(boy - mob, push * -1.0f) > 0.5f &&
                            Vector3::Distance(boy, from) < kApproach + 0.6f;
        spot = placed ? mob + push * kDrive : from;
    }
    // The steering point cannot go behind her, nor off the road.
    spot.z = std::max(spot.z, girl.z + 1.2f);
    spot.x = std::clamp(spot.x, -kRoadHalfWidth, kRoadHalfWidth);
    return spot;
}

bool IsWithinReach(const Sight& sight, const SeenFigure& mob, float scale) {
    if (mob.stumbling || mob.position.y < -0.4f)
        return false;
    const Vector3 forward = sight.boy.forward;
    const Vector3 right{forward.z, 0, -forward.x};
    const Vector3 local = Flat(mob.position) - Flat(sight.boy.position);
    const float ahead = Vector3::Dot(local, forward);
    const float side = Vector3::Dot(local, right);
    return ahead >= kReachBehind && ahead <= kReachAhead * scale &&
           std::abs(side) <= kReachSide * scale;
}

bool ShouldPush(const Sight& sight, PushAim aim) {
    const Vector3 forward = sight.boy.forward;
    const Vector3 girl = Flat(sight.girl.position);
    for (const SeenFigure& m : sight.mobs) {
        if (!IsWithinReach(sight, m))
            continue;
        // A push the way it should go; or, with the mob close to her, any push away from her.
        const bool aimed = Vector3::Dot(forward, ChoosePushDirection(sight, m)) > 0.7f;
        const bool close = Vector3::Distance(Flat(m.position), girl) < kDanger &&
                           Vector3::Dot(forward, Flat(m.position) - girl) > 0;
        if (aimed || close)
            return true;
        if (aim == PushAim::AwayFromHer) {
            Vector3 away = Flat(m.position) - girl;
            away = away.SqrMagnitude() > 1e-4f ? away.Normalized() : Vector3{0, 0, 1};
            if (Vector3::Dot(forward, away) > kAwayFromHer)
                return true;
        }
    }
    return false;
}

Vector3 EstimateSteeringPoint(const Sight& sight) {
    return Flat(sight.boy.position + sight.boy.velocity / kSteerGain);
}

std::optional<Vector2> FindFingerTarget(const Sight& sight, Vector2 finger, Vector3 drag) {
    if (!sight.camera)
        return std::nullopt;
    const auto from = sight.camera->ToGround(finger, sight.boy.position.y);
    if (!from)
        return std::nullopt;
    const Vector3 to = sight.camera->ToScreen(*from + drag);
    if (!IsOnScreen(sight, to))
        return std::nullopt;
    return Vector2{to.x, to.y};
}

Vector2 FindHome(const Sight& sight) {
    const float w = sight.camera ? static_cast<float>(sight.camera->GetWidth()) : 540.0f;
    const float h = sight.camera ? static_cast<float>(sight.camera->GetHeight()) : 960.0f;
    return {w * 0.5f, h * 0.68f};
}

}  // namespace App
