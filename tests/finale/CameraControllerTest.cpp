// The follow camera on the shipped scene: its place in the target's frame on
// the road's centre line, the fixed fraction per frame, and the phases' offsets.

#include <gtest/gtest.h>

#include "finale/CameraController.h"
#include "girl/GirlTarget.h"
#include "platform/ExpectNear.h"
#include "player/PlayerSceneFixture.h"

namespace GameTesting {
namespace {

using Platform::Vector3;
using RoadguardTest::ExpectNear;

class CameraControllerTest : public PlayerSceneFixture {
protected:
    // The scene's camera with the given follow fraction, the offset (0, 10, -12) and a look
    // point 14 ahead.
    void LoadWithSpeed(float camSpeed) {
        EditScene([camSpeed](Platform::Json& scene) {
            for (auto& o : scene["objects"]) {
                if (o["name"] != "Main Camera")
                    continue;
                for (auto& c : o["components"]) {
                    if (c["type"] == "CameraController") {
                        c["offset"] = {0, 10, -12};
                        c["lookOffset"] = 14;
                        c["camSpeed"] = camSpeed;
                    }
                }
            }
        });
        Load();
        target_ = &runtime_->CreateObject("Followed").GetTransform();
        target_->SetPosition({2, 0, 50});
        CameraController::I->SetTarget(target_);
    }
    [[nodiscard]] Platform::Transform& Camera() const {
        return CameraController::I->GetTransform();
    }
    Platform::Transform* target_ = nullptr;
};

TEST_F(CameraControllerTest, JumpsBehindAndAboveTheTargetOnTheCentreLine) {
    LoadWithSpeed(1);
    Frame();
    ExpectNear(Camera().GetPosition(), {0, 10, 38});  // x forced to 0, not 2
    target_->SetEulerAngles({0, 90, 0});  // facing +x: behind is -x, then x is forced to 0
    Frame();
    ExpectNear(Camera().GetPosition(), {0, 10, 50});
}

TEST_F(CameraControllerTest, CoversAFixedFractionEachFrameWhateverTheFrameTime) {
    LoadWithSpeed(0.1f);
    Camera().SetPosition({0, 20, 0});
    runtime_->Frame(1.0f / 60);
    ExpectNear(Camera().GetPosition(), {0, 19, 3.8f});
    runtime_->Frame(1.0f / 15);  // a long frame covers the same fraction
    ExpectNear(Camera().GetPosition(), {0, 18.1f, 7.22f});
}

TEST_F(CameraControllerTest, AFactorAboveOneSnaps) {
    LoadWithSpeed(7);
    Camera().SetPosition({0, 20, 0});
    Frame();
    ExpectNear(Camera().GetPosition(), {0, 10, 38});
}

TEST_F(CameraControllerTest, TurnsTowardsThePointAheadOfTheTarget) {
    LoadWithSpeed(1);
    RunFor(3);
    // The look point is lookOffset ahead on the centre line.
    const Vector3 toLook = (Vector3{0, 0, 64} - Camera().GetPosition()).Normalized();
    EXPECT_GT(Vector3::Dot(Camera().GetForward(), toLook), 0.999f);
}

TEST_F(CameraControllerTest, PhasesChangeTheirOffsetsOnly) {
    LoadWithSpeed(1);
    CameraController::I->OnLose();
    ExpectNear(CameraController::I->GetOffset(), {0, 10, -25});
    CameraController::I->OnLevelEnd();
    ExpectNear(CameraController::I->GetOffset(), {0, 15, -25});
    CameraController::I->SetOffsetForBoss();
    ExpectNear(CameraController::I->GetOffset(), {0, 25, -20});
}

TEST_F(CameraControllerTest, StaysPutWhenFollowingIsOffOrTheLevelCannotRun) {
    LoadWithSpeed(1);
    Camera().SetPosition({0, 30, 0});
    CameraController::I->SetActive(false);
    Frame();
    ExpectNear(Camera().GetPosition(), {0, 30, 0});
    CameraController::I->SetActive(true);
    GameManager::CanStart = false;
    Frame();
    ExpectNear(Camera().GetPosition(), {0, 30, 0});
    GameManager::CanStart = true;
    Frame();
    ExpectNear(Camera().GetPosition(), {0, 10, 38});
}

TEST_F(CameraControllerTest, FollowsTheGirlFromTheMenuOn) {
    Load();
    Platform::Transform* girl = CameraController::I->GetTarget();
    ASSERT_NE(girl, nullptr);
    EXPECT_TRUE(girl->CompareTag("Girl"));
    PlayLevel();
    // During play it follows the girl's marker, the point ahead of her on her path.
    Platform::Transform* marker = CameraController::I->GetTarget();
    ASSERT_NE(marker, nullptr);
    EXPECT_NE(marker->GetGameObject().GetComponent<Game::Scripts::Game::Girl::GirlTarget>(),
              nullptr);
}

}  // namespace
}  // namespace GameTesting
