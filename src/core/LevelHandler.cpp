#include "core/LevelHandler.h"

#include "core/GameManager.h"
#include "core/Level.h"
#include "core/SaveLoadManager.h"
#include "platform/data/AssetLibrary.h"
#include "platform/data/Instantiate.h"
#include "platform/data/Reflect.h"
#include "platform/data/TemplateQuery.h"
#include "platform/log/Log.h"
#include "input/TouchHandler.h"
#include "ui/UIManager.h"

#include <set>
#include <string>

namespace {

Platform::TemplateRef<Level>& TestLevelOverride() {
    static Platform::TemplateRef<Level> level;
    return level;
}

}  // namespace

void Level::Reflect(Platform::TypeBuilder<Level>& t) {
    // What the intro, the camera and the ends of a level look for: without them the
    // level could never be won or lost, so the level list leaves such a file out.
    t.CheckTemplate([](const Platform::ObjectTemplate& level) {
        std::vector<std::string> problems;
        for (const auto& [tag, who] : {std::pair{"Player", "the boy"}, {"Girl", "the girl"}}) {
            if (!Platform::HasActiveTaggedObject(level, tag)) {
                problems.push_back(std::string("a level needs ") + who +
                                   ": an active object tagged \"" + tag + "\"");
            }
        }
        return problems;
    });
}

bool Level::CheckIsLevel(const Platform::ObjectTemplate& file, Platform::AssetLibrary& assets) {
    if (Platform::detail::TemplateRootHas(
            file, [](const Platform::Component& c) { return dynamic_cast<const Level*>(&c); }))
        return true;
    assets.AddError({file.file, "", "a level file's root needs a Level component"});
    return false;
}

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

std::vector<std::size_t> LevelHandler::PlayableLevels(int enough) const {
    // Told once per process: the scene is loaded again after every level.
    static std::set<std::string> told;
    std::vector<std::size_t> playable;
    for (std::size_t i = 0; i < allLevels.size(); ++i) {
        if (enough >= 0 && playable.size() > static_cast<std::size_t>(enough))
            break;
        if (allLevels[i].CanLoad()) {
            playable.push_back(i);
            continue;
        }
        // Its file's own errors were logged when it was read.
        const std::string& path = allLevels[i].path;
        const std::string what = path.empty() ? "is empty" : "'" + path + "' is broken";
        if (told.insert(std::to_string(i) + what).second) {
            Platform::Log::Error("{}: LevelHandler: allLevels/{} {}; the level is skipped",
                                 GetTransform().GetPath(), i, what);
        }
    }
    return playable;
}

void LevelHandler::CreateLevel() {
    const Platform::TemplateRef<Level>& test =
        TestLevelOverride() ? TestLevelOverride() : testLevel;
    // Broken entries of the list are left out, so one bad file does not stop the others.
    // At saved index N with more than N playable layouts, N modulo their number is N:
    // the layouts after the (N + 1)th need not be read. A test level needs none.
    const int saved = SaveLoadManager::GetLevel();
    const std::vector<std::size_t> playable =
        test ? std::vector<std::size_t>{} : PlayableLevels(saved);
    if (!test && playable.empty()) {
        if (!allLevels.empty())
            Platform::Log::Error("{}: LevelHandler: no level of the list can be played",
                                 GetTransform().GetPath());
        return;
    }
    const std::size_t entry = test ? allLevels.size()
                                   : playable[static_cast<std::size_t>(ChooseLevelIndex(
                                         saved, static_cast<int>(playable.size())))];
    const Platform::TemplateRef<Level> chosen = test ? test : allLevels[entry].Load();
    // Only the level in play stays read: a list of a hundred levels would otherwise
    // keep every one played so far (and every one looked at to find the playable).
    for (std::size_t i = 0; i < allLevels.size(); ++i) {
        if (i != entry)
            allLevels[i].Release();
    }
    crntLevel = Platform::Instantiate(chosen, pool.Get());
    if (!crntLevel) {
        // Without a level the game must not be startable.
        Platform::Log::Error("{}: LevelHandler: '{}' made no level", GetTransform().GetPath(),
                             chosen.path);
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
