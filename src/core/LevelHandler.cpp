#include "core/LevelHandler.h"

#include "core/GameManager.h"
#include "core/Level.h"
#include "core/SaveLoadManager.h"
#include "platform/data/Instantiate.h"
#include "platform/data/Reflect.h"
#include "platform/log/Log.h"
#include "input/TouchHandler.h"
#include "ui/UIManager.h"

namespace {

Platform::TemplateRef<Level>& TestLevelOverride() {
    static Platform::TemplateRef<Level> level;
    return level;
}

}  // namespace

void Level::Reflect(Platform::TypeBuilder<Level>& /*t*/) {}

void LevelHandler::Reflect(Platform::TypeBuilder<LevelHandler>& t) {
    t.Field("testLevel", &LevelHandler::testLevel)
        .Field("pool", &LevelHandler::pool)
        .Field("allLevels", &LevelHandler::allLevels)
        .Field("crntLevel", &LevelHandler::crntLevel);
}

void LevelHandler::Start() {
    CreateLevel();
    if (TouchHandler* touch = TouchHandler::Get()) {
        touch->Initialize(touch->useJoystick ? TouchTypes::Joystick : TouchTypes::Core, true, true);
    } else if (UIManager* ui = UIManager::Get()) {
        // A scene without touch input still shows its menu, so the level can be seen.
        ui->Initialize(true);
    }
}

int LevelHandler::ChooseLevelIndex(int savedLevel, int count) {
    if (count <= 0)
        return 0;
    // The game only ever counts up from 0, but a damaged save may hold a
    // negative index: keep it inside the list rather than index before it.
    const int index = savedLevel % count;
    return index < 0 ? index + count : index;
}

void LevelHandler::CreateLevel() {
    const Platform::TemplateRef<Level>& test =
        TestLevelOverride() ? TestLevelOverride() : testLevel;
    if (!test && allLevels.empty())
        return;
    const int index =
        ChooseLevelIndex(SaveLoadManager::GetLevel(), static_cast<int>(allLevels.size()));
    const Platform::TemplateRef<Level>& chosen =
        test ? test : allLevels[static_cast<std::size_t>(index)];
    crntLevel = Platform::Instantiate(chosen, pool.Get());
    if (!crntLevel) {
        // A list entry whose file failed to load (the load error is logged):
        // without a level the game must not be startable.
        Platform::Log::Error("level {} of the list could not be created", index);
        return;
    }
    Game::Scripts::Core::GameManager::CanStart = true;
}

Level* LevelHandler::GetLevel() const {
    return crntLevel.Get();
}

void LevelHandler::SetTestLevelOverride(Platform::TemplateRef<Level> level) {
    TestLevelOverride() = std::move(level);
}

const Platform::TemplateRef<Level>& LevelHandler::GetTestLevelOverride() {
    return TestLevelOverride();
}
