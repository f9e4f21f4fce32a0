#pragma once
// PlayerCollisionHandler: what the boy runs into. A diamond ("Diamond") grows
// his arms and a bad diamond ("BadDiamonds") shrinks them, each removed from
// the scene; a brick ("Platform Part") joins his stack; a platform
// ("Platform", with a PlatformHandler) is built while he stays inside it: a
// road piece is taken every 0.2 s and the top brick flies to it.
//
// The timer only grows while he is inside a platform and only goes back to 0
// after a piece was taken: the excess over 0.2 s is dropped, and the time left
// over when he walked out carries into the next platform, whose first piece
// may then come at once.

#include "platform/scene/Component.h"
#include "services/FeedbackMoment.h"

namespace Platform {
class Collider;
template <class T>
class TypeBuilder;
}  // namespace Platform

namespace Game::Scripts::Game::Platform {
class PlatformHandler;
}

namespace Game::Scripts::Game::Player {

class PlayerStackingHandler;

class PlayerCollisionHandler : public ::Platform::Component {
public:
    static constexpr float dropInterval = 0.2f;  // seconds between two placements

    static void Reflect(::Platform::TypeBuilder<PlayerCollisionHandler>& t);

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(::Platform::Collider& other) override;
    void OnTriggerExit(::Platform::Collider& other) override;

private:
    // The pickup's feedback: a burst at the boy and a ring of his new reach.
    void PlayPickup(::FeedbackMoment moment);
    ::Platform::Ref<PlayerStackingHandler> _stackingHandler;
    float timer = 0;
    bool canDrop = false;
    ::Platform::Ref<::Game::Scripts::Game::Platform::PlatformHandler> activePlatform;
};

}  // namespace Game::Scripts::Game::Player
