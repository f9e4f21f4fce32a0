// The shipped scene with one part taken out: the game loads what is left, plays
// through a level's start, win, loss and a reload without stopping, and logs
// each missing part once in all (as the load error --validate prints), however
// often the game reaches for it.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "core/GameSceneFixture.h"
#include "platform/log/Log.h"

namespace GameTesting {
namespace {

using Platform::Json;

// Removes the object at a slash path of names ("Canvas/Fail") from the scene file.
void RemoveObject(Json& scene, std::string_view path) {
    Json* list = &scene["objects"];
    while (true) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        auto it = std::find_if(list->begin(), list->end(),
                               [name](const Json& o) { return o["name"] == name; });
        ASSERT_NE(it, list->end()) << name;
        if (slash == std::string_view::npos) {
            list->erase(it);
            return;
        }
        list = &(*it)["children"];
        path.remove_prefix(slash + 1);
    }
}

// Removes the component of `type` from the root object `object`.
void RemoveComponent(Json& scene, std::string_view object, std::string_view type) {
    for (Json& o : scene["objects"]) {
        if (o["name"] != object)
            continue;
        Json& components = o["components"];
        const auto before = components.size();
        components.erase(std::remove_if(components.begin(), components.end(),
                                        [type](const Json& c) { return c["type"] == type; }),
                         components.end());
        ASSERT_EQ(components.size(), before - 1) << type;
        return;
    }
    FAIL() << object;
}

struct BrokenScene {
    const char* name;
    std::function<void(Json&)> edit;
    // A part of the one logged error that names what is missing.
    const char* named;
    // Whether a tap on play still leads into the running level.
    bool levelRuns;
};

void PrintTo(const BrokenScene& broken, std::ostream* os) {
    *os << broken.name;
}

const BrokenScene kScenes[] = {
    {"UIManager", [](Json& s) { RemoveComponent(s, "Canvas", "UIManager"); }, "no UIManager",
     false},
    {"LevelHandler", [](Json& s) { RemoveComponent(s, "Managers", "LevelHandler"); },
     "no LevelHandler", false},
    {"PrizeHandler", [](Json& s) { RemoveObject(s, "Prize Handler"); }, "no PrizeHandler", true},
    {"TouchHandler", [](Json& s) { RemoveObject(s, "Touch Handler"); }, "no TouchHandler", true},
    {"CameraController", [](Json& s) { RemoveComponent(s, "Main Camera", "CameraController"); },
     "no CameraController", true},
    {"EnemyManager", [](Json& s) { RemoveComponent(s, "Enemies", "EnemyManager"); },
     "no EnemyManager", true},
    {"LevelPool", [](Json& s) { RemoveObject(s, "Level Pool"); }, "'Level Pool'", true},
    {"FailPanel", [](Json& s) { RemoveObject(s, "Canvas/Fail"); }, "pnl/fail", true},
    {"SuccessPanel", [](Json& s) { RemoveObject(s, "Canvas/Success"); }, "pnl/success", true},
};

class BrokenSceneTest : public GameSceneFixture, public ::testing::WithParamInterface<BrokenScene> {
protected:
    void SetUp() override {
        Platform::Log::SetCapture([this](Platform::Log::Level level, std::string_view line) {
            if (level == Platform::Log::Level::Error)
                ++errors_[std::string(line)];
        });
    }
    void TearDown() override {
        Platform::Log::SetCapture(nullptr);
        GameSceneFixture::TearDown();
    }

    // Taps the object when the scene still has it.
    void TapIfPresent(std::string_view path) {
        if (Find(path))
            Tap(path);
    }

    std::map<std::string, int> errors_;  // each logged error line, and how often
};

TEST_P(BrokenSceneTest, PlaysOnAndLogsEachMissingPartOnce) {
    const BrokenScene& broken = GetParam();
    EditScene(broken.edit);
    allowLoadErrors = true;
    Load();
    ASSERT_FALSE(HasFatalFailure());

    RunFor(0.3);
    TapIfPresent("Canvas/Main Menu/Play Button");
    RunFor(3);
    EXPECT_EQ(GameManager::IsRunning, broken.levelRuns);
    GameManager::OnLevelCompleted();
    RunFor(4);
    GameManager::OnLevelFailed();
    RunFor(1);
    GameManager::ReloadScene(false);
    RunFor(1);
    EXPECT_EQ(runtime_->GetSceneLoadCount(), 2) << "the game went on to a reload";

    // Every part missing here is a load error: the run logs those, each once, and
    // nothing more while it skips what needs them.
    std::map<std::string, int> loadErrors;
    for (const Platform::LoadError& e : assets_->GetErrors())
        ++loadErrors[e.ToString()];
    EXPECT_EQ(errors_, loadErrors);
    const auto naming = std::count_if(errors_.begin(), errors_.end(), [&](const auto& entry) {
        return entry.first.find(broken.named) != std::string::npos;
    });
    EXPECT_EQ(naming, 1) << "one error names '" << broken.named << "'";
}

INSTANTIATE_TEST_SUITE_P(OnePartRemoved, BrokenSceneTest, ::testing::ValuesIn(kScenes),
                         [](const auto& param) { return std::string(param.param.name); });

class BrokenSceneOutcomeTest : public GameSceneFixture {};

TEST_F(BrokenSceneOutcomeTest, WithoutThePrizeHandlerAWinStillShowsTheSuccessPanel) {
    EditScene([](Json& s) { RemoveObject(s, "Prize Handler"); });
    allowLoadErrors = true;
    Load();
    StartLevel();
    RunFor(3);
    GameManager::OnLevelCompleted();
    RunFor(0.5);
    EXPECT_TRUE(IsShown("Canvas/Success/Next Level Button"));
    EXPECT_FLOAT_EQ(Get<Platform::CanvasGroup>("Canvas/Success")->GetAlpha(), 1);
}

}  // namespace
}  // namespace GameTesting
