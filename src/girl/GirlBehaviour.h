#pragma once
// GirlBehaviour: the girl whom the boy escorts. From the end of the intro she
// walks: her spline follower plays along her path and every frame her body
// walks at `target` at Configs::Player::GirlSpeed (3.5 units/s), turning
// smoothly about the vertical. A mob that touches her while the level is on
// catches her: she cries, the mob carries her off (her body kinematic, parented
// under the mob, her collider off) and the level is failed once. At the end of
// her path (the follower's end-of-path event calls OnFinish) the finish runs:
//
//   t = 0     the mobs stand down, the camera swings to the finish view (1 s),
//             the boy walks to his finish spot, she walks on to `endPoint`
//   t = 1     the level's celebration particles play
//   arrival   within 1 unit of endPoint: final confetti, her pose, twice her
//             size and a heading of 180 degrees over 0.5 s; then the level is
//             completed, unless it has already ended (a boss's flight may
//             complete it first: a level ends once)
//
// Her per-frame work is the callback list onMove: empty while waiting, caught
// or posing; Move while walking; Move then HandleLevelEnd in the finish walk.

#include <string>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/scene/Callback.h"
#include "core/Singleton.h"

namespace Platform {
class Animator;
class GameObject;
class Rigidbody;
class SplineFollower;
class Transform;
template <class T>
class TypeBuilder;
}  // namespace Platform

class GirlBehaviour : public Singleton<GirlBehaviour> {
public:
    // The values are part of the data (snapshots show them as numbers).
    enum class AnimStates : int {
        Idle = 0,
        Walk = 1,
        Cry = 2,
        Fall = 3,
        FinishWalk = 4,
        FinishPose = 5
    };
    using OnMove = Platform::CallbackList;

    // The finish: how close to endPoint counts as arrived, the camera's move and
    // the pose's tweens (seconds), the particles' delay, the rotate speed of her turn.
    static constexpr float ArrivalDistance = 1.0f;
    static constexpr float CameraMoveDuration = 1.0f;
    static constexpr float PoseDuration = 0.5f;
    static constexpr float ParticlesDelay = 1.0f;
    static constexpr float TurnSpeed = 6.0f;

    static void Reflect(Platform::TypeBuilder<GirlBehaviour>& t);

    void Update() override;
    void OnCollisionEnter(const Platform::Collision& collision) override;

    // The end of the intro: she starts walking along her path.
    void OnGameStarted();
    // The level is lost: she stops and cries, and the loss goes to the boy.
    void OnLose();
    // The end of her path: the finish begins.
    void OnFinish();
    void PlayIdleAnimation() { SetAnimState(AnimStates::Idle); }
    void PlayWalkAnimation() { SetAnimState(AnimStates::Walk); }
    void PlayCryAnimation() { SetAnimState(AnimStates::Cry); }

    [[nodiscard]] AnimStates GetAnimState() const { return _animState; }
    [[nodiscard]] float GetSpeed() const;
    // The per-frame list by operation name, in order ("Move", "HandleLevelEnd").
    [[nodiscard]] std::vector<std::string> DescribeOnMove() const;

private:
    void SetAnimState(AnimStates state);
    void Move();
    void HandleLevelEnd();
    void StopSpline();
    void HideBoyTarget();

    [[nodiscard]] Platform::Callback Op(void (GirlBehaviour::*method)()) {
        return Platform::Callback::Bind(*this, method);
    }

    AnimStates _animState = AnimStates::Idle;
    Platform::Ref<Platform::Rigidbody> rb;
    Platform::Ref<Platform::Transform> target;
    Platform::Ref<Platform::Transform> endPoint;
    Platform::Ref<Platform::GameObject> boyTarget;
    Platform::Ref<Platform::SplineFollower> spline;
    Platform::Ref<Platform::Animator> anim;
    OnMove onMove;
    Platform::Vector3 dif;
};
