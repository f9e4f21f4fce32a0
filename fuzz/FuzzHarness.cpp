#include "FuzzHarness.h"

#include <LinearMath/btAlignedAllocator.h>
#include <spdlog/spdlog.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <unordered_map>

#include "app/Registration.h"
#include "core/GameManager.h"
#include "core/LevelHandler.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/data/Json.h"
#include "platform/data/ProjectSettings.h"
#include "platform/data/Snapshot.h"
#include "platform/device/Analytics.h"
#include "platform/device/Haptics.h"
#include "platform/input/PointerInput.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Random.h"
#include "platform/scene/Screen.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "platform/storage/SaveStore.h"
#include "platform/tween/TweenEngine.h"
#include "platform/ui/UIEventSystem.h"

namespace fs = std::filesystem;

namespace Fuzz {

namespace {

// Every physics world sets up pools of a few megabytes in Bullet. Under the address
// sanitizer each such block is fresh pages, zeroed by the kernel, every time, which
// took about half of each run; the harness keeps Bullet's large blocks for the next
// world. Bullet's own memory only: the game's allocations stay with the sanitizer.
constexpr std::size_t kLargeBlock = 64 * 1024;

struct LargeBlocks {
    std::unordered_map<void*, std::size_t> sizes;  // every large block, in use or free
    std::multimap<std::size_t, void*> free;
};

// Never destroyed: the blocks stay reachable to the leak check at exit.
LargeBlocks& Blocks() {
    static auto* blocks = new LargeBlocks;
    return *blocks;
}

void* BulletAlloc(std::size_t size) {
    if (size < kLargeBlock)
        return std::malloc(size);
    LargeBlocks& b = Blocks();
    if (const auto it = b.free.find(size); it != b.free.end()) {
        void* block = it->second;
        b.free.erase(it);
        return block;
    }
    void* block = std::malloc(size);
    b.sizes.emplace(block, size);
    return block;
}

void BulletFree(void* block) {
    LargeBlocks& b = Blocks();
    if (const auto it = b.sizes.find(block); it != b.sizes.end()) {
        b.free.emplace(it->second, block);
        return;
    }
    std::free(block);
}

fs::path MakeCopy() {
    // A process that stops on a finding exits without its exit hooks: its copy is
    // removed by the next run, once no process of that number is left.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("roadguard-fuzz-"))
            continue;
        const long pid = std::strtol(name.c_str() + 15, nullptr, 10);
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            fs::remove_all(entry.path(), ec);
    }
    // One copy per process: libFuzzer's -jobs and -fork run several at once.
    const fs::path dir =
        fs::temp_directory_path() / ("roadguard-fuzz-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(ROADGUARD_ASSETS_DIR, dir, fs::copy_options::recursive);
    // Never destroyed: the exit hook runs after the static that Assets() returns is gone.
    static const auto* const copy = new fs::path(dir);
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(*copy, ignored);
    });
    // Every input logs its data errors: formatting them is part of the reading under
    // test, printing them thousands of times a second is not.
    Platform::Log::SetConsoleLevel(Platform::Log::Level::Error);
    if (auto logger = spdlog::get("roadguard"))
        logger->set_level(spdlog::level::off);
    App::RegisterAllTypes();
    btAlignedAllocSetCustom(&BulletAlloc, &BulletFree);
    return dir;
}

}  // namespace

const fs::path& Assets() {
    static const fs::path dir = MakeCopy();
    return dir;
}

void WriteAsset(std::string_view path, const std::uint8_t* data, std::size_t size) {
    const fs::path file = Assets() / path;
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void RestoreAsset(std::string_view path) {
    fs::copy_file(fs::path(ROADGUARD_ASSETS_DIR) / path, Assets() / path,
                  fs::copy_options::overwrite_existing);
}

void StartInput() {
    (void)Assets();
    Platform::Screen::SetSize(540, 960);
    Platform::Random::Seed(0);
    Game::Scripts::Core::GameManager::CanStart = false;
    Game::Scripts::Core::GameManager::IsRunning = false;
    Game::Scripts::Core::GameManager::IsLevelEnd = false;
    LevelHandler::SetTestLevelOverride({});
    // The settings and their sections (physics, tweens) as the shipped project.json has them.
    static const Platform::Json shipped =
        Platform::Json::parse(std::ifstream(fs::path(ROADGUARD_ASSETS_DIR) / "project.json"));
    Platform::LoadErrors errors;
    Platform::ProjectSettings::Current().Load(shipped, "project.json", errors);
}

GameRun::GameRun() : runtime(std::make_unique<Platform::Runtime>()) {
    Platform::Runtime& rt = *runtime;
    assets = &rt.SetService(std::make_unique<Platform::AssetLibrary>(Assets()));
    assets->LoadProjectSettings();
    rt.GetClock().fixedDeltaTime = Platform::ProjectSettings::Current().GetFixedStep();
    Platform::InstallSaveStore(rt, std::make_unique<Platform::MemoryKeyValueStore>());
    Platform::InstallAnalytics(rt, std::unique_ptr<Platform::AnalyticsSink>());
    Platform::InstallHaptics(rt, Platform::MakeNoHapticDevice());
    Platform::InstallInput(rt);
    Platform::InstallUi(rt);
    Platform::InstallPhysics(rt);
    Platform::InstallTweens(rt);
    Platform::InstallAnimation(rt);
}

GameRun::~GameRun() {
    runtime->Quit();
}

void GameRun::Frames(int count) {
    for (int i = 0; i < count; ++i)
        runtime->Frame(1.0f / 60.0f);
}

void GameRun::Dump() {
    (void)Platform::Snapshot::Take(*runtime).dump();
}

}  // namespace Fuzz
