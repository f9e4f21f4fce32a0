// Singleton<T>: the most recent instance wins, and after a scene reload I
// names the new scene's instance (and null in between, never a freed one).

#include <gtest/gtest.h>

#include "core/Singleton.h"
#include "platform/scene/Runtime.h"

namespace {

class Hub : public Singleton<Hub> {};

TEST(SingletonTest, LatestInstanceWinsAndReloadReplacesIt) {
    Platform::Runtime runtime;
    runtime.SetSceneLoader([](Platform::Runtime& rt, Platform::Scene&) {
        rt.CreateObject("Hub").AddComponent<Hub>();
    });
    runtime.LoadSceneNow("Game");
    Hub* first = Hub::I.Get();
    ASSERT_NE(first, nullptr);

    Hub& second = runtime.CreateObject("Another").AddComponent<Hub>();
    EXPECT_EQ(Hub::I.Get(), &second) << "no check for an existing instance";
    const Platform::Ref<Hub> secondRef = second;

    runtime.LoadScene("Game");
    runtime.Frame(0.016f);
    EXPECT_FALSE(secondRef);
    ASSERT_NE(Hub::I.Get(), nullptr);
    EXPECT_EQ(&Hub::I->GetGameObject().GetScene(), &runtime.GetActiveScene());
}

}  // namespace
