// Bricks and platforms on the first shipped level with a platform: the column on the boy's
// back, the flights onto the road pieces, the pieces' order and growth, and
// the placement rhythm inside a platform with the timer it carries over.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ExpectNear.h"
#include "platform/data/AssetLibrary.h"
#include "platform/data/Instantiate.h"
#include "platform/physics/Collider.h"
#include "player/PlatformHandler.h"
#include "player/PlayerCollisionHandler.h"
#include "player/PlayerSceneFixture.h"
#include "player/PlayerStackingHandler.h"

namespace GameTesting {
namespace {

using Game::Scripts::Game::Platform::PlatformHandler;
using Game::Scripts::Game::Player::PlayerCollisionHandler;
using Game::Scripts::Game::Player::PlayerStackingHandler;
using Platform::Vector3;
using RoadguardTest::ExpectNear;

// Where a placed brick flies: from where it hung, through 20 points of the
// quadratic curve that leaves the boy, is pulled towards a point 15 above the
// first fifth of the way from the brick to the piece, and ends on the piece.
std::vector<Vector3> ExpectedFlight(Vector3 brick, Vector3 boy, Vector3 piece) {
    const Vector3 pull = brick + (piece - brick) * 0.2f + Vector3{0, 15, 0};
    std::vector<Vector3> points{brick};
    for (int i = 1; i <= 20; ++i) {
        const float t = static_cast<float>(i) / 20;
        points.push_back(boy * ((1 - t) * (1 - t)) + pull * (2 * (1 - t) * t) + piece * (t * t));
    }
    return points;
}

// The point `fraction` of the way along straight segments through `points`,
// measured by length: the flight's linear ease keeps an even speed.
Vector3 AlongFlight(const std::vector<Vector3>& points, float fraction) {
    float length = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
        length += Vector3::Distance(points[i - 1], points[i]);
    float left = fraction * length;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const float d = Vector3::Distance(points[i - 1], points[i]);
        if (left <= d)
            return Vector3::Lerp(points[i - 1], points[i], d > 0 ? left / d : 1);
        left -= d;
    }
    return points.back();
}

class BrickStackTest : public PlayerSceneFixture {
protected:
    void SetUp() override { presetSave = {{"levels", 4}}; }  // the first level with a platform

    [[nodiscard]] PlayerStackingHandler& Stack() const {
        return *Boy().GetComponent<PlayerStackingHandler>();
    }
    [[nodiscard]] PlayerCollisionHandler& Contacts() const {
        return *Boy().GetComponent<PlayerCollisionHandler>();
    }
    // The level's bricks, looked up before any is picked up (a carried brick
    // moves under the boy's anchor).
    [[nodiscard]] Platform::GameObject& Brick(int i) {
        while (bricks_.size() <= static_cast<std::size_t>(i)) {
            Platform::GameObject* b = InLevel("Bricks/Brick " + std::to_string(bricks_.size()));
            EXPECT_NE(b, nullptr);
            bricks_.push_back(b);
        }
        return *bricks_[static_cast<std::size_t>(i)];
    }
    [[nodiscard]] Platform::GameObject& Piece(int i) const {
        return *InLevel("Platform/Piece " + std::to_string(i));
    }
    [[nodiscard]] PlatformHandler& ThePlatform() const {
        return *InLevel("Platform")->GetComponent<PlatformHandler>();
    }
    [[nodiscard]] Platform::Collider& Zone(PlatformHandler& p) const {
        return *p.GetComponent<Platform::Collider>();
    }
    // Frames run until the platform has handed out one more piece (at most `limit`).
    int FramesToNextPiece(PlatformHandler& p, int limit = 60) {
        const std::size_t before = p.GetPieceCount();
        for (int n = 1; n <= limit; ++n) {
            Frame();
            if (p.GetPieceCount() < before)
                return n;
        }
        return -1;
    }

    std::vector<Platform::GameObject*> bricks_;
};

TEST_F(BrickStackTest, PickedUpBricksStackUpAndGrowIntoTheirCarriedScale) {
    Load();
    (void)Brick(3);
    for (int i = 0; i < 3; ++i)
        Stack().OnCollect(Brick(i));
    Stack().OnCollect(Brick(1));  // already carried
    ASSERT_EQ(Stack().GetCount(), 3u);
    for (int i = 0; i < 3; ++i) {
        const Platform::Transform& t = Brick(i).GetTransform();
        EXPECT_EQ(t.GetParent()->GetGameObject().GetName(), "Brick Anchor");
        ExpectNear(t.GetLocalPosition(), {0, 0.6f * static_cast<float>(i + 1), 0});
        EXPECT_EQ(t.GetLocalScale(), Vector3::Zero());
        EXPECT_FALSE(Brick(i).GetComponent<Platform::Collider>()->IsEnabled());
    }
    RunFor(0.15);
    const Vector3 mid = Brick(0).GetTransform().GetLocalScale();
    EXPECT_GT(mid.x, 0);
    EXPECT_LT(mid.x, 2);
    RunFor(0.2);
    ExpectNear(Brick(2).GetTransform().GetLocalScale(), {2, 0.5f, 0.5f});
}

TEST_F(BrickStackTest, PlacingFliesTheTopBrickOntoThePieceWhichThenGrows) {
    Load();
    (void)Brick(3);
    Stack().OnPlace(Piece(0).GetTransform());  // nothing carried: nothing happens
    EXPECT_FALSE(Piece(0).IsActiveSelf());
    for (int i = 0; i < 3; ++i)
        Stack().OnCollect(Brick(i));
    RunFor(0.4);
    Platform::GameObject& top = Brick(2);
    const std::vector<Vector3> flight =
        ExpectedFlight(top.GetTransform().GetPosition(), Boy().GetTransform().GetPosition(),
                       Piece(0).GetTransform().GetPosition());
    Stack().OnPlace(Piece(0).GetTransform());
    EXPECT_EQ(top.GetTransform().GetParent(), nullptr) << "last in, first out";
    EXPECT_EQ(Stack().GetCount(), 2u);
    int frames = 0;
    while (!Piece(0).IsActiveSelf() && frames < 60) {
        Frame();
        ++frames;
        const float along = std::min(1.0f, static_cast<float>(frames) * kFrame / 0.3f);
        SCOPED_TRACE("frame " + std::to_string(frames) + " of the flight");
        ExpectNear(top.GetTransform().GetPosition(), AlongFlight(flight, along), 1e-3f);
    }
    EXPECT_NEAR(frames * kFrame, 0.3, 2 * kFrame) << "a 0.3 s flight";
    EXPECT_FALSE(top.IsActiveSelf()) << "hidden in the step the piece shows";
    ExpectNear(top.GetTransform().GetPosition(), Piece(0).GetTransform().GetPosition(), 1e-3f);

    RunFor(0.25);
    ExpectNear(Piece(0).GetTransform().GetLocalScale(), {4, 0.5f, 0.4f});
    Stack().OnCollect(Brick(3));
    {
        SCOPED_TRACE("the next pickup takes the freed place");
        ExpectNear(Brick(3).GetTransform().GetLocalPosition(), {0, 1.8f, 0});
    }
}

TEST_F(BrickStackTest, PiecesComeInBuildingOrderThenNone) {
    Load();
    std::vector<std::string> names;
    while (Platform::Transform* t = ThePlatform().GetNextPiece())
        names.push_back(t->GetGameObject().GetName());
    ASSERT_EQ(names.size(), 10u);
    EXPECT_EQ(names.front(), "Piece 0");
    EXPECT_EQ(names[1], "Piece 1");
    EXPECT_EQ(names.back(), "Piece 9");
    EXPECT_EQ(ThePlatform().GetNextPiece(), nullptr);
}

TEST_F(BrickStackTest, InsideAPlatformAPieceIsTakenEveryPointTwoSeconds) {
    Load();
    PlayLevel();
    (void)Brick(2);
    for (int i = 0; i < 3; ++i)
        Stack().OnCollect(Brick(i));
    PlatformHandler& platform = ThePlatform();
    Contacts().OnTriggerEnter(Zone(platform));
    const int first = FramesToNextPiece(platform);
    EXPECT_NEAR(first * kFrame, 0.2, 1.01 * kFrame) << "the first frame with 0.2 s gathered";
    EXPECT_EQ(FramesToNextPiece(platform), first) << "the excess is dropped at each placement";
    EXPECT_EQ(FramesToNextPiece(platform), first);
    EXPECT_EQ(Stack().GetCount(), 0u);
    // With no brick left a piece is still taken, and it stays hidden for good.
    EXPECT_EQ(FramesToNextPiece(platform), first);
    EXPECT_EQ(FramesToNextPiece(platform), first);
    EXPECT_FALSE(Piece(3).IsActiveSelf());
    EXPECT_FALSE(Piece(4).IsActiveSelf());

    // Leaving halfway to the next placement keeps the time gathered so far.
    for (int i = 0; i < first / 2; ++i)
        Frame();
    const std::size_t beforeExit = platform.GetPieceCount();
    Contacts().OnTriggerExit(Zone(platform));
    RunFor(1);
    EXPECT_EQ(platform.GetPieceCount(), beforeExit) << "nothing taken outside";
    Contacts().OnTriggerEnter(Zone(platform));
    EXPECT_EQ(FramesToNextPiece(platform), first - first / 2)
        << "the carried-over timer brings the next piece sooner";
    EXPECT_FALSE(Piece(3).IsActiveSelf());
}

TEST_F(BrickStackTest, ABuiltPlatformLetsTheTimerGrowAndTheNextPlatformStartsAtOnce) {
    Load();
    PlayLevel();
    PlatformHandler& platform = ThePlatform();
    while (platform.GetNextPiece()) {
    }
    Contacts().OnTriggerEnter(Zone(platform));
    RunFor(1);  // nothing to take: the timer grows past 0.2

    auto second = assets_->LoadTemplate("templates/Platform.json");
    ASSERT_NE(second, nullptr);
    Platform::GameObject* root = Platform::InstantiateRoot(*second, nullptr);
    auto& next = *root->GetComponent<PlatformHandler>();
    // Leaving a platform that is not the one being built changes nothing.
    Contacts().OnTriggerExit(Zone(next));
    Contacts().OnTriggerEnter(Zone(next));
    EXPECT_EQ(FramesToNextPiece(next), 1) << "the grown timer places in the first frame inside";
    Contacts().OnTriggerExit(Zone(platform));
    EXPECT_NEAR(FramesToNextPiece(next) * kFrame, 0.2, 1.01 * kFrame)
        << "leaving the old platform leaves the building of the new one under way";
}

// The whole road of a brick, with the real physics: walked over, carried, and
// flown onto the platform when the boy walks into its zone.
TEST_F(BrickStackTest, WalkingOverBricksAndIntoThePlatformBridgesIt) {
    Load();
    PlayLevel();
    for (int i = 0; i < 3; ++i) {
        const Vector3 at = Brick(i).GetTransform().GetPosition();
        Target().SetPosition({at.x, 0, at.z});
        RunFor(2);
        EXPECT_EQ(Stack().GetCount(), static_cast<std::size_t>(i + 1)) << "brick " << i;
    }
    const Vector3 edge = InLevel("Platform")->GetTransform().GetPosition();
    Target().SetPosition({0, 0, edge.z - 1});
    RunFor(2);
    EXPECT_EQ(Stack().GetCount(), 0u);
    int shown = 0;
    for (int i = 0; i < 10; ++i)
        shown += Piece(i).IsActiveSelf() ? 1 : 0;
    EXPECT_EQ(shown, 3) << "one piece per brick carried";
    EXPECT_TRUE(Piece(0).IsActiveSelf()) << "built from the near end";
}

}  // namespace
}  // namespace GameTesting
