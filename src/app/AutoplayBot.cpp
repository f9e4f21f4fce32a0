#include "app/AutoplayBot.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "platform/animation/Animator.h"
#include "platform/input/PointerInput.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/visual/Camera.h"

namespace App {

namespace {

using Platform::Vector2;
using Platform::Vector3;

// What a player learns by playing: the intro after PLAY lasts about 2.5 s; the
// boy runs towards where the finger puts his steering point at twice its
// distance per second; his push reaches about 2 units ahead and 1.8 to each
// side; the road is 14 wide.
constexpr double kIntro = 2.8;
constexpr float kSteerGain = 2.0f;
constexpr float kReachAhead = 2.2f;
constexpr float kReachBehind = -0.3f;
constexpr float kReachSide = 1.9f;
constexpr float kRoadHalfWidth = 6.3f;
// How the bot plays: how far past a mob it aims to drive it away, how far to
// the girl's side it gets before it does, how soon it presses again after a
// push, and how far a finger may move in one frame (world units).
constexpr float kDrive = 0.8f;
constexpr float kApproach = 1.6f;
constexpr double kHoldBeforePush = 0.12;
constexpr double kPushInterval = 0.3;
constexpr float kMaxDragPerFrame = 1.2f;
// A mob further than this from the girl and not yet moving is left alone.
constexpr float kDormantConcern = 20.0f;
// Within this distance of the girl a mob is pushed whichever way is away from her.
constexpr float kDanger = 3.5f;
// How much a push leans towards the nearer edge of the road, and how near the centre
// line a mob counts as on it.
constexpr float kEdgeBias = 1.2f;
constexpr float kCentreTie = 0.005f;
// Places kept per figure for its velocity, and a tap's length in frames.
constexpr std::size_t kTrackFrames = 6;
constexpr int kTapFrames = 2;

Vector3 Flat(Vector3 v) {
    return {v.x, 0, v.z};
}

std::string Upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The alpha a UI object is seen with: the product of its panels' alphas.
float SeenAlpha(const Platform::GameObject& o) {
    float alpha = 1;
    for (const Platform::Transform* t = &o.GetTransform(); t; t = t->GetParent()) {
        if (const auto* group = t->GetGameObject().GetComponent<Platform::CanvasGroup>())
            alpha *= group->GetAlpha();
    }
    return alpha;
}

Vector2 Home() {
    return {static_cast<float>(Platform::Screen::Width()) * 0.5f,
            static_cast<float>(Platform::Screen::Height()) * 0.68f};
}

bool OnScreen(Vector3 screen) {
    const float w = static_cast<float>(Platform::Screen::Width());
    const float h = static_cast<float>(Platform::Screen::Height());
    // Keep clear of the edges and of the score at the top.
    return screen.z > 0 && screen.x > 0.04f * w && screen.x < 0.96f * w && screen.y > 0.2f * h &&
           screen.y < 0.97f * h;
}

}  // namespace

AutoplayBot::AutoplayBot(Platform::Runtime& runtime, Platform::PointerInput& pointer)
    : runtime_(runtime), pointer_(pointer) {}

void AutoplayBot::Press(Vector2 at) {
    pointer_.PointerDown(at.x, at.y);
    down_ = true;
    finger_ = at;
    pressedAt_ = now_;
}

void AutoplayBot::MoveTo(Vector2 at) {
    pointer_.PointerMove(at.x, at.y);
    finger_ = at;
}

void AutoplayBot::Lift() {
    pointer_.PointerUp(finger_.x, finger_.y);
    down_ = false;
}

Platform::Button* AutoplayBot::FindResultButton() const {
    static const std::array<const char*, 3> kLabels{"PLAY", "NEXT", "RETRY"};
    for (const auto& o : runtime_.GetActiveScene().GetObjects()) {
        auto* button = o->GetComponent<Platform::Button>();
        if (!button || !button->IsClickable() || SeenAlpha(*o) < 0.99f)
            continue;
        const auto* label = o->GetComponentInChildren<Platform::Text>();
        if (!label)
            continue;
        const std::string text = Upper(label->GetText());
        if (std::any_of(kLabels.begin(), kLabels.end(),
                        [&text](const char* l) { return text.find(l) != std::string::npos; }))
            return button;
    }
    return nullptr;
}

AutoplayBot::Figure AutoplayBot::Observe(Track& track, const Platform::GameObject& object,
                                         double now) {
    const Platform::Transform& t = object.GetTransform();
    track.seen = true;
    track.places.emplace_back(now, t.GetPosition());
    while (track.places.size() > kTrackFrames)
        track.places.pop_front();
    Figure f;
    f.position = t.GetPosition();
    f.forward = Flat(t.GetForward()).Normalized();
    const auto& [t0, p0] = track.places.front();
    if (now > t0)
        f.velocity = (f.position - p0) / static_cast<float>(now - t0);
    if (Flat(f.velocity).Magnitude() > 0.5f)
        track.moved = true;
    f.active = track.moved;
    if (const auto* animator = object.GetComponent<Platform::Animator>())
        f.stumbling = animator->GetCurrentStateName() == "Stumble";
    return f;
}

std::optional<AutoplayBot::Sight> AutoplayBot::Look() {
    for (Track& t : tracks_)
        t.seen = false;
    auto track = [this](const Platform::GameObject& o) -> Track& {
        for (Track& t : tracks_) {
            if (t.object == &o)
                return t;
        }
        tracks_.push_back({&o, {}, false, false});
        return tracks_.back();
    };
    Sight sight;
    bool boy = false, girl = false;
    for (const auto& o : runtime_.GetActiveScene().GetObjects()) {
        if (!o->IsActiveInHierarchy() || o->IsBeingDestroyed())
            continue;
        if (o->CompareTag("Player") && !boy) {
            sight.boy = Observe(track(*o), *o, now_);
            boy = true;
        } else if (o->CompareTag("Girl") && !girl) {
            sight.girl = Observe(track(*o), *o, now_);
            girl = true;
        } else if (o->CompareTag("Mob")) {
            sight.mobs.push_back(Observe(track(*o), *o, now_));
        }
    }
    // Figures gone from view (a new scene, a removed mob) are forgotten.
    std::erase_if(tracks_, [](const Track& t) { return !t.seen; });
    if (!boy || !girl)
        return std::nullopt;
    return sight;
}

const AutoplayBot::Figure* AutoplayBot::ChooseThreat(const Sight& sight) const {
    // The mob that threatens her most: the nearest one on the road that is up
    // and coming, or one ahead that her approach will soon wake.
    const Vector3 girl = Flat(sight.girl.position);
    const Figure* threat = nullptr;
    float best = 1e9f;
    for (const Figure& m : sight.mobs) {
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

Vector3 AutoplayBot::PushDirection(const Sight& sight, const Figure& mob) {
    // Away from the girl and towards the nearer edge of the road, so that the
    // push throws it off the road rather than back at her.
    Vector3 away = Flat(mob.position - sight.girl.position);
    away = away.SqrMagnitude() > 1e-4f ? away.Normalized() : Vector3{0, 0, 1};
    // A mob on the centre line goes right: rounding of a few millimetres either way (a
    // body at rest settling, or sleeping) must not choose the side.
    const float edge = mob.position.x >= -kCentreTie ? 1.0f : -1.0f;
    return (away + Vector3{edge * kEdgeBias, 0, 0}).Normalized();
}

Vector3 AutoplayBot::ChooseSpot(const Sight& sight) const {
    const Vector3 girl = Flat(sight.girl.position);
    const Vector3 boy = Flat(sight.boy.position);
    Vector3 spot = girl + Vector3{0, 0, 4};
    if (const Figure* threat = ChooseThreat(sight)) {
        const Vector3 mob = Flat(threat->position);
        const Vector3 push = PushDirection(sight, *threat);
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

bool AutoplayBot::ShouldPush(const Sight& sight) const {
    const Vector3 boy = Flat(sight.boy.position);
    const Vector3 forward = sight.boy.forward;
    const Vector3 right{forward.z, 0, -forward.x};
    const Vector3 girl = Flat(sight.girl.position);
    for (const Figure& m : sight.mobs) {
        if (m.stumbling || m.position.y < -0.4f)
            continue;
        const Vector3 local = Flat(m.position) - boy;
        const float ahead = Vector3::Dot(local, forward);
        const float side = Vector3::Dot(local, right);
        if (ahead < kReachBehind || ahead > kReachAhead || std::abs(side) > kReachSide)
            continue;
        // A push the way it should go; or, with the mob close to her, any push away from her.
        const bool aimed = Vector3::Dot(forward, PushDirection(sight, m)) > 0.7f;
        const bool close = Vector3::Distance(Flat(m.position), girl) < kDanger &&
                           Vector3::Dot(forward, Flat(m.position) - girl) > 0;
        if (aimed || close)
            return true;
    }
    return false;
}

std::optional<Vector3> AutoplayBot::Ground(const Platform::Camera& camera, Vector2 screen,
                                           float y) const {
    const Platform::Ray ray = camera.ScreenPointToRay(screen);
    if (std::abs(ray.direction.y) < 1e-4f)
        return std::nullopt;
    const float e = (y - ray.origin.y) / ray.direction.y;
    if (e <= 0)
        return std::nullopt;
    return ray.origin + ray.direction * e;
}

void AutoplayBot::Play(const Sight& sight, Platform::Camera& camera) {
    if (!down_) {
        Press(Home());
        return;
    }
    if (ShouldPush(sight) && now_ - pressedAt_ >= kHoldBeforePush &&
        now_ - lastPushAt_ >= kPushInterval) {
        Lift();  // the lift is the push; the finger comes down again next frame
        lastPushAt_ = now_;
        return;
    }
    // Where the steering point is now, as the boy's run shows it, and where it should go.
    const Vector3 steering = Flat(sight.boy.position + sight.boy.velocity / kSteerGain);
    Vector3 drag = ChooseSpot(sight) - steering;
    if (drag.Magnitude() > kMaxDragPerFrame)
        drag = drag.Normalized() * kMaxDragPerFrame;
    const auto from = Ground(camera, finger_, sight.boy.position.y);
    if (!from) {
        Lift();
        return;
    }
    const Vector3 to = camera.WorldToScreenPoint(*from + drag);
    if (!OnScreen(to)) {
        Lift();  // the finger ran out of room: take it up and put it down again
        return;
    }
    MoveTo({to.x, to.y});
}

void AutoplayBot::BeforeFrame() {
    now_ = runtime_.GetClock().time;
    if (tapFramesLeft_ > 0) {
        if (--tapFramesLeft_ == 0)
            Lift();
        return;
    }
    if (Platform::Button* button = FindResultButton()) {
        if (down_) {
            Lift();
            return;
        }
        auto* rect = button->GetComponent<Platform::RectTransform>();
        if (!rect)
            return;
        const auto* label = button->GetComponentInChildren<Platform::Text>();
        if (label && Upper(label->GetText()).find("PLAY") != std::string::npos)
            tappedPlayAt_ = now_;
        Press(rect->GetScreenRect().Center());
        tapFramesLeft_ = kTapFrames;
        return;
    }
    const std::optional<Sight> sight = Look();
    Platform::Camera* camera = Platform::Camera::Main();
    const bool playing = sight && camera && tappedPlayAt_ >= 0 && now_ - tappedPlayAt_ >= kIntro;
    if (!playing) {
        if (down_)
            Lift();
        return;
    }
    Play(*sight, *camera);
}

}  // namespace App
