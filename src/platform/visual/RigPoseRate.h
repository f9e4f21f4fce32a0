#pragma once
// RigPoseRate: how often a character rig works out its pose, from how tall its
// figure looks from the main camera. A figure at least a sixteenth of the view's
// height tall (60 pixels of a 960-pixel screen: the boy, the girl and whatever
// is near them) poses every frame; down to a 32nd every second frame, down to a
// 64th every fourth, and smaller ones, or ones behind the camera, every eighth.
// A rig's clip clock runs every frame whatever its rate, so a far figure shows
// the same motion in coarser steps, never slower. Without a main camera (a
// scene run for its rules alone) every figure poses every frame.
//
// Figures pose in different frames of their interval (each rig takes a phase
// when it comes alive, GraphicsWorld::NextPosePhase), so a far crowd's posing is
// spread evenly over frames.

#include "platform/math/Vector3.h"

namespace Platform {

class Camera;

class RigPoseRate {
public:
    // The view this frame's figures are measured from; null for none.
    void SetView(const Camera* camera);
    // Frames between two poses (1, 2, 4 or 8) of a figure `height` units tall whose
    // feet are at `position`.
    [[nodiscard]] int Interval(Vector3 position, float height) const;
    // Whether a rig of this phase poses in `frame`, at an interval from Interval.
    [[nodiscard]] static bool PosesIn(long frame, unsigned phase, int interval) {
        return ((static_cast<unsigned long>(frame) + phase) &
                (static_cast<unsigned long>(interval) - 1)) == 0;
    }

private:
    bool hasView_ = false;
    Vector3 eye_;
    Vector3 axis_;          // the view's forward, a unit vector
    float pixelScale_ = 0;  // a unit-tall figure at depth 1, in view heights: 1 / (2 tan(fov / 2))
};

}  // namespace Platform
