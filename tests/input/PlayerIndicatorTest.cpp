// The ground indicator between its two modes, with the girl moved by hand.

#include <gtest/gtest.h>

#include "platform/ExpectNear.h"
#include "player/PlayerSceneFixture.h"

namespace GameTesting {
namespace {

using Platform::Quaternion;
using Platform::Vector3;
using RoadguardTest::ExpectNear;

class PlayerIndicatorTest : public PlayerSceneFixture {
protected:
    // The point the indicator hangs under: the marker that travels ahead of the girl.
    [[nodiscard]] Platform::Transform& Girl() const {
        return InLevel("Escort/Girl Target")->GetTransform();
    }
    [[nodiscard]] PlayerIndicatorHandler& Indicator() const { return *PlayerIndicatorHandler::I; }
};

TEST_F(PlayerIndicatorTest, FollowsTheGirlsProgressOnlyWhileAFingerIsDown) {
    Load();
    const Vector3 start = Target().GetPosition();
    Girl().Translate({1, 0, 4}, true);
    Frame();
    ExpectNear(Target().GetPosition(), start);  // before the first press it stays put

    Indicator().OnMouseMovement();
    Girl().Translate({1, 0, 2}, true);
    Frame();
    ExpectNear(Target().GetPosition(), start + Vector3{0, 0, 2});  // z only
    Girl().Translate({0, 3, -1}, true);
    Frame();
    ExpectNear(Target().GetPosition(), start + Vector3{0, 0, 1});
}

TEST_F(PlayerIndicatorTest, FreeModeKeepsThePlaceRidesWithTheGirlAndClampsX) {
    Load();
    Indicator().OnMouseMovement();
    Target().SetPosition({9, 0, 20});
    Indicator().OnFreeMovement();
    EXPECT_EQ(Target().GetParent(), &Girl());
    ExpectNear(Target().GetPosition(), {9, 0, 20});  // kept at the moment of release
    Frame();
    ExpectNear(Target().GetPosition(), {6.67f, 0, 20});
    Girl().Translate({-20, 0, 5}, true);
    Frame();
    ExpectNear(Target().GetPosition(), {-6.67f, 0, 25});
}

TEST_F(PlayerIndicatorTest, NeverTurnsWithItsParent) {
    Load();
    Indicator().OnMouseMovement();
    Indicator().OnFreeMovement();
    Girl().SetEulerAngles({0, 70, 10});
    Frame();
    EXPECT_NEAR(Quaternion::Angle(Target().GetRotation(), Quaternion::Identity()), 0, 0.01f);
}

}  // namespace
}  // namespace GameTesting
