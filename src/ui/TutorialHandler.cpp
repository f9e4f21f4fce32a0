#include "ui/TutorialHandler.h"

#include <cmath>
#include <optional>
#include <vector>

#include "core/GameManager.h"
#include "core/SaveLoadManager.h"
#include "girl/GirlBehaviour.h"
#include "mobs/Mob.h"
#include "platform/data/Reflect.h"
#include "platform/input/Input.h"
#include "platform/math/Mathf.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Time.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "player/PlayerController.h"

using Game::Scripts::Core::GameManager;
using Platform::Vector2;
using Platform::Vector3;

namespace {

constexpr float kLookEvery = 0.1f;     // seconds between looks at the mobs
constexpr float kReachSlack = 2;       // a mob in reach stays so until this much further
constexpr float kFallenBelow = -0.5f;  // a mob this low has left the road
constexpr float kDragSwing = 90;       // pixels the drag hand slides to each side
constexpr float kDragPeriod = 1.4f;    // seconds per slide there and back
constexpr float kPressPeriod = 0.9f;   // seconds per press of the hold hand
constexpr float kLiftPeriod = 1.0f;    // seconds per lift of the release hand
constexpr float kLiftHeight = 40;      // pixels the release hand lifts

}  // namespace

void TutorialHandler::Reflect(Platform::TypeBuilder<TutorialHandler>& t) {
    t.Field("dragHint", &TutorialHandler::dragHint)
        .Field("dragHand", &TutorialHandler::dragHand)
        .Field("holdHint", &TutorialHandler::holdHint)
        .Field("holdHand", &TutorialHandler::holdHand)
        .Field("releaseHint", &TutorialHandler::releaseHint)
        .Field("releaseHand", &TutorialHandler::releaseHand)
        .Field("dragDelay", &TutorialHandler::dragDelay, Platform::Between(0, 1))
        .Field("dragToLearn", &TutorialHandler::dragToLearn, Platform::AtLeast(0))
        .Field("holdToLearn", &TutorialHandler::holdToLearn, Platform::AtLeast(0))
        .Field("reach", &TutorialHandler::reach, Platform::AtLeast(0))
        .Field("fadeTime", &TutorialHandler::fadeTime, Platform::AtLeast(0));
}

std::string_view TutorialHandler::GetHintName(Hint hint) {
    switch (hint) {
        case Hint::Drag:
            return "drag";
        case Hint::Hold:
            return "hold";
        case Hint::Release:
            return "release";
    }
    return "?";
}

void TutorialHandler::Start() {
    Of(Hint::Drag).group = dragHint;
    Of(Hint::Drag).hand = dragHand;
    Of(Hint::Hold).group = holdHint;
    Of(Hint::Hold).hand = holdHand;
    Of(Hint::Release).group = releaseHint;
    Of(Hint::Release).hand = releaseHand;
    for (int i = 0; i < kHintCount; ++i) {
        const auto hint = static_cast<Hint>(i);
        Shown& shown = Of(hint);
        shown.learnt = SaveLoadManager::HasLearntHint(GetHintName(hint));
        if (Platform::CanvasGroup* group = shown.group.Get()) {
            group->SetAlpha(0);
            group->GetGameObject().SetActive(false);
        }
    }
}

void TutorialHandler::OnGameStarted() {
    _started = true;
    _sinceStart = 0;
}

bool TutorialHandler::IsShowing(Hint hint) const {
    return Of(hint).showing;
}

bool TutorialHandler::HasLearnt(Hint hint) const {
    return Of(hint).learnt;
}

void TutorialHandler::Update() {
    if (!_started)
        return;
    const float dt = Platform::Time::DeltaTime();
    _sinceStart += dt;
    // The level has ended (won or lost): nothing more to teach in it.
    if (!GameManager::CanStart) {
        for (int i = 0; i < kHintCount; ++i)
            Show(static_cast<Hint>(i), false);
        _started = false;
        return;
    }
    const bool playing = GameManager::IsRunning;
    const bool reachMatters = !Of(Hint::Hold).learnt || !Of(Hint::Release).learnt;
    _reachCheckIn -= dt;
    if (playing && reachMatters && _reachCheckIn <= 0) {
        _mobNear = IsMobWithinReach();
        _reachCheckIn = kLookEvery;
    }
    if (playing)
        WatchTheFinger(dt);

    const bool down = Platform::Input::GetMouseButton(0);
    std::optional<Hint> wanted;
    if (playing && _mobNear && down && !Of(Hint::Release).learnt)
        wanted = Hint::Release;
    else if (playing && _mobNear && !down && !Of(Hint::Hold).learnt)
        wanted = Hint::Hold;
    else if (_sinceStart >= dragDelay && !Of(Hint::Drag).learnt)
        wanted = Hint::Drag;
    for (int i = 0; i < kHintCount; ++i) {
        const auto hint = static_cast<Hint>(i);
        Show(hint, wanted == hint);
        Animate(hint, dt);
    }
}

bool TutorialHandler::IsMobWithinReach() const {
    // Near the boy he can push it; near the girl it is time to (a player who
    // has stayed behind learns it there).
    std::vector<Vector3> guarded;
    if (const auto* boy = Game::Scripts::Core::PlayerController::I.Get())
        guarded.push_back(boy->GetTransform().GetPosition());
    if (const GirlBehaviour* girl = GirlBehaviour::I.Get())
        guarded.push_back(girl->GetTransform().GetPosition());
    // Once in reach a mob stays so a little further out, so the hint does not flicker.
    const float r = _mobNear ? reach + kReachSlack : reach;
    std::vector<Mob*> mobs;
    Platform::Runtime::Current().FindObjectsOfType(mobs);
    for (const Mob* mob : mobs) {
        const Vector3 p = mob->GetTransform().GetPosition();
        if (!mob->IsActive() || p.y < kFallenBelow)
            continue;
        for (const Vector3& at : guarded) {
            const float dx = p.x - at.x;
            const float dz = p.z - at.z;
            if (dx * dx + dz * dz <= r * r)
                return true;
        }
    }
    return false;
}

void TutorialHandler::WatchTheFinger(float deltaTime) {
    const bool down = Platform::Input::GetMouseButton(0);
    const Vector3 p = Platform::Input::MousePosition();
    const Vector2 finger{p.x, p.y};
    if (down && _fingerWasDown) {
        _dragTravel += (finger - _lastFinger).Magnitude();
        if (_dragTravel >= dragToLearn)
            Learn(Hint::Drag);
    }
    if (down && _mobNear) {
        _heldNearMob += deltaTime;
        if (_heldNearMob >= holdToLearn)
            Learn(Hint::Hold);
    } else if (!down) {
        _heldNearMob = 0;
    }
    // Lifted with a mob in reach: that is the push.
    if (!down && _fingerWasDown && _mobNear)
        Learn(Hint::Release);
    _fingerWasDown = down;
    _lastFinger = finger;
}

void TutorialHandler::Learn(Hint hint) {
    Shown& shown = Of(hint);
    if (shown.learnt)
        return;
    shown.learnt = true;
    SaveLoadManager::SetHintLearnt(GetHintName(hint));
    Show(hint, false);
}

void TutorialHandler::Show(Hint hint, bool show) {
    Shown& shown = Of(hint);
    if (shown.showing == show)
        return;
    shown.showing = show;
    shown.age = 0;
    Platform::CanvasGroup* group = shown.group.Get();
    if (!group)
        return;
    Platform::RectTransform* hand = shown.hand.Get();
    if (!show) {
        // Gone at once: the player has done it, or it no longer applies; the
        // hand back at rest for its next showing.
        if (hand && shown.restKnown) {
            hand->SetAnchoredPosition(shown.handRest);
            hand->GetTransform().SetLocalScale(Vector3::One());
        }
        group->SetAlpha(0);
        group->GetGameObject().SetActive(false);
        return;
    }
    // Read when first needed: a hidden hint's layout is left alone until it shows.
    if (hand && !shown.restKnown) {
        shown.handRest = hand->GetAnchoredPosition();
        shown.restKnown = true;
    }
    group->GetGameObject().SetActive(true);
    group->SetAlpha(0);
    Platform::Tweens::Fade(*group, 1.0f, fadeTime);
}

void TutorialHandler::Animate(Hint hint, float deltaTime) {
    Shown& shown = Of(hint);
    Platform::RectTransform* hand = shown.hand.Get();
    if (!shown.showing || !hand)
        return;
    shown.age += deltaTime;
    const float tau = 2 * Platform::Mathf::Pi;
    switch (hint) {
        case Hint::Drag:
            hand->SetAnchoredPosition(
                shown.handRest + Vector2{kDragSwing * std::sin(tau * shown.age / kDragPeriod), 0});
            break;
        case Hint::Hold: {
            // Pressing down and staying there most of each beat.
            const float press = 0.5f + 0.5f * std::sin(tau * shown.age / kPressPeriod);
            hand->GetTransform().SetLocalScale(Vector3::One() * (1 - 0.15f * press));
            break;
        }
        case Hint::Release: {
            const float lift = std::fmod(shown.age, kLiftPeriod) / kLiftPeriod;
            hand->SetAnchoredPosition(shown.handRest + Vector2{0, -kLiftHeight * lift});
            break;
        }
    }
}
