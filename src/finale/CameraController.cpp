/*
 * Moves the camera once per frame in LateUpdate, choosing between the normal follow and the view
 * of the caught girl, and then applies the shake. The other methods only change what those two
 * read: the target, the offsets and the flags. A change of phase therefore shows as a gradual move
 * over the following frames. Start picks the girl herself, and OnGameStarted switches to the
 * GirlTarget marker.
 */
#include "finale/CameraController.h"

#include "core/GameManager.h"
#include "girl/GirlBehaviour.h"
#include "girl/GirlTarget.h"
#include "platform/data/Reflect.h"
#include "platform/math/Mathf.h"
#include "platform/scene/Runtime.h"
#include "platform/visual/Camera.h"
#include "services/FeedbackHub.h"
#include "toolkit/TransformExtentions.h"
#include "toolkit/VectorExtentions.h"

using Platform::Vector3;

namespace {

// The level's girl: the first GirlBehaviour in the scene.
Platform::Transform* FindGirl() {
    auto* girl = Platform::FindObjectOfType<GirlBehaviour>();
    return girl ? &girl->GetTransform() : nullptr;
}

// What is followed during play: the first GirlTarget in the scene. A level
// without the marker is broken data (logged once); the girl herself stands in.
Platform::Transform* FindGirlTarget() {
    if (auto* marker = Platform::FindObjectOfType<Game::Scripts::Game::Girl::GirlTarget>())
        return &marker->GetTransform();
    Platform::ReportMissing("GirlTarget");
    return FindGirl();
}

}  // namespace

void CameraController::Reflect(Platform::TypeBuilder<CameraController>& t) {
    t.Field("cam", &CameraController::cam)
        .Field("offset", &CameraController::offset)
        .Field("lookOffset", &CameraController::lookOffset)
        .Field("lookOffsetY", &CameraController::lookOffsetY)
        .Field("camSpeed", &CameraController::camSpeed)
        .Field("lookSpeed", &CameraController::lookSpeed, Platform::AtLeast(0))
        .Field("_target", &CameraController::_target)
        .Field("canFollow", &CameraController::canFollow)
        .Field("catchOffset", &CameraController::catchOffset)
        .Field("catchLookY", &CameraController::catchLookY)
        .Field("catchSpeed", &CameraController::catchSpeed, Platform::Between(0, 1))
        .Field("_watchingCatch", &CameraController::_watchingCatch)
        .Operation("SetActive", &CameraController::SetActive)
        .Operation("OnGameStarted", &CameraController::OnGameStarted)
        .Operation("SetOffsetForBoss", &CameraController::SetOffsetForBoss)
        .Operation("OnLevelEnd", &CameraController::OnLevelEnd)
        .Operation("OnLose", &CameraController::OnLose);
}

void CameraController::Start() {
    cam = Platform::Camera::Main();
    // The girl may not exist yet; then OnGameStarted sets the target later.
    _target = FindGirl();
    canFollow = true;
}

void CameraController::LateUpdate() {
    // The catch view is tested first and ignores canFollow and CanStart, so it goes on after the
    // level has ended. No method here clears the flag again.
    if (_watchingCatch) {
        if (cam && _target)
            FollowCatch();
    } else if (cam && _target && canFollow && Game::Scripts::Core::GameManager::CanStart) {
        Follow();
    }
    // Outside both branches, so the offset is renewed even while the camera itself stands still.
    if (Platform::Camera* camera = cam.Get())
        camera->SetViewOffset(FeedbackHub::GetShakeOffset());
}

// A null target halts both views, since LateUpdate tests it before either runs.
void CameraController::SetTarget(Platform::Transform* t) {
    _target = t;
}

Platform::Transform* CameraController::GetTarget() const {
    return _target.Get();
}

void CameraController::SetActive(bool b) {
    canFollow = b;
}

void CameraController::OnGameStarted() {
    _target = FindGirlTarget();
    canFollow = true;
}

// Only the height and the distance behind change; x and the look point keep their values.
void CameraController::SetOffsetForBoss() {
    offset.y = 25;
    offset.z = -20;
}

void CameraController::OnLevelEnd() {
    offset.y = 15;
    lookOffset = 8;
}

void CameraController::OnLose() {
    offset.z = -25;
}

void CameraController::WatchCatch(Platform::Transform* girl) {
    if (!girl)
        return;
    _target = girl;
    _watchingCatch = true;
}

void CameraController::FollowCatch() {
    using Velmo::Extentions::Transforms::TransformExtentions;
    // She is carried by the mob that caught her: the view holds both.
    Vector3 p = _target->GetPosition();
    // Without a parent the view centres on the girl alone. With her at x 2 and the carrier at x 4,
    // p is at x 3.
    if (const Platform::Transform* carrier = _target->GetParent())
        p = (p + carrier->GetPosition()) * 0.5f;
    Platform::Transform& self = GetTransform();
    const Vector3 c = self.GetPosition();
    // The camera covers the same fraction of what is left each frame: with 0.12 and 10 units to go
    // it moves 1.2 units, then 1.056.
    const Vector3 next = c + (p + catchOffset - c) * Platform::Mathf::Clamp01(catchSpeed);
    TransformExtentions::SlowLookAt(self, p + Vector3{0, catchLookY, 0}, lookSpeed);
    self.SetPosition(next);
}

void CameraController::Follow() {
    using Velmo::Extentions::Transforms::TransformExtentions;
    using Velmo::Extentions::Vector::VectorExtentions;
    const Platform::Transform& target = *_target;
    const Vector3 p = target.GetPosition();
    const Vector3 f = target.GetForward();
    const Vector3 r = target.GetRight();
    const Vector3 u = Vector3::Up();
    // With the default offset (0, 10, -12) and a target at (2, 0, 50) facing +z, this is (2, 10,
    // 38).
    const Vector3 desired = p + f * offset.z + u * offset.y + r * offset.x;
    Platform::Transform& self = GetTransform();
    const Vector3 c = self.GetPosition();
    const float k = Platform::Mathf::Clamp01(camSpeed);
    // From z 28 towards z 38 with camSpeed 0.1, the camera moves 1 unit, to z 29. x is replaced
    // after the easing, so a target that strays sideways does not pull the camera off the centre
    // line.
    const Vector3 next = VectorExtentions::WithX(c + (desired - c) * k, 0.0f);
    const Vector3 look = VectorExtentions::WithX(p + f * lookOffset + u * lookOffsetY, 0.0f);
    // The turn is worked out from where the camera is before it moves.
    TransformExtentions::SlowLookAt(self, look, lookSpeed);
    self.SetPosition(next);
}
