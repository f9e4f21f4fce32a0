#pragma once
// PlayerController: the one entry point to the boy. Touch input, pickups, the
// mobs and the girl talk to him only through it; it passes steering to the
// movement handler, arm changes to the arm and animation handlers, opens the
// push volume and plays his part of the level's end (the lose reaction, or
// the walk to the finish spot and the win pose).
//
// A push opens the volume tagged "Pusher" for 0.2 s of game time at the arm
// collider's size of that moment. Each push schedules its own close, so a
// second push 0.15 s after the first is cut short by the first one's close.
// Every reference is scene data; the push volume's object must be inactive
// at load, so that only pushes touch the mobs.

#include "core/Singleton.h"
#include "platform/math/Vector3.h"

namespace Platform {
class BoxCollider;
class GameObject;
class Rigidbody;
class Transform;
template <class T>
class TypeBuilder;
}  // namespace Platform

namespace Game::Scripts::Game::Player::Handlers {
class PlayerAnimationHandler;
class PlayerArmHandler;
class PlayerMovementHandler;
}  // namespace Game::Scripts::Game::Player::Handlers

namespace Game::Scripts::Core {

class PlayerController : public Singleton<PlayerController> {
public:
    using PlayerMovementHandler = ::Game::Scripts::Game::Player::Handlers::PlayerMovementHandler;
    using PlayerAnimationHandler = ::Game::Scripts::Game::Player::Handlers::PlayerAnimationHandler;
    using PlayerArmHandler = ::Game::Scripts::Game::Player::Handlers::PlayerArmHandler;

    // How long a push keeps its volume open, seconds of game time.
    static constexpr float PushDuration = 0.2f;

    static void Reflect(Platform::TypeBuilder<PlayerController>& t);

    void Start() override;

    void OnGameStarted();
    [[nodiscard]] PlayerAnimationHandler* GetAnimationHandler() const;
    [[nodiscard]] Platform::Transform* GetLastPoint() const;
    [[nodiscard]] Platform::Rigidbody* GetBody() const;
    // Shifts the steering target by a drag delta on the ground plane (world units).
    void OnMoveTarget(Platform::Vector3 positionDifference);
    void OnArmGrowth();
    void OnArmShrink();
    // 0..2, growing with the boy's speed: how hard he shoves a mob he runs into.
    [[nodiscard]] float GetMoveSpeedForForce() const;
    // How wide the arms reach now (the reach volume's width), world units.
    [[nodiscard]] float GetReachWidth() const;
    void OnLose();
    void OnFinish();
    void OnPush();
    void OnTouchBegin();
    void OnTouchEnd();

    // Where the mobs run to once they have won.
    Platform::Ref<Platform::Transform> escapePoint;
    // Whether the diamonds are in play; read by the arm and animation handlers' start hooks.
    bool isCollectMechanicActive = true;

private:
    Platform::Ref<PlayerMovementHandler> playerMovementHandler;
    Platform::Ref<PlayerAnimationHandler> playerAnimationHandler;
    Platform::Ref<PlayerArmHandler> playerArmHandler;
    Platform::Ref<Platform::BoxCollider> pusher;
    Platform::Ref<Platform::Rigidbody> playerBody;
    Platform::Ref<Platform::Transform> lastPoint;
    Platform::Ref<Platform::Transform> endPosition;
    Platform::Ref<Platform::GameObject> goodCollectableParent;
    Platform::Ref<Platform::GameObject> badCollectableParent;
};

}  // namespace Game::Scripts::Core
