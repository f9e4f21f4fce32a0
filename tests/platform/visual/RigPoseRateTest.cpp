#include <gtest/gtest.h>

#include "platform/visual/Camera.h"
#include "platform/visual/RigPoseRate.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"

namespace Platform {
namespace {

TEST(RigPoseRateTest, TheIntervalDoublesAsAFigureHalvesInTheView) {
    Runtime runtime;
    GameObject& eye = runtime.CreateObject("Camera");
    eye.GetTransform().SetPosition({0, 16, -12});
    eye.GetTransform().SetEulerAngles({33, 0, 0});
    Camera& camera = eye.AddComponent<Camera>();
    camera.SetFieldOfView(90);  // tan 45 = 1: a 16th of the view at depth 8 × height
    RigPoseRate rate;
    rate.SetView(&camera);
    const Vector3 axis = eye.GetTransform().GetForward();
    const Vector3 side = eye.GetTransform().GetRight();
    const struct {
        float depth;
        int interval;
    } cases[] = {{0.5f, 1}, {16, 1}, {16.1f, 2}, {32, 2}, {33, 4},
                 {64, 4},   {65, 8}, {500, 8},   {0, 8},  {-3, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        // Depth along the view's axis decides, not the distance: a step sideways changes nothing.
        const Vector3 at = Vector3{0, 16, -12} + axis * c.depth + side * 7.0f;
        EXPECT_EQ(rate.Interval(at, 2), c.interval);
    }
    rate.SetView(nullptr);
    EXPECT_EQ(rate.Interval({0, 0, 1000}, 2), 1) << "no view: every frame";
}

TEST(RigPoseRateTest, RigsOfConsecutivePhasesTakeTurns) {
    // Eight rigs at interval 8: one poses in each frame; at interval 2, half of them.
    for (int interval : {1, 2, 4, 8}) {
        for (long frame = 100; frame < 108; ++frame) {
            int posing = 0;
            for (unsigned phase = 0; phase < 8; ++phase)
                posing += RigPoseRate::PosesIn(frame, phase, interval);
            EXPECT_EQ(posing, 8 / interval) << interval << " " << frame;
        }
    }
}

}  // namespace
}  // namespace Platform
