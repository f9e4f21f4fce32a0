#pragma once
// CameraController: on the main camera's object, follows a target in the late
// frame hook, while the level can run (GameManager::CanStart). The camera's
// place is the target's position plus `offset` in the target's own frame
// (x along its right, y world up, z along its forward: negative is behind);
// it eases there by the fraction camSpeed (clamped to 0..1) of the remaining
// way each frame, whatever the frame rate, and turns smoothly (lookSpeed)
// towards a point lookOffset ahead of the target and lookOffsetY above it.
// Both the place and the look point are forced onto the road's centre line
// (world x = 0). The game's phases change the target and the offsets.
//
// After the girl is caught the camera watches her being carried off: it eases
// to catchOffset from her and the mob that carries her (world axes, so their
// turning does not swing it) and looks at the two, off the centre line if need
// be, although the level has ended.
// Last, every frame it hands the feedback hub's shake to the camera as a view
// offset: drawn only, so it never moves the camera's pose, the finger's ground
// point or the follow.

#include "core/Singleton.h"
#include "platform/math/Vector3.h"

namespace Platform {
class Camera;
class Transform;
template <class T>
class TypeBuilder;
}  // namespace Platform

class CameraController : public Singleton<CameraController> {
public:
    static void Reflect(Platform::TypeBuilder<CameraController>& t);

    void Start() override;
    void LateUpdate() override;

    void SetTarget(Platform::Transform* t);
    void SetActive(bool b);
    void OnGameStarted();
    // The view of a punched boss: offset y 25, z -20.
    void SetOffsetForBoss();
    // The finish view: offset y 15, look point 8 ahead.
    void OnLevelEnd();
    // Pulls back: offset z -25.
    void OnLose();
    // The lost level's view: from now on the camera watches `girl` closely.
    void WatchCatch(Platform::Transform* girl);
    [[nodiscard]] bool IsWatchingCatch() const { return _watchingCatch; }

    [[nodiscard]] Platform::Vector3 GetOffset() const { return offset; }
    [[nodiscard]] Platform::Transform* GetTarget() const;

private:
    void Follow();
    void FollowCatch();

    Platform::Ref<Platform::Camera> cam;
    Platform::Vector3 offset{0, 10, -12};
    float lookOffset = 10;
    float lookOffsetY = 0;
    float camSpeed = 0.1f;
    float lookSpeed = 5;
    Platform::Ref<Platform::Transform> _target;
    bool canFollow = false;
    Platform::Vector3 catchOffset{4.5f, 4.5f, -6.5f};
    float catchLookY = 0.9f;  // their middles, not their feet
    float catchSpeed = 0.12f;
    bool _watchingCatch = false;
};
