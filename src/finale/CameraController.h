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

    [[nodiscard]] Platform::Vector3 GetOffset() const { return offset; }
    [[nodiscard]] Platform::Transform* GetTarget() const;

private:
    void Follow();

    Platform::Ref<Platform::Camera> cam;
    Platform::Vector3 offset{0, 10, -12};
    float lookOffset = 10;
    float lookOffsetY = 0;
    float camSpeed = 0.1f;
    float lookSpeed = 5;
    Platform::Ref<Platform::Transform> _target;
    bool canFollow = false;
};
