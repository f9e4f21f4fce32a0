#pragma once
// Mob: an enemy on the road. It stands still until activated, then walks
// straight at the girl at Configs::Enemy::MaxSpeed (3 units/s) and faces her.
// The boy's push knocks it into a 2.5 s stumble; a mob whose ground check
// fails drops out and its object is destroyed 2 s later. At the end of a level
// it reacts through EnemyManager: when the mobs have won it runs to the boy's
// escape point at 3 × a random factor in [1, 3]; when they have lost it stops,
// keeps facing its target and plays its lose animation.
//
// The mob's state is the content of its per-frame callback list _onUpdate:
//
//   dormant    Move, LookTarget, HandleGroundControl (not run: not active)
//   walking    Move, LookTarget, HandleGroundControl (after a stumble:
//              LookTarget, HandleGroundControl, Move)
//   stumbling  LookTarget, HandleGroundControl, HandleStumble   layer IdleEnemy
//   falling    empty                                            layer NotGroundedEnemy
//   standing   LookTarget                                       (the mobs lost)
//
// The list runs only while _isActive, so a dormant mob does no work at all,
// not even the ground check. Activation sets the target before the list first
// runs.

#include <string>
#include <vector>

#include "platform/data/ProjectSettings.h"
#include "platform/scene/Callback.h"
#include "platform/scene/Component.h"

namespace Platform {
class Rigidbody;
class Transform;
template <class T>
class TypeBuilder;
}  // namespace Platform

namespace Game::Scripts::Game::Mobs::Handlers {
class MobAnimationHandler;
}

class Mob : public Platform::Component {
public:
    using OnUpdate = Platform::CallbackList;

    // Length of a stumble, seconds.
    static constexpr float FallStateDuration = 2.5f;
    // Radius of the ground check's sphere, units.
    static constexpr float GroundCheckRadius = 0.5f;
    // After the ground is lost, seconds until the object is destroyed.
    static constexpr float RemoveDelay = 2.0f;
    // Force of the boy's push, and the spread of its direction along his right axis.
    static constexpr float PushForce = 300.0f;
    static constexpr float PushRandomness = 0.5f;

    static void Reflect(Platform::TypeBuilder<Mob>& t);

    void Start() override;
    void Update() override;

    // Starts the mob walking at the girl; does nothing once active.
    void Activate();
    // Contact with the boy: activates and shoves the mob along his facing, harder
    // the faster he moves (nothing at all when he stands or walks slowly).
    void OnPlayerCollision();
    // The boy's push volume: activates the mob and knocks it into a stumble.
    void OnPusherCollision();
    // The mobs have won: run to the boy's escape point at a randomly raised speed.
    void OnFinish();
    // The mobs have lost: stop, keep facing the target, play the lose animation.
    void OnLose();

    [[nodiscard]] float GetSpeed() const { return Speed; }
    void SetSpeed(float speed) { Speed = speed; }
    [[nodiscard]] bool IsActive() const { return _isActive; }
    [[nodiscard]] Platform::Transform* GetTarget() const { return _target.Get(); }
    [[nodiscard]] float GetPassedTimeSinceFall() const { return _passedTimeSinceFall; }
    // The per-frame list by operation name, in order ("Move", "LookTarget", ...):
    // what tests and snapshots read the state from.
    [[nodiscard]] std::vector<std::string> DescribeOnUpdate() const;

private:
    void Move();
    void LookTarget();
    void HandleGroundControl();
    // The splash of a mob that lost the ground, when it reaches the water.
    void ScheduleSplash();
    void HandleStumble();
    void GetBackToNormalState();
    [[nodiscard]] Platform::Vector3 GetRandomDir(float randomnessInterval) const;
    void SetLayer(const char* layer);

    [[nodiscard]] Platform::Callback Op(void (Mob::*method)()) {
        return Platform::Callback::Bind(*this, method);
    }

    // What every frame's update reads first, beside the component's own fields.
    OnUpdate _onUpdate;
    bool _isActive = false;
    float Speed = 0;
    Platform::Ref<Game::Scripts::Game::Mobs::Handlers::MobAnimationHandler> mobAnimationHandler;
    Platform::Ref<Platform::Rigidbody> mobBody;
    Platform::Ref<Platform::Transform> _target;
    Platform::Ref<Platform::Transform> groundCheckTransform;
    Platform::LayerMask _groundMask;
    float _passedTimeSinceFall = 0;
};
