/*
 * Builds a Sight from the active scene by walking its objects afresh on each look. Look takes the
 * clock's time first, then the button, the camera and the figures, whose motion is measured
 * against that time. The only state carried between looks is tracks_, a short history of places
 * per figure; it gives velocities and remembers whether a figure has ever moved. A figure missing
 * from one look loses its history and starts again when it returns.
 */
#include "app/SceneScreenView.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "platform/animation/Animator.h"
#include "platform/scene/Runtime.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/visual/Camera.h"

namespace App {

namespace {

using Platform::Vector3;

// The boy's template draws his steering point as a disc of this name.
constexpr const char* kSteeringMarker = "Ground Marker";
// Places kept per figure for its velocity.
constexpr std::size_t kTrackFrames = 6;

// Drops the height, so that speeds and facings are measured along the ground.
Vector3 Flat(Vector3 v) {
    return {v.x, 0, v.z};
}

// The cast to unsigned char matters: toupper is undefined for negative values, which bytes of
// non-ASCII text can be where char is signed.
std::string Upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The alpha a UI object is seen with: the product of its panels' alphas.
float SeenAlpha(const Platform::GameObject& o) {
    float alpha = 1;
    // Starts at the object itself and climbs to the root. Two nested groups at 0.5 give 0.25; with
    // no group the result is 1.
    for (const Platform::Transform* t = &o.GetTransform(); t; t = t->GetParent()) {
        if (const auto* group = t->GetGameObject().GetComponent<Platform::CanvasGroup>())
            alpha *= group->GetAlpha();
    }
    return alpha;
}

}  // namespace

SceneScreenView::SceneScreenView(Platform::Runtime& runtime) : runtime_(runtime) {}

std::optional<SeenButton> SceneScreenView::FindResultButton() const {
    // "TAP TO START" covers the screen where the game asks for a tap anywhere.
    static const std::array<const char*, 4> kLabels{"PLAY", "NEXT", "RETRY", "TAP"};
    for (const auto& o : runtime_.GetActiveScene().GetObjects()) {
        const auto* button = o->GetComponent<Platform::Button>();
        // A panel still fading in is passed over until its combined alpha reaches 0.99, so a
        // button is not reported while half visible.
        if (!button || !button->IsClickable() || SeenAlpha(*o) < 0.99f)
            continue;
        const auto* label = o->GetComponentInChildren<Platform::Text>();
        auto* rect = o->GetComponent<Platform::RectTransform>();
        if (!label || !rect)
            continue;
        std::string text = Upper(label->GetText());
        // Matches a label anywhere in the text and in either case, so "Tap to start" is found
        // through TAP. The first match in scene order wins.
        if (std::any_of(kLabels.begin(), kLabels.end(),
                        [&text](const char* l) { return text.find(l) != std::string::npos; })) {
            // Worked out before the return, because the text is moved into the result there and
            // could no longer be searched.
            const bool starts =
                text.find("PLAY") != std::string::npos || text.find("TAP") != std::string::npos;
            return SeenButton{std::move(text), rect->GetScreenRect().Center(), starts};
        }
    }
    return std::nullopt;
}

SeenFigure SceneScreenView::Observe(Track& track, const Platform::GameObject& object,
                                    double now) const {
    const Platform::Transform& t = object.GetTransform();
    track.seen = true;
    // The newest place goes in before old ones are dropped, so the list is never empty when its
    // front is read below. Six places span five frames, about 0.083 s at 60 frames a second.
    track.places.emplace_back(now, t.GetPosition());
    while (track.places.size() > kTrackFrames)
        track.places.pop_front();
    SeenFigure f;
    f.position = t.GetPosition();
    f.forward = Flat(t.GetForward()).Normalized();
    const auto& [t0, p0] = track.places.front();
    // On a figure's first look, or while the clock stands still, no time has passed and the
    // velocity keeps its default instead of dividing by zero. Otherwise 0.4 units in 0.08 s give 5
    // units a second.
    if (now > t0)
        f.velocity = (f.position - p0) / static_cast<float>(now - t0);
    // This latches: once a figure has gone faster than 0.5 units a second along the ground, it
    // counts as active even when it stops, for as long as its track lasts.
    if (Flat(f.velocity).Magnitude() > 0.5f)
        track.moved = true;
    f.active = track.moved;
    if (const auto* animator = object.GetComponent<Platform::Animator>())
        f.stumbling = animator->GetCurrentStateName() == "Stumble";
    return f;
}

void SceneScreenView::LookAtFigures(Sight& sight) {
    // Every mark is cleared first and set again by Observe, so the marks left unset at the end
    // show which figures are gone.
    for (Track& t : tracks_)
        t.seen = false;
    // Finds a figure's track or starts an empty one. The reference holds only until the next new
    // track, since push_back may move the vector's elements; each caller uses it up in a single
    // Observe call.
    auto track = [this](const Platform::GameObject& o) -> Track& {
        for (Track& t : tracks_) {
            if (t.object == &o)
                return t;
        }
        tracks_.push_back({&o, {}, false, false});
        return tracks_.back();
    };
    bool boy = false, girl = false;
    for (const auto& o : runtime_.GetActiveScene().GetObjects()) {
        if (!o->IsActiveInHierarchy() || o->IsBeingDestroyed())
            continue;
        if (o->CompareTag("Player") && !boy) {
            sight.boy = Observe(track(*o), *o, sight.time);
            boy = true;
        } else if (o->CompareTag("Girl") && !girl) {
            sight.girl = Observe(track(*o), *o, sight.time);
            girl = true;
        } else if (o->CompareTag("Mob")) {
            sight.mobs.push_back(Observe(track(*o), *o, sight.time));
        } else if (o->GetName() == kSteeringMarker && !sight.steeringMarker) {
            sight.steeringMarker = o->GetTransform().GetPosition();
        }
    }
    // Figures gone from view (a new scene, a removed mob) are forgotten.
    std::erase_if(tracks_, [](const Track& t) { return !t.seen; });
    // Mobs do not count here: a scene with both boy and girl but no mobs is still in view.
    sight.figuresInView = boy && girl;
}

Sight SceneScreenView::Look() {
    Sight sight;
    // Must be set before LookAtFigures, which stamps each figure's place with it.
    sight.time = runtime_.GetClock().time;
    sight.button = FindResultButton();
    if (const Platform::Camera* camera = Platform::Camera::Main())
        sight.camera = SeenCamera::Of(*camera);
    LookAtFigures(sight);
    return sight;
}

}  // namespace App
