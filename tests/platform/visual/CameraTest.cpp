#include <gtest/gtest.h>

#include "platform/ExpectNear.h"

#include "platform/visual/Camera.h"
#include "platform/math/Mathf.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Screen.h"
#include "platform/scene/Transform.h"

namespace Platform {
namespace {

using RoadguardTest::ExpectNear;

// The size is restored after a test because one of them switches the shared screen to 1000x1000.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { Screen::SetSize(540, 960); }
    void TearDown() override { Screen::SetSize(540, 960); }

    Camera& MakeCamera(Vector3 position, Vector3 euler, std::string tag = "MainCamera") {
        GameObject& o = runtime.CreateObject("Camera");
        o.SetTag(std::move(tag));
        o.GetTransform().SetPosition(position);
        o.GetTransform().SetEulerAngles(euler);
        return o.AddComponent<Camera>();
    }

    Runtime runtime;
};

TEST_F(CameraTest, RayThroughScreenCentreFollowsTheCameraForward) {
    Camera& cam = MakeCamera({0, 12, -10}, {40, 0, 0});
    const Ray ray = cam.ScreenPointToRay(Vector2{270, 480});
    ExpectNear(ray.direction, cam.GetTransform().GetForward());
    // It starts on the near plane, in front of the camera.
    ExpectNear(ray.origin, Vector3{0, 12, -10} + cam.GetTransform().GetForward() * 0.3f);
}

TEST_F(CameraTest, RayThroughTopLeftCornerLeansLeftAndUpByTheFieldOfView) {
    Camera& cam = MakeCamera({1, 2, 3}, {0, 0, 0});
    cam.SetFieldOfView(60);
    // The field of view is vertical, so x is scaled by the aspect: tan 30 is 0.577, and 0.577 *
    // 0.5625 gives a sideways lean of 0.325.
    const float tanHalf = std::tan(30 * Mathf::Deg2Rad);
    const float aspect = 540.0f / 960.0f;
    const Ray ray = cam.ScreenPointToRay(Vector2{0, 0});
    ExpectNear(ray.direction, Vector3{-tanHalf * aspect, tanHalf, 1}.Normalized());
    // The bottom-right corner mirrors it.
    const Ray other = cam.ScreenPointToRay(Vector2{540, 960});
    ExpectNear(other.direction, Vector3{tanHalf * aspect, -tanHalf, 1}.Normalized());
    // A point on the corner ray projects back onto that corner.
    const Vector3 onRay = ray.GetPoint(25);
    // The z of the result is positive for a point in front of the camera.
    const Vector3 screen = cam.WorldToScreenPoint(onRay);
    EXPECT_NEAR(screen.x, 0, 1e-2f);
    EXPECT_NEAR(screen.y, 0, 1e-2f);
    EXPECT_GT(screen.z, 0);
}

TEST_F(CameraTest, RaysFollowTheScreenSizeAndATurnedCamera) {
    Screen::SetSize(1000, 1000);
    // After this turn the camera's right is -z, hence the -1 expected below.
    Camera& cam = MakeCamera({0, 0, 0}, {0, 90, 0});  // looking down +x
    cam.SetFieldOfView(90);
    const Ray right = cam.ScreenPointToRay(Vector2{1000, 500});
    // The right edge of a square 90-degree view is 45 degrees off the forward axis.
    ExpectNear(right.direction, Vector3{1, 0, -1}.Normalized());
}

TEST_F(CameraTest, FieldOfViewReadsBackClampedAndProjectionUsesIt) {
    Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    cam.SetFieldOfView(35);
    EXPECT_FLOAT_EQ(cam.GetFieldOfView(), 35);
    cam.SetFieldOfView(500);
    EXPECT_FLOAT_EQ(cam.GetFieldOfView(), 179);
    cam.SetFieldOfView(60);
    cam.SetNearClipPlane(1);
    cam.SetFarClipPlane(100);
    // A point on the near plane maps to depth -1, one on the far plane to +1.
    const Matrix4 vp = cam.GetProjectionMatrix() * cam.GetViewMatrix();
    EXPECT_NEAR(vp.MultiplyPoint({0, 0, 1}).z, -1, 1e-4f);
    EXPECT_NEAR(vp.MultiplyPoint({0, 0, 100}).z, 1, 1e-4f);
}

TEST_F(CameraTest, AViewOffsetMovesThePictureAndNeitherRaysNorScreenPoints) {
    Camera& cam = MakeCamera({0, 12, -10}, {40, 0, 0});
    const Ray before = cam.ScreenPointToRay(Vector2{100, 700});
    const Vector3 world{2, 0, 6};
    const Vector3 seenBefore = cam.WorldToScreenPoint(world);
    cam.SetViewOffset({0.5f, -0.25f, 0});
    ExpectNear(cam.GetViewPosition(), Vector3{0.5f, 11.75f, -10});
    // What is drawn comes from the offset place, turned as the camera is.
    const Matrix4 view = cam.GetViewMatrix();
    ExpectNear(view.MultiplyPoint({0.5f, 11.75f, -10}), Vector3{});
    ExpectNear(view.MultiplyPoint({0, 12, -10}),
               cam.GetTransform().GetRotation().Inverse() * Vector3{-0.5f, 0.25f, 0});
    // What play reads from the screen keeps to the pose.
    const Ray after = cam.ScreenPointToRay(Vector2{100, 700});
    EXPECT_EQ(after.origin, before.origin);
    EXPECT_EQ(after.direction, before.direction);
    EXPECT_EQ(cam.WorldToScreenPoint(world), seenBefore);
}

// A disabled camera and one on an inactive object are both passed over. The choice follows the
// current state: the tagged camera wins again once enabled, though first was added earlier.
TEST_F(CameraTest, MainIsTheTaggedCameraElseTheFirstEnabledOne) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& first = MakeCamera({0, 0, 0}, {}, "Untagged");
    Camera& tagged = MakeCamera({0, 0, 0}, {}, "MainCamera");
    EXPECT_EQ(Camera::Main(), &tagged);
    tagged.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &first);
    first.GetGameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    tagged.SetEnabled(true);
    EXPECT_EQ(Camera::Main(), &tagged);
}

}  // namespace
}  // namespace Platform
