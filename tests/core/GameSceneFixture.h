#pragma once
// GameSceneFixture: the shipped scene "Game" in a headless runtime with the
// services the game uses: the save in memory, analytics kept in memory, a
// haptics service without a device (or a given one), pointer input, the UI,
// physics, tweens and animation. Frames run at 1/60 s. A test may edit the scene file
// first: the assets are then copied to a temporary folder with the edit applied.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

#include "core/GameManager.h"
#include "app/Registration.h"
#include "core/LevelHandler.h"
#include "core/SaveLoadManager.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/data/AssetLibrary.h"
#include "platform/data/Json.h"
#include "platform/data/ProjectSettings.h"
#include "platform/visual/VisualTypes.h"
#include "platform/input/PointerInput.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Screen.h"
#include "platform/device/Analytics.h"
#include "platform/device/Haptics.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "platform/storage/SaveStore.h"
#include "platform/tween/TweenEngine.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIEventSystem.h"
#include "ui/UIManager.h"

namespace GameTesting {

namespace fs = std::filesystem;
using Game::Scripts::Core::GameManager;

inline constexpr float kFrame = 1.0f / 60.0f;

class GameSceneFixture : public ::testing::Test {
protected:
    // Call before Load to play a copy of the assets (made once per test), which
    // the test may change; returns the copy's folder.
    const fs::path& CopyAssets() {
        static std::atomic<int> serial{0};
        if (!tempAssets_.empty())
            return tempAssets_;
        tempAssets_ = fs::temp_directory_path() / ("roadguard-scene-" + std::to_string(::getpid()) +
                                                   "-" + std::to_string(serial++));
        fs::remove_all(tempAssets_);
        fs::copy(ROADGUARD_ASSETS_DIR, tempAssets_, fs::copy_options::recursive);
        return tempAssets_;
    }
    // Call before Load to play a copy of the assets with the scene edited.
    void EditScene(const std::function<void(Platform::Json& scene)>& edit) {
        const fs::path scenePath = CopyAssets() / "scenes" / "Game.json";
        Platform::Json scene = Platform::Json::parse(std::ifstream(scenePath));
        edit(scene);
        std::ofstream(scenePath, std::ios::trunc) << scene.dump(2);
    }

    // Sets up the runtime and its services, loads the scene and runs its first
    // frame (the start hooks: the level is made and the main menu begins to fade in).
    void Load(std::unique_ptr<Platform::HapticDevice> device = Platform::MakeNoHapticDevice()) {
        Platform::Screen::SetSize(screenWidth, screenHeight);
        App::RegisterAllTypes();
        // The flags are process-wide: every test starts from a fresh process's state.
        GameManager::CanStart = false;
        GameManager::IsRunning = false;
        GameManager::IsLevelEnd = false;
        UIManager::ForgetRestart();

        runtime_ = std::make_unique<Platform::Runtime>();
        Platform::Runtime& rt = *runtime_;
        assets_ = &rt.SetService(std::make_unique<Platform::AssetLibrary>(
            tempAssets_.empty() ? fs::path(ROADGUARD_ASSETS_DIR) : tempAssets_));
        assets_->LoadProjectSettings();
        rt.GetClock().fixedDeltaTime = Platform::ProjectSettings::Current().GetFixedStep();
        store_ = savePath.empty() ? &Platform::InstallSaveStore(
                                        rt, std::make_unique<Platform::MemoryKeyValueStore>())
                                  : &Platform::InstallSaveStore(rt, savePath);
        for (const auto& [key, value] : presetSave)
            store_->SetInt(key, value);
        (void)SaveLoadManager::CompleteRecordedWin();  // as the app's start does
        analytics_ = &Platform::InstallAnalytics(rt, std::unique_ptr<Platform::AnalyticsSink>());
        haptics_ = &Platform::InstallHaptics(rt, std::move(device));
        input_ = &Platform::InstallInput(rt);
        Platform::InstallUi(rt);
        Platform::InstallPhysics(rt);
        Platform::InstallTweens(rt);
        Platform::InstallAnimation(rt);
        Platform::UseAssetLibraryForScenes(rt, *assets_);
        rt.LoadSceneNow("Game");
        if (!allowLoadErrors) {
            ASSERT_TRUE(assets_->GetErrors().empty()) << assets_->GetErrors().front().ToString();
        }
        Frame();
    }

    void TearDown() override {
        runtime_.reset();
        LevelHandler::SetTestLevelOverride({});
        Platform::Screen::SetSize(540, 960);
        if (!tempAssets_.empty())
            fs::remove_all(tempAssets_);
    }

    void Frame() { runtime_->Frame(kFrame); }
    // Runs frames until `seconds` more of game time have passed.
    void RunFor(double seconds) {
        const double end = Time() + seconds - 1e-6;
        while (Time() < end)
            Frame();
    }
    // Runs frames until the game time reaches `t`.
    void RunUntil(double t) { RunFor(t - Time()); }
    [[nodiscard]] double Time() const { return runtime_->GetClock().time; }

    [[nodiscard]] Platform::GameObject* Find(std::string_view path) const {
        return runtime_->GetActiveScene().FindByPath(path);
    }
    template <class T>
    [[nodiscard]] T* Get(std::string_view path) const {
        Platform::GameObject* o = Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    [[nodiscard]] bool IsShown(std::string_view path) const {
        Platform::GameObject* o = Find(path);
        return o && o->IsActiveInHierarchy();
    }

    // Presses and releases the pointer at the centre of a UI object's screen
    // rectangle, a frame each, as a finger would.
    void Tap(std::string_view path) {
        Platform::GameObject* o = Find(path);
        ASSERT_NE(o, nullptr) << path;
        const Platform::Rect r = o->GetComponent<Platform::RectTransform>()->GetScreenRect();
        input_->PointerDown(r.x + r.width / 2, r.y + r.height / 2);
        Frame();
        input_->PointerUp(r.x + r.width / 2, r.y + r.height / 2);
        Frame();
    }

    // The time of the first frame after the main menu has faded in and taken
    // input, then a tap on play (or, after RETRY or NEXT, on the tap-to-start
    // control): the intro is running afterwards.
    void StartLevel() {
        RunFor(0.3);
        Tap(IsShown("Canvas/Main Menu/Play Button") ? "Canvas/Main Menu/Play Button"
                                                    : "Canvas/Main Menu/Tap To Start");
        ASSERT_TRUE(GameManager::CanStart);
    }

    int screenWidth = 540;
    int screenHeight = 960;
    std::vector<std::pair<std::string, int>> presetSave;
    fs::path savePath;             // empty: the save lives in memory
    bool allowLoadErrors = false;  // a test of broken data sets it before Load

    fs::path tempAssets_;
    std::unique_ptr<Platform::Runtime> runtime_;
    Platform::AssetLibrary* assets_ = nullptr;
    Platform::KeyValueStore* store_ = nullptr;
    Platform::Analytics* analytics_ = nullptr;
    Platform::Haptics* haptics_ = nullptr;
    Platform::PointerInput* input_ = nullptr;
};

}  // namespace GameTesting
