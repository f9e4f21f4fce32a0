#pragma once
// ComponentsFixture: a headless runtime over a private copy of the game's
// assets, with physics, for the reusable components. A test writes the
// templates it needs into the copy (Write), builds them (Spawn) and runs
// frames of 1/60 s. Recorder is a component whose Hit operation scene events
// can call, to see which event fired.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/Registration.h"
#include "platform/TempDir.h"
#include "platform/data/AssetLibrary.h"
#include "platform/data/Json.h"
#include "platform/data/ProjectSettings.h"
#include "platform/data/Reflect.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Runtime.h"

namespace ComponentsTesting {

inline constexpr float kFrame = 1.0f / 60.0f;

class Recorder final : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<Recorder>& t) {
        t.Field("hits", &Recorder::hits).Operation("Hit", &Recorder::Hit);
    }
    void Hit() { ++hits; }
    int hits = 0;
};

class ComponentsFixture : public ::testing::Test {
protected:
    ComponentsFixture() {
        App::RegisterAllTypes();
        Platform::TypeRegistry::Instance().Register<Recorder>("Recorder");
        std::filesystem::copy(ROADGUARD_ASSETS_DIR, dir_.Path(),
                              std::filesystem::copy_options::recursive);
        assets_ = &runtime_.SetService(std::make_unique<Platform::AssetLibrary>(dir_.Path()));
        assets_->SetQuiet(true);
        assets_->LoadProjectSettings();
        runtime_.GetClock().fixedDeltaTime = Platform::ProjectSettings::Current().GetFixedStep();
        Platform::InstallPhysics(runtime_);
    }

    // Writes an assets-relative file of the copy.
    void Write(const std::string& path, const Platform::Json& document) {
        const std::filesystem::path file = dir_.Path() / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << document.dump(2);
    }
    // Builds the template at `path` as a root of the scene (its creation hooks
    // run at once, its start hooks at the next frame).
    Platform::GameObject& Spawn(const std::string& path) {
        auto t = assets_->LoadTemplate(path);
        EXPECT_NE(t, nullptr) << path;
        return *Platform::InstantiateTemplate(*t, nullptr).front();
    }
    // The load errors so far, one line each.
    [[nodiscard]] std::string Errors() const {
        std::string all;
        for (const auto& e : assets_->GetErrors())
            all += e.ToString() + "\n";
        return all;
    }

    void Frame() { runtime_.Frame(kFrame); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }

    RoadguardTest::TempDir dir_;
    Platform::Runtime runtime_;
    Platform::AssetLibrary* assets_ = nullptr;
};

}  // namespace ComponentsTesting
