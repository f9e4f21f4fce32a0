// RayExtentions' projections: the pointer's line of sight from the main
// camera meets planes in front of and behind the camera, and none when it runs
// parallel; the ray argument never counts.

#include <gtest/gtest.h>

#include "platform/ExpectNear.h"
#include "platform/input/PointerInput.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Screen.h"
#include "platform/visual/Camera.h"
#include "toolkit/RayExtentions.h"

namespace {

using Platform::Ray;
using Platform::Vector3;
using R = Velmo::Extentions::Rays::RayExtentions;
using RoadguardTest::ExpectNear;

class RayExtentionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::Screen::SetSize(540, 960);
        auto& o = runtime_.CreateObject("Main Camera");
        o.SetTag("MainCamera");
        camera_ = &o.AddComponent<Platform::Camera>();
        camera_->GetTransform().SetPosition({0, 10, 0});
    }
    // Puts the pointer at a window pixel (top-left origin) for the next queries.
    void Point(float x, float y) {
        input_.PointerMove(x, y);
        runtime_.Frame(1.0f / 60);
    }
    Platform::Runtime runtime_;
    Platform::PointerInput& input_ = Platform::InstallInput(runtime_);
    Platform::Camera* camera_ = nullptr;
};

TEST_F(RayExtentionsTest, GroundPointInFrontBelowTheHorizonBehindAboveIt) {
    // Pitched 20 degrees down: with a 60-degree view the top rows look above the horizon.
    camera_->GetTransform().SetEulerAngles({20, 0, 0});
    struct Case {
        float screenY;
        bool inFront;
    };
    const Case cases[] = {{900, true}, {480, true}, {20, false}};
    for (const Case& c : cases) {
        Point(270, c.screenY);
        const Vector3 p = R::GetWorldPositionOnPlaneY({}, 2.0f);
        EXPECT_NEAR(p.y, 2, 1e-4f) << c.screenY;
        const Vector3 fromCamera = p - camera_->GetTransform().GetPosition();
        EXPECT_EQ(Vector3::Dot(fromCamera, camera_->GetTransform().GetForward()) > 0, c.inFront)
            << "pixel row " << c.screenY;
    }
    // The middle of the screen looks along the camera's forward: 8 down at 20 degrees.
    Point(270, 480);
    ExpectNear(R::GetWorldPositionOnPlaneY({}, 2.0f), {0, 2, 8 / std::tan(20 * 3.14159265f / 180)},
               1e-2f);
}

TEST_F(RayExtentionsTest, ParallelSightReturnsTheRayOrigin) {
    camera_->GetTransform().SetEulerAngles({0, 0, 0});  // level: the centre ray is horizontal
    Point(270, 480);
    const Ray sight = camera_->ScreenPointToRay(Vector3{270, 480, 0});
    ExpectNear(R::GetWorldPositionOnPlaneY({}, 0.0f), sight.origin, 1e-5f);
    // Nearly parallel is not parallel: the far point is found, tiny as the angle is.
    const Ray grazing({0, 10, 0}, {0, -1e-6f, 1});
    const Vector3 far = R::IntersectPlane(grazing, {0, 1, 0}, {0, 0, 0});
    EXPECT_GT(far.z, 1e6f) << "the loose float comparison would have called this parallel";
    EXPECT_EQ(R::IntersectPlane(Ray({0, 10, 0}, {0, 0, 1}), {0, 1, 0}, {0, 0, 0}),
              (Vector3{0, 10, 0}));
}

TEST_F(RayExtentionsTest, EachPlaneHoldsItsCoordinateAndTheRayArgumentIsIgnored) {
    camera_->GetTransform().SetEulerAngles({20, 15, 0});
    Point(400, 700);
    auto& t = runtime_.CreateObject("T").GetTransform();
    t.SetPosition({3, -1, 25});
    const Ray anything({5, 5, 5}, {1, 0, 0});
    EXPECT_NEAR(R::GetWorldPositionOnPlaneX({}, 3.0f).x, 3, 1e-3f);
    EXPECT_NEAR(R::GetWorldPositionOnPlaneZ({}, 25.0f).z, 25, 1e-3f);
    EXPECT_EQ(R::GetWorldPositionOnPlaneY(anything, -1.0f), R::GetWorldPositionOnPlaneY({}, -1.0f));
    EXPECT_EQ(R::GetWorldPositionOnPlaneX(anything, t), R::GetWorldPositionOnPlaneX({}, 3.0f));
    EXPECT_EQ(R::GetWorldPositionOnPlaneY({}, t), R::GetWorldPositionOnPlaneY({}, -1.0f));
    EXPECT_EQ(R::GetWorldPositionOnPlaneZ({}, t), R::GetWorldPositionOnPlaneZ({}, 25.0f));
    // The camera-relative planes: perpendicular to the camera's own axis through t.
    const auto& ct = camera_->GetTransform();
    const Vector3 onForward = R::GetWorlPositionOnZLocal({}, t);
    const Vector3 q{ct.GetPosition().x, ct.GetPosition().y, 25};
    EXPECT_NEAR(Vector3::Dot(onForward - q, ct.GetForward()), 0, 1e-3f);
    const Vector3 onUp = R::GetWorlPositionOnYLocal({}, t);
    EXPECT_NEAR(
        Vector3::Dot(onUp - Vector3{ct.GetPosition().x, -1, ct.GetPosition().z}, ct.GetUp()), 0,
        1e-3f);
    const Vector3 onRight = R::GetWorlPositionOnXLocal({}, t);
    EXPECT_NEAR(
        Vector3::Dot(onRight - Vector3{3, ct.GetPosition().y, ct.GetPosition().z}, ct.GetRight()),
        0, 1e-3f);
}

TEST_F(RayExtentionsTest, WithoutAMainCameraEveryProjectionGivesTheOrigin) {
    runtime_.Destroy(camera_->GetGameObject());
    runtime_.Frame(1.0f / 60);
    EXPECT_EQ(R::GetWorldPositionOnPlaneY({}, 2.0f), Vector3::Zero());
}

}  // namespace
