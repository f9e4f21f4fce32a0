// The spline follower: a smooth path through its points, walked at an even
// speed, that stops at its end and says so once.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/TempDir.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/CatmullRomPath.h"
#include "platform/animation/SplineFollower.h"
#include "platform/data/AssetLibrary.h"
#include "platform/data/Reflect.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

namespace Platform {
namespace {

// The five points have one repeat, so four distinct points give segments 0 to 2, and the parameter
// 0 to 1 runs from one end of a segment to the other. Only the very first point is compared
// exactly; the rest get a tolerance for float rounding.
TEST(CatmullRomPathTest, PassesThroughEveryPointAndMeasuresItsLength) {
    const std::vector<Vector3> points{{0, 0, 0}, {2, 0, 5}, {2, 0, 5}, {-1, 0, 9}, {0, 0, 15}};
    const CatmullRomPath path(points);
    EXPECT_EQ(path.PointOnSegment(0, 0), points[0]);
    EXPECT_LT(Vector3::Distance(path.PointOnSegment(0, 1), points[1]), 1e-5f);
    EXPECT_LT(Vector3::Distance(path.PointOnSegment(1, 1), points[3]),
              1e-5f);  // the repeat counts once
    EXPECT_LT(Vector3::Distance(path.PointOnSegment(2, 1), points[4]), 1e-5f);
    // Longer than the straight line through the points, not by much for a gentle path.
    float chords = 0;
    // The repeated point adds a chord of 0, so the sum is about 5.39 + 0 + 5 + 6.08 = 16.47, and
    // the length must lie between that and about 18.11.
    for (std::size_t i = 1; i < points.size(); ++i)
        chords += Vector3::Distance(points[i - 1], points[i]);
    EXPECT_GE(path.GetLength(), chords - 1e-3f);
    EXPECT_LE(path.GetLength(), chords * 1.1f);
    // A distance outside the path is clamped to its nearer end, and the clamped result is the
    // stored point itself, hence the exact comparison.
    EXPECT_EQ(path.PointAtDistance(-1), points.front());
    EXPECT_EQ(path.PointAtDistance(1000), points.back());

    // Two points make a straight line, walked evenly.
    const CatmullRomPath line({{0, 0, 0}, {0, 0, 10}});
    EXPECT_NEAR(line.GetLength(), 10, 1e-3);
    EXPECT_LT(Vector3::Distance(line.PointAtDistance(2.5f), {0, 0, 2.5f}), 1e-3f);
    // A single point has no segment to walk, yet building the path must still work and give length
    // 0.
    EXPECT_EQ(CatmullRomPath({{1, 2, 3}}).GetLength(), 0);
}

class SplineFollowerTest : public ::testing::Test {
protected:
    // At speed 3.5 a frame of 0.1 covers 0.35, the number the tests below count in. The runtime
    // keeps the component, so follower is only a borrowed pointer.
    SplineFollowerTest() {
        follower = &runtime.CreateObject("Path").AddComponent<SplineFollower>();
        follower->SetPoints({{0, 0, 0}, {1, 0, 4}, {0, 0, 8}});
        follower->SetSpeed(3.5f);
        follower->GetOnEndReached().AddListener(Callback::Lambda([this] { ++ends; }));
    }
    Runtime runtime;
    SplineFollower* follower = nullptr;
    int ends = 0;
};

// The straight chords alone are 2 * sqrt(17), about 8.25 long, so the walk needs at least 24
// frames of 0.35.
TEST_F(SplineFollowerTest, WalksAtItsSpeedAndSignalsTheEndOnce) {
    runtime.Frame(0.1f);  // the start hook puts the follower at its first point
    EXPECT_EQ(follower->GetTransform().GetPosition(), (Vector3{0, 0, 0}));
    EXPECT_FALSE(follower->IsPlaying());

    follower->Play();
    Vector3 last = follower->GetTransform().GetPosition();
    int frames = 0;
    // The cap of 1000 frames makes a follower that never ends fail the test rather than hang it.
    while (follower->IsPlaying() && frames < 1000) {
        runtime.Frame(0.1f);
        ++frames;
        const float step = Vector3::Distance(last, follower->GetTransform().GetPosition());
        last = follower->GetTransform().GetPosition();
        // The last step is cut short at the end of the path, so it is left out. The others are
        // measured as straight distances between positions, which on a curve fall slightly below
        // the 0.35 walked, hence the wide tolerance.
        if (follower->IsPlaying()) {
            EXPECT_NEAR(step, 0.35f, 0.02f) << "frame " << frames;
        }
    }
    EXPECT_EQ(frames, static_cast<int>(std::ceil(follower->GetLength() / 0.35f)));
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(follower->HasReachedEnd());
    EXPECT_EQ(follower->GetTransform().GetPosition(), (Vector3{0, 0, 8}));

    follower->Play();  // already at the end: nothing more to walk, nothing fires
    for (int i = 0; i < 5; ++i)
        runtime.Frame(0.1f);
    EXPECT_EQ(ends, 1);
}

TEST_F(SplineFollowerTest, StopAndDisableHoldItWhereItIs) {
    follower->Play();
    for (int i = 0; i < 4; ++i)
        runtime.Frame(0.1f);
    follower->Stop();
    const float stopped = follower->GetDistance();
    // Four frames of 0.35 make 1.4, so the first frame after Play already walks.
    EXPECT_NEAR(stopped, 1.4f, 1e-4);
    for (int i = 0; i < 4; ++i)
        runtime.Frame(0.1f);
    EXPECT_EQ(follower->GetDistance(), stopped);

    // Play after Stop goes on from the held distance instead of starting over. Disabling then
    // pauses without ending the play state: after enabling, one frame adds 0.35 with no further
    // Play.
    follower->Play();
    follower->SetEnabled(false);
    for (int i = 0; i < 4; ++i)
        runtime.Frame(0.1f);
    EXPECT_EQ(follower->GetDistance(), stopped);
    follower->SetEnabled(true);
    runtime.Frame(0.1f);
    EXPECT_NEAR(follower->GetDistance(), stopped + 0.35f, 1e-4);
    EXPECT_EQ(ends, 0);
}

// Counts end-of-path events reaching the scene.
class FinishCounter final : public Component {
public:
    static void Reflect(TypeBuilder<FinishCounter>& t) {
        // The scene data reaches this method as "FinishCounter.OnFinish", so the name given here
        // must match the part after the dot.
        t.Operation("OnFinish", &FinishCounter::OnFinish);
    }
    void OnFinish() { ++finishes; }
    int finishes = 0;
};

TEST(SplineFollowerDataTest, MovesItsTargetAlongAPathThatMovesWithTheLevel) {
    RegisterAnimationTypes();
    // The scene names its component types as text, so they have to be registered before it is
    // loaded.
    TypeRegistry::Instance().Register<FinishCounter>("FinishCounter");
    RoadguardTest::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "scenes");
    std::ofstream(dir.Path() / "scenes/Game.json") << R"({"objects": [
        {"name": "Level", "position": [0, 0, 100], "children": [
          {"name": "Girl", "components": [{"type": "FinishCounter"}]},
          {"name": "GirlTarget"},
          {"name": "Path", "components": [{"type": "SplineFollower", "points": [[0, 0, 0], [0, 0, 2]],
            "space": "Level", "target": "Level/GirlTarget", "speed": 10, "playing": true,
            "onEndReached": [{"target": "Level/Girl", "method": "FinishCounter.OnFinish"}]}]}
        ]}
    ]})";
    Runtime runtime;
    AssetLibrary& assets = runtime.SetService(std::make_unique<AssetLibrary>(dir.Path()));
    // The library has to be hooked up before LoadSceneNow, which finds scenes/Game.json by the
    // bare name "Game".
    UseAssetLibraryForScenes(runtime, assets);
    runtime.LoadSceneNow("Game");
    ASSERT_TRUE(assets.GetErrors().empty()) << assets.GetErrors().front().ToString();
    const Scene& scene = runtime.GetActiveScene();
    const Transform& target = scene.FindByPath("/Level/GirlTarget")->GetTransform();
    runtime.Frame(0.1f);
    // Speed 10 for 0.1 seconds is 1 unit along the path. The points are in the space of Level,
    // which stands at z = 100, so the target is at 101.
    EXPECT_LT(Vector3::Distance(target.GetPosition(), {0, 0, 101}), 1e-3f);
    // With a target set, the follower's own object stays where its parent puts it.
    EXPECT_EQ(scene.FindByPath("/Level/Path")->GetTransform().GetPosition(), (Vector3{0, 0, 100}));
    for (int i = 0; i < 5; ++i)
        runtime.Frame(0.1f);
    // The path is 2 units long and is finished in the second frame. The frames after that show
    // that the target holds at 102 and that the event does not fire again.
    EXPECT_EQ(target.GetPosition(), (Vector3{0, 0, 102}));
    EXPECT_EQ(scene.FindByPath("/Level/Girl")->GetComponent<FinishCounter>()->finishes, 1);
}

}  // namespace
}  // namespace Platform
