#pragma once
// TouchHandler: the one place pointer input enters the game. Initialize binds
// a press, a hold and a release handler for an input type; the frame hook then
// turns the primary pointer into calls of them, only while the level is
// running (GameManager::IsRunning) and input is enabled (canPlay):
//
//   press frame            the press handler only
//   every later frame      the hold handler, up to and including the release frame
//   release frame          the hold handler first, then the release handler
//
// A press and a release in the same frame count as a press; a finger already
// down when input becomes active is ignored until it is lifted.
//
// It reads the pointer the UI did not take (Platform::Input), so a press on a
// button never also steers, winds up or pushes.
//
// Core: fp, lp and dif are ground-plane points relative to the camera (y 0),
// and each hold frame sends the boy dif, the change of the finger's point on
// the plane through him. Joystick: they are pointer positions in the game's
// screen measure (pixels from the bottom-left, y up, z 0); the ring and knob
// follow the finger and a quadrant highlight lights, but nothing in the game moves.

#include "core/Singleton.h"
#include "input/TouchTypes.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Callback.h"

namespace Platform {
class Image;
template <class T>
class TypeBuilder;
}  // namespace Platform

class TouchHandler : public Singleton<TouchHandler> {
public:
    static void Reflect(Platform::TypeBuilder<TouchHandler>& t);

    void Update() override;

    // Binds the handlers of `tt`, replacing the earlier ones; with isStart, then
    // brings in the main menu (with the play button when isButtonDerived).
    void Initialize(TouchTypes tt = TouchTypes::Core, bool isButtonDerived = true,
                    bool isStart = false);
    void OnGameStarted();
    void Enable(bool isActive);
    [[nodiscard]] bool IsActive() const;

    // The quadrant of a joystick drag, y up: 0 x>=0 y>=0, 1 x<0 y>=0, 2 x<0 y<0, 3 x>=0 y<0.
    [[nodiscard]] static int QuadrantOf(Platform::Vector3 dif);
    // Where the knob sits for a drag of `dif`: dif itself, or dif shortened to
    // `outerSize` when it is at least that long.
    [[nodiscard]] static Platform::Vector3 KnobOffset(Platform::Vector3 dif, float outerSize);

    // True selects the joystick at level start, false the core drag.
    bool useJoystick = false;

private:
    void HandleTouch();
    void CoreDown();
    void CoreDrag();
    void CoreUp();
    void JoystickDown();
    void JoystickDrag();
    void JoystickUp();
    void SetImagePositions();
    void SetPlayerSpeed();
    void SetPlayerRotation();
    void SetHighlights();
    void OnDownSecondary();
    void OnDragSecondary();
    void OnUpSecondary();
    // The finger's ground point under the boy, relative to the camera; false
    // (reported once) when the scene lacks the boy or the camera.
    bool SampleGroundPoint(Platform::Vector3& out) const;

    Platform::Ref<Platform::Image> img_outerCircle;
    Platform::Ref<Platform::Image> img_innerCircle;
    float outerSize = 0;
    Platform::CallbackList OnDown;
    Platform::CallbackList OnUp;
    Platform::CallbackList OnDrag;
    bool isDragging = false;
    bool canPlay = false;
    Platform::Vector3 fp;
    Platform::Vector3 lp;
    Platform::Vector3 dif;
};
