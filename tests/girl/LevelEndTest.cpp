// The shipped first level, played by no one after PLAY: a mob catches the
// girl, the level fails once, and a retry plays the same level again.

#include <gtest/gtest.h>

#include "core/GameSceneFixture.h"
#include "core/SaveLoadManager.h"
#include "girl/GirlBehaviour.h"
#include "mobs/Mob.h"
#include "platform/data/Snapshot.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/CanvasGroup.h"

namespace {

using GameTesting::GameManager;

class LevelEndTest : public GameTesting::GameSceneFixture {
protected:
    [[nodiscard]] int Finished(bool success) const {
        int n = 0;
        for (const auto& e : analytics_->GetEvents())
            n += e.kind == Platform::AnalyticsEvent::Kind::Finished && e.success == success;
        return n;
    }
};

TEST_F(LevelEndTest, DoingNothingAfterTheIntroLetsAMobCatchTheGirlAndFailsTheLevelOnce) {
    Load();
    StartLevel();
    RunFor(3);
    ASSERT_TRUE(GameManager::IsRunning) << "the intro is over";
    for (int i = 0; i < 30 * 60 && GameManager::CanStart; ++i)
        Frame();
    ASSERT_FALSE(GameManager::CanStart) << "the level ended";
    EXPECT_FALSE(GameManager::IsRunning);
    EXPECT_EQ(Finished(false), 1);
    EXPECT_EQ(Finished(true), 0);

    // She is carried off by the mob that caught her, and the mobs run for the escape point.
    GirlBehaviour* girl = GirlBehaviour::I.Get();
    ASSERT_NE(girl, nullptr);
    Platform::Transform* carrier = girl->GetTransform().GetParent();
    ASSERT_NE(carrier, nullptr);
    ASSERT_NE(carrier->GetGameObject().GetComponent<Mob>(), nullptr);
    EXPECT_TRUE(girl->GetComponent<Platform::Rigidbody>()->GetIsKinematic());
    EXPECT_EQ(girl->GetAnimState(), GirlBehaviour::AnimStates::Cry);
    const Platform::Json snapshot = Platform::Snapshot::Take(*runtime_);
    EXPECT_FALSE(snapshot["statics"]["GameManager"]["CanStart"].get<bool>());

    const float before = carrier->GetPosition().z;
    RunFor(2);
    EXPECT_LT(carrier->GetPosition().z, before - 2) << "carried back along the road";
    EXPECT_EQ(Finished(false), 1) << "one failure report";
    EXPECT_EQ(Get<Platform::CanvasGroup>("Canvas/Fail")->GetAlpha(), 1.0f);

    Tap("Canvas/Fail/Retry Button");
    Frame();
    EXPECT_EQ(SaveLoadManager::GetLevel(), 0) << "a retry plays the same level";
    EXPECT_TRUE(GameManager::CanStart);
}

}  // namespace
