/*
 * Walks the girl through the level and plays out its two endings: caught by a mob, or arriving at
 * her end point. What she does each frame is held in the onMove list, which Update invokes: the
 * start adds Move, the finish adds HandleLevelEnd, and a loss or her arrival empties it. Move
 * steers by whatever target names, so the finish redirects her by replacing that reference. The
 * collision handler reports a loss to GameManager, and the end of her final turn reports the win.
 */
#include "girl/GirlBehaviour.h"

#include <array>

#include "core/Configs.h"
#include "core/GameManager.h"
#include "finale/CameraController.h"
#include "finale/ParticleManager.h"
#include "mobs/EnemyManager.h"
#include "platform/animation/Animator.h"
#include "platform/animation/SplineFollower.h"
#include "platform/data/Reflect.h"
#include "platform/scene/MissingReference.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tweens.h"
#include "platform/visual/Camera.h"
#include "player/PlayerController.h"
#include "services/FeedbackHub.h"
#include "toolkit/DelayedAction.h"
#include "toolkit/TransformExtentions.h"
#include "toolkit/VectorExtentions.h"

using Game::Scripts::Core::GameManager;
using Game::Scripts::Core::PlayerController;
using Platform::CheckPresent;
using Platform::Vector3;
using Velmo::Extentions::Transforms::TransformExtentions;
using Velmo::Extentions::Vector::VectorExtentions;

namespace {

// SetAnimState indexes this with the number of an AnimStates value, so the order here must follow
// that enum; at() throws for a value past the end.
constexpr std::array<const char*, 6> kTriggers{"Idle", "Walk",       "Cry",
                                               "Fall", "FinishWalk", "FinishPose"};
constexpr const char* kBody = "the girl's body (rb)";

// The finish view of the main camera: its angles and its place relative to the girl.
constexpr Vector3 kFinishCameraAngles{36, 0, 0};
constexpr float kFinishCameraHeight = 15;
constexpr float kFinishCameraBack = 15;

}  // namespace

void GirlBehaviour::Reflect(Platform::TypeBuilder<GirlBehaviour>& t) {
    t.Field("_animState", &GirlBehaviour::_animState)
        .Field("rb", &GirlBehaviour::rb)
        .Field("target", &GirlBehaviour::target)
        .Field("endPoint", &GirlBehaviour::endPoint)
        .Field("boyTarget", &GirlBehaviour::boyTarget)
        .Field("spline", &GirlBehaviour::spline)
        .Field("anim", &GirlBehaviour::anim)
        .Field("dif", &GirlBehaviour::dif)
        .Operation("OnGameStarted", &GirlBehaviour::OnGameStarted)
        .Operation("OnLose", &GirlBehaviour::OnLose)
        .Operation("OnFinish", &GirlBehaviour::OnFinish)
        .Operation("PlayIdleAnimation", &GirlBehaviour::PlayIdleAnimation)
        .Operation("PlayWalkAnimation", &GirlBehaviour::PlayWalkAnimation)
        .Operation("PlayCryAnimation", &GirlBehaviour::PlayCryAnimation);
}

float GirlBehaviour::GetSpeed() const {
    return Configs::Player::GirlSpeed;
}

// Asking again for the current state does nothing, so its trigger is not set twice. The new state
// is recorded even when the animator is missing.
void GirlBehaviour::SetAnimState(AnimStates state) {
    if (state == _animState)
        return;
    _animState = state;
    if (Platform::Animator* animator = CheckPresent(anim.Get(), "the girl's animator (anim)"))
        animator->SetTrigger(kTriggers.at(static_cast<std::size_t>(state)));
}

// An entry may empty the list from inside this call, as HandleLevelEnd does on her arrival.
void GirlBehaviour::Update() {
    if (!onMove.IsEmpty())
        onMove.Invoke();
}

void GirlBehaviour::OnGameStarted() {
    SetAnimState(AnimStates::Walk);
    onMove.Add(Op(&GirlBehaviour::Move));
    if (Platform::SplineFollower* follower = CheckPresent(spline.Get(), "the girl's spline"))
        follower->Play();
}

void GirlBehaviour::Move() {
    Platform::Rigidbody* body = CheckPresent(rb.Get(), kBody);
    Platform::Transform* walkTo = CheckPresent(target.Get(), "the girl's target");
    if (!body || !walkTo)
        return;
    Platform::Transform& self = body->GetTransform();
    // The aim is put at her own height, so she turns towards the target without tilting up or
    // down.
    const Vector3 aim = VectorExtentions::WithY(walkTo->GetPosition(), self.GetPosition().y);
    TransformExtentions::SlowLookAt(self, aim, TurnSpeed);
    // Unlike the aim, this keeps the height difference. Normalizing makes her speed independent of
    // the distance: a target 3 to the side and 4 ahead gives the direction (0.6, 0, 0.8), times
    // GetSpeed().
    dif = walkTo->GetPosition() - self.GetPosition();
    body->SetVelocity(dif.Normalized() * GetSpeed());
}

void GirlBehaviour::OnCollisionEnter(const Platform::Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("Mob"))
        return;
    // Contacts before the level is made and after it has ended do not count.
    if (!GameManager::CanStart || GameManager::IsLevelEnd)
        return;
    // OnLose stops her and removes Move but does not call OnLevelFailed, which follows below. It
    // runs before the body turns kinematic, so the velocity is cleared first and no later frame
    // sets a new one.
    OnLose();
    if (Platform::Rigidbody* body = CheckPresent(rb.Get(), kBody))
        body->SetIsKinematic(true);
    // The mob, now running to the escape point, carries her off.
    GetTransform().SetParent(&collision.gameObject->GetTransform(), true);
    // She is carried from here on, so her collider must not go on producing contacts with the mobs
    // around her.
    if (auto* collider = GetComponent<Platform::Collider>())
        collider->SetEnabled(false);
    GameManager::OnLevelFailed();
    // After the loss, so its slow motion never touches play; the camera turns
    // to show her caught.
    if (CameraController* camera = CameraController::Get())
        camera->WatchCatch(&GetTransform());
    FeedbackHub::Play(FeedbackMoment::GirlCaught, GetTransform().GetPosition());
}

void GirlBehaviour::OnLose() {
    if (PlayerController* player = PlayerController::Get())
        player->OnLose();
    if (CameraController* camera = CameraController::Get())
        camera->OnLose();
    SetAnimState(AnimStates::Cry);
    HideBoyTarget();
    StopSpline();
    if (Platform::Rigidbody* body = CheckPresent(rb.Get(), kBody))
        body->SetVelocity(Vector3{});
    // Without this, Move would give her a new velocity in the next Update and undo the stop above.
    onMove.Clear();
}

void GirlBehaviour::OnFinish() {
    if (EnemyManager* enemies = EnemyManager::Get())
        enemies->MobLose();
    CameraController* camera = CameraController::Get();
    if (camera) {
        // Following is off while the tweens below move the camera, or LateUpdate would write its
        // pose in the same frames. The target and offsets are set now, ready for when following
        // resumes.
        camera->SetActive(false);
        camera->SetTarget(&GetTransform());
        camera->OnLevelEnd();
    }
    if (Platform::Camera* main = CheckPresent(Platform::Camera::Main(), "the main camera")) {
        Platform::Transform& view = main->GetTransform();
        Platform::Tweens::Rotate(view, kFinishCameraAngles, CameraMoveDuration);
        // Read once, so the tween heads for a place fixed by where she is now, though she walks
        // on. With her at z 100 the camera goes to (0, 15, 85).
        const float z = GetTransform().GetPosition().z;
        // Following resumes from the finish view once the camera is there.
        Platform::Tweens::Move(view, Vector3{0, kFinishCameraHeight, z - kFinishCameraBack},
                               CameraMoveDuration)
            .OnComplete([] {
                // Looked up when the tween ends rather than captured, because the instance may be
                // gone by then.
                if (CameraController* c = CameraController::Get())
                    c->SetActive(true);
            });
    }
    if (PlayerController* player = PlayerController::Get())
        player->OnFinish();
    Velmo::Toolkit::DelayedAction(
        [] {
            // Looked up after the delay for the same reason; if there is no instance the
            // celebration is skipped.
            if (ParticleManager* particles = ParticleManager::Get())
                particles->TriggerParticles();
        },
        ParticlesDelay)
        .Execute(*this);
    SetAnimState(AnimStates::FinishWalk);
    StopSpline();
    // Move reads target afresh each frame, so this alone sends her to the end point.
    target = endPoint;
    HideBoyTarget();
    // Move stays: each frame she walks at her end point, then checks her arrival.
    onMove.Add(Op(&GirlBehaviour::HandleLevelEnd));
}

// Runs every frame after the finish and returns early until she is within ArrivalDistance,
// measured in all three axes. A missing endPoint also returns early, so she never counts as
// arrived.
void GirlBehaviour::HandleLevelEnd() {
    const Platform::Transform* end = CheckPresent(endPoint.Get(), "the girl's endPoint");
    if (!end ||
        Vector3::Distance(end->GetPosition(), GetTransform().GetPosition()) > ArrivalDistance)
        return;
    if (CameraController* camera = CameraController::Get())
        camera->SetActive(false);
    if (ParticleManager* particles = ParticleManager::Get())
        particles->PlayFinalConfetti();
    SetAnimState(AnimStates::FinishPose);
    if (Platform::Rigidbody* body = CheckPresent(rb.Get(), kBody))
        body->SetVelocity(Vector3{});
    // Removes both Move and this check. Otherwise Move would set her walking again, and the
    // confetti and the tweens below would start anew each frame.
    onMove.Clear();
    Platform::Transform& self = GetTransform();
    // The goal is twice her present scale, so 1 becomes 2; a second run would aim higher still.
    Platform::Tweens::Scale(self, self.GetLocalScale() * 2.0f, PoseDuration);
    // She turns to face the camera, back along the road.
    const Vector3 angles = self.GetEulerAngles();
    // Only the heading changes; x and z keep their angles. The level is completed when this turn
    // ends, so the pose is seen first.
    Platform::Tweens::Rotate(self, Vector3{angles.x, 180, angles.z}, PoseDuration).OnComplete([] {
        // A boss's flight may have completed the level first: a level ends once.
        if (GameManager::CanStart)
            GameManager::OnLevelCompleted();
    });
}

// Shared by the loss and the finish. Nothing in this class enables the follower again, so it is
// done for this girl.
void GirlBehaviour::StopSpline() {
    if (Platform::SplineFollower* follower = CheckPresent(spline.Get(), "the girl's spline")) {
        follower->Stop();
        follower->SetEnabled(false);
    }
}

void GirlBehaviour::HideBoyTarget() {
    if (Platform::GameObject* marker = CheckPresent(boyTarget.Get(), "the girl's boyTarget"))
        marker->SetActive(false);
}

std::vector<std::string> GirlBehaviour::DescribeOnMove() const {
    // Op is called on a non-const object, hence the cast; the callbacks it builds are only
    // compared with the entries, and the list is not changed.
    auto& self = const_cast<GirlBehaviour&>(*this);
    std::vector<std::string> out;
    // Names follow the order of the list: Move while she walks, Move and HandleLevelEnd after the
    // finish, and none after a loss or her arrival. Any other callback shows as a question mark.
    for (const Platform::Callback& c : onMove.GetEntries()) {
        if (c == self.Op(&GirlBehaviour::Move))
            out.emplace_back("Move");
        else if (c == self.Op(&GirlBehaviour::HandleLevelEnd))
            out.emplace_back("HandleLevelEnd");
        else
            out.emplace_back("?");
    }
    return out;
}
