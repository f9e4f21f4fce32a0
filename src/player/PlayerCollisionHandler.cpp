/*
 * Turns the boy's trigger contacts into pickups and platform building. Entering a platform stores
 * it and opens the drop gate; Update then counts frame time and, once an interval is full, takes a
 * road piece from that platform and hands it to the brick stack. Bricks and both kinds of diamond
 * are dealt with at once on contact, through the stack and PlayerController. Leaving the stored
 * platform closes the gate but leaves the timer as it stands.
 */
#include "player/PlayerCollisionHandler.h"

#include "platform/data/Reflect.h"
#include "platform/physics/Collider.h"
#include "platform/scene/MissingReference.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Time.h"
#include "player/PlatformHandler.h"
#include "player/PlayerController.h"
#include "player/PlayerStackingHandler.h"
#include "services/FeedbackHub.h"

namespace Game::Scripts::Game::Player {

using ::Game::Scripts::Core::PlayerController;
using ::Game::Scripts::Game::Platform::PlatformHandler;

void PlayerCollisionHandler::Reflect(::Platform::TypeBuilder<PlayerCollisionHandler>& t) {
    t.Field("_stackingHandler", &PlayerCollisionHandler::_stackingHandler)
        .Field("timer", &PlayerCollisionHandler::timer, ::Platform::AtLeast(0))
        .Field("canDrop", &PlayerCollisionHandler::canDrop)
        .Field("activePlatform", &PlayerCollisionHandler::activePlatform);
}

void PlayerCollisionHandler::Awake() {
    _stackingHandler = GetComponent<PlayerStackingHandler>();
}

void PlayerCollisionHandler::Update() {
    if (!canDrop)
        return;
    timer += ::Platform::Time::DeltaTime();
    PlatformHandler* platform = activePlatform.Get();
    // At most one piece is taken per frame, since this is a test and not a loop: a 0.5 s frame
    // still yields one piece.
    if (timer < dropInterval || !platform)
        return;
    ::Platform::Transform* piece = platform->GetNextPiece();
    if (!piece)
        return;  // the platform is built: the timer keeps growing
    if (auto* stack = ::Platform::CheckPresent(_stackingHandler.Get(), "the boy's brick stack"))
        stack->OnPlace(*piece);
    timer = 0;
}

void PlayerCollisionHandler::OnTriggerEnter(::Platform::Collider& other) {
    ::Platform::GameObject& o = other.GetGameObject();
    if (o.CompareTag("Platform")) {
        if (auto* platform = o.GetComponent<PlatformHandler>()) {
            // The latest platform entered wins, even if the boy still touches an earlier one.
            activePlatform = platform;
            canDrop = true;
        }
    }
    if (o.CompareTag("Platform Part")) {
        if (auto* stack = ::Platform::CheckPresent(_stackingHandler.Get(), "the boy's brick stack"))
            stack->OnCollect(o);
    }
    if (o.CompareTag("Diamond")) {
        if (auto* player = PlayerController::Get())
            player->OnArmGrowth();
        // The arms must change first, because PlayPickup reads the reach width when it is called;
        // in the other order the ring would show the old width.
        PlayPickup(::FeedbackMoment::Diamond);
        ::Platform::Destroy(o);
    }
    if (o.CompareTag("BadDiamonds")) {
        if (auto* player = PlayerController::Get())
            player->OnArmShrink();
        PlayPickup(::FeedbackMoment::BadDiamond);
        ::Platform::Destroy(o);
    }
}

void PlayerCollisionHandler::PlayPickup(::FeedbackMoment moment) {
    // A burst at the boy, who has just touched it, and a ring round him as
    // wide as his reach has just become.
    PlayerController* player = PlayerController::Get();
    ::FeedbackHub::Play(moment, GetTransform().GetPosition(),
                        player ? player->GetReachWidth() : 0.0f);
}

void PlayerCollisionHandler::OnTriggerExit(::Platform::Collider& other) {
    ::Platform::GameObject& o = other.GetGameObject();
    if (!o.CompareTag("Platform"))
        return;
    // Only leaving the active platform stops the building. If he enters B while still inside A, B
    // becomes active, and the later exit from A must not close the gate on B.
    if (auto* platform = o.GetComponent<PlatformHandler>();
        platform && platform == activePlatform.Get()) {
        canDrop = false;
        activePlatform = nullptr;
    }
}

}  // namespace Game::Scripts::Game::Player
