#pragma once
// TutorialHandler: teaches a new player the three things the game asks of the
// finger, by showing each when it is needed:
//
//   drag     a hand sliding side to side, from half a second after PLAY, until
//            the player has dragged a finger's width across the screen in play;
//   hold     "HOLD TO WIND UP" with a pressing hand, when a running mob first
//            comes within reach (of the boy, or of the girl it runs at) and the
//            finger is up, until the player has held the finger down with a
//            mob within reach;
//   release  "RELEASE TO PUSH" with a lifting hand, while the finger is down
//            and a mob is within reach, until the player lifts it then.
//
// A hint the player has done is learnt: it goes at once and is written to the
// save ("hint_drag", "hint_hold", "hint_release"), so it never shows again; a
// fresh save teaches from the start. One hint shows at a time (release before
// hold before drag), none once the level has ended, and none reads or changes
// anything the game simulates: it watches the pointer as the touch handler
// does, and the figures' places. Each hint is a panel group whose object is
// active only while it shows.

#include <array>
#include <string_view>

#include "core/Singleton.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Platform {
class CanvasGroup;
class RectTransform;
template <class T>
class TypeBuilder;
}  // namespace Platform

class TutorialHandler : public Singleton<TutorialHandler> {
public:
    enum class Hint : int { Drag, Hold, Release };
    static constexpr int kHintCount = 3;

    static void Reflect(Platform::TypeBuilder<TutorialHandler>& t);

    // The save's name of a hint ("drag", "hold", "release").
    [[nodiscard]] static std::string_view GetHintName(Hint hint);

    void Start() override;
    void Update() override;

    // PLAY was tapped: the drag hint comes shortly after.
    void OnGameStarted();

    [[nodiscard]] bool IsShowing(Hint hint) const;
    [[nodiscard]] bool HasLearnt(Hint hint) const;

private:
    struct Shown {
        Platform::Ref<Platform::CanvasGroup> group;
        Platform::Ref<Platform::RectTransform> hand;
        Platform::Vector2 handRest;  // the hand's anchored position before it first moved
        bool restKnown = false;
        bool learnt = false;
        bool showing = false;
        float age = 0;  // seconds shown
    };

    [[nodiscard]] Shown& Of(Hint hint) { return _hints[static_cast<std::size_t>(hint)]; }
    [[nodiscard]] const Shown& Of(Hint hint) const {
        return _hints[static_cast<std::size_t>(hint)];
    }
    [[nodiscard]] bool IsMobWithinReach() const;
    void WatchTheFinger(float deltaTime);
    void Learn(Hint hint);
    void Show(Hint hint, bool show);
    void Animate(Hint hint, float deltaTime);

    Platform::Ref<Platform::CanvasGroup> dragHint;
    Platform::Ref<Platform::RectTransform> dragHand;
    Platform::Ref<Platform::CanvasGroup> holdHint;
    Platform::Ref<Platform::RectTransform> holdHand;
    Platform::Ref<Platform::CanvasGroup> releaseHint;
    Platform::Ref<Platform::RectTransform> releaseHand;
    float dragDelay = 0.5f;    // seconds after PLAY before the drag hint
    float dragToLearn = 80;    // pixels of finger travel in play that learn the drag
    float holdToLearn = 0.3f;  // seconds the finger stays down near a mob to learn the hold
    float reach = 10;  // world units from the boy or the girl: a running mob this near is in reach
    float fadeTime = 0.2f;

    std::array<Shown, kHintCount> _hints;
    bool _started = false;
    float _sinceStart = 0;
    float _dragTravel = 0;
    float _heldNearMob = 0;
    bool _fingerWasDown = false;
    Platform::Vector2 _lastFinger;
    float _reachCheckIn = 0;  // seconds until the mobs are looked at again
    bool _mobNear = false;
};
