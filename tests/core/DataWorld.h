#pragma once
// DataWorld: a small headless world built from inline JSON, for tests of the
// game's components without the whole game scene. It has the real project
// settings (layers, their collision matrix, tags), physics, tweens, animation
// and the UI installed, and the game's types registered. Objects are written
// as in a level file, so their private fields are set the way the data sets
// them; templates and assets come from the game's own assets folder.
//
//     GameObject& root = world.Build(R"({"name": "World", "children": [...]})");
//     world.RunFor(2.5);

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/Registration.h"
#include "core/GameManager.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/data/AssetLibrary.h"
#include "platform/data/ProjectSettings.h"
#include "platform/device/Analytics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Runtime.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "platform/storage/SaveStore.h"
#include "platform/tween/TweenEngine.h"
#include "platform/ui/UIEventSystem.h"

namespace GameTesting {

class DataWorld {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    DataWorld() {
        App::RegisterAllTypes();
        using Game::Scripts::Core::GameManager;
        GameManager::CanStart = false;
        GameManager::IsRunning = false;
        GameManager::IsLevelEnd = false;
        runtime_ = std::make_unique<Platform::Runtime>();
        assets_ = &runtime_->SetService(
            std::make_unique<Platform::AssetLibrary>(std::filesystem::path(ROADGUARD_ASSETS_DIR)));
        assets_->LoadProjectSettings();
        runtime_->GetClock().fixedDeltaTime = Platform::ProjectSettings::Current().GetFixedStep();
        Platform::InstallSaveStore(*runtime_, std::make_unique<Platform::MemoryKeyValueStore>());
        analytics_ =
            &Platform::InstallAnalytics(*runtime_, std::unique_ptr<Platform::AnalyticsSink>());
        Platform::InstallUi(*runtime_);
        Platform::InstallPhysics(*runtime_);
        Platform::InstallTweens(*runtime_);
        Platform::InstallAnimation(*runtime_);
    }
    ~DataWorld() {
        runtime_.reset();
        for (const auto& file : files_)
            std::filesystem::remove(file);
    }
    DataWorld(const DataWorld&) = delete;
    DataWorld& operator=(const DataWorld&) = delete;

    // Builds one root object (with its children) from level-file JSON; the
    // creation hooks run at once, the start hooks at the next frame.
    Platform::GameObject& Build(const std::string& json) {
        static std::atomic<int> serial{0};
        const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                           ("roadguard-world-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(serial++) + ".json");
        std::ofstream(file, std::ios::trunc) << json;
        files_.push_back(file);
        const auto parsed = assets_->LoadTemplateFile(file);
        EXPECT_TRUE(assets_->GetErrors().empty())
            << (assets_->GetErrors().empty() ? "" : assets_->GetErrors().front().ToString());
        const auto roots = Platform::InstantiateTemplate(*parsed, nullptr);
        EXPECT_EQ(roots.size(), 1u);
        return *roots.front();
    }

    void Frame() { runtime_->Frame(kFrame); }
    // Runs frames until `seconds` more of game time have passed.
    void RunFor(double seconds) {
        const double end = Time() + seconds - 1e-6;
        while (Time() < end)
            Frame();
    }
    [[nodiscard]] double Time() const { return runtime_->GetClock().time; }

    [[nodiscard]] Platform::GameObject* Find(std::string_view path) const {
        return runtime_->GetActiveScene().FindByPath(path);
    }
    template <class T>
    [[nodiscard]] T* Get(std::string_view path) const {
        Platform::GameObject* o = Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    [[nodiscard]] int Layer(std::string_view name) const {
        return Platform::ProjectSettings::Current().NameToLayer(name);
    }

    [[nodiscard]] Platform::Runtime& GetRuntime() { return *runtime_; }
    // How many level ends were reported as won and as lost.
    [[nodiscard]] int CountFinished(bool success) const {
        int n = 0;
        for (const Platform::AnalyticsEvent& e : analytics_->GetEvents())
            n += e.kind == Platform::AnalyticsEvent::Kind::Finished && e.success == success;
        return n;
    }

private:
    std::unique_ptr<Platform::Runtime> runtime_;
    Platform::AssetLibrary* assets_ = nullptr;
    Platform::Analytics* analytics_ = nullptr;
    std::vector<std::filesystem::path> files_;
};

}  // namespace GameTesting
