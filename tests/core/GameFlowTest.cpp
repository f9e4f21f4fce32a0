// The game's flow on the shipped scene: the start guards, the intro, the
// reports of each level's end, and the reloads that keep or advance the save.

#include <gtest/gtest.h>

#include "core/GameSceneFixture.h"
#include "core/Level.h"
#include "core/SaveLoadManager.h"
#include "platform/ui/Text.h"
#include "ui/UIManager.h"

namespace GameTesting {
namespace {

using Platform::AnalyticsEvent;

// The level is the saved index as text, such as "0" or "101", not the layout's name. Events are
// compared whole, so the fields left out here must hold their defaults in the real report too.
AnalyticsEvent Started(std::string level) {
    return {.kind = AnalyticsEvent::Kind::Started, .level = std::move(level)};
}
// The score carries the played index, so winning at saved index 101 gives Finished(true, 101). The
// level text stays at its default: only the start report fills it.
AnalyticsEvent Finished(bool success, float score) {
    return {.kind = AnalyticsEvent::Kind::Finished, .success = success, .score = score};
}

// The helpers look up the level, the tagged objects and the panel anew at each call, because a
// reload replaces the singletons and the level. A reference kept from before a reload must not be
// used after it.
class GameFlowTest : public GameSceneFixture {
protected:
    // The level's object carrying `tag` ("Player", "Girl"), wherever its template put it.
    [[nodiscard]] Platform::Transform& Tagged(std::string_view tag) const {
        // Needs a level in the pool: without one LevelName() is empty and the path below leads to
        // no level.
        std::vector<Platform::Transform*> all;
        Find(std::string("Level Pool/") + LevelName())
            ->GetComponentsInChildren<Platform::Transform>(all);
        for (Platform::Transform* t : all) {
            if (t->CompareTag(tag))
                return *t;
        }
        // ADD_FAILURE marks the test as failed but does not leave the function, which still owes
        // its caller a reference, so the first transform stands in.
        ADD_FAILURE() << "no object tagged " << tag;
        return *all.front();
    }
    [[nodiscard]] std::string LevelName() const {
        Level* level = LevelHandler::I->GetLevel();
        return level ? level->GetGameObject().GetName() : "";
    }
    [[nodiscard]] Platform::CanvasGroup* Active() const { return UIManager::I->GetActivePanel(); }
};

TEST_F(GameFlowTest, IntroWalksBothToTheirMarksThenPlayBegins) {
    Load();
    EXPECT_TRUE(GameManager::CanStart);
    EXPECT_FALSE(GameManager::IsRunning);
    const Platform::Vector3 player0 = Tagged("Player").GetPosition();
    // Both must begin short of their marks, 13 for him and 10 for her, or the walk checked below
    // would prove nothing.
    ASSERT_LT(player0.z, 13);
    ASSERT_LT(Tagged("Girl").GetPosition().z, 10);

    StartLevel();
    EXPECT_EQ(analytics_->GetEvents(), std::vector{Started("0")});
    EXPECT_EQ(Active(), Get<Platform::CanvasGroup>("Canvas/In Game"));
    const double start = Time();

    // Half of the 2.5 second intro: a linear walk has then covered half the way, so from z = 3 he
    // would be near 3 + (13 - 3) * 0.5 = 8.
    RunFor(1.25);
    EXPECT_FALSE(GameManager::IsRunning) << "touch input waits for the end of the intro";
    EXPECT_TRUE(GameManager::CanStart);
    const float midZ = Tagged("Player").GetPosition().z;
    EXPECT_NEAR(midZ, player0.z + (13 - player0.z) * 0.5f, 0.15f) << "a linear walk";

    // Two frames past the end leave room for the step in which the walk finishes, yet are short
    // enough that the girl can only have gone 2 * kFrame * 3.5 along her path, which is the
    // tolerance used for her below.
    RunUntil(start + 2.5 + 2 * kFrame);
    EXPECT_TRUE(GameManager::IsRunning);
    const Platform::Vector3 player = Tagged("Player").GetPosition();
    EXPECT_FLOAT_EQ(player.z, 13);
    EXPECT_FLOAT_EQ(player.x, player0.x) << "only z moves";
    EXPECT_NEAR(player.y, player0.y, 1e-3f) << "he rests on the road";
    // She reached 10 and has started along her path since.
    EXPECT_NEAR(Tagged("Girl").GetPosition().z, 10, 2 * kFrame * 3.5f + 1e-3f);
}

TEST_F(GameFlowTest, StartIsIgnoredWhileRunningAndWithoutALevel) {
    Load();
    StartLevel();
    // Three seconds outlast the 2.5 second intro, so the second start meets a level that is
    // already being played.
    RunFor(3);
    ASSERT_TRUE(GameManager::IsRunning);
    // Calls the start directly, without the menu's button, so it is the guard inside the start
    // that has to refuse. A start let through would add a second Started event.
    UIManager::I->StartGame();
    RunFor(0.5);
    EXPECT_EQ(analytics_->GetEvents().size(), 1u) << "no second report";
    EXPECT_EQ(Active(), Get<Platform::CanvasGroup>("Canvas/In Game"));
    EXPECT_FLOAT_EQ(Tagged("Player").GetPosition().z, 13);
}

TEST_F(GameFlowTest, WithoutLevelsTheMenuShowsButTheGameCannotStart) {
    EditScene([](Platform::Json& scene) {
        // Components are reached by position: object 0 is "Managers" and its component 2 the
        // LevelHandler. Reordering them in scenes/Game.json breaks this edit, the similar ones
        // below and the error paths that contain these indices.
        scene["objects"][0]["components"][2]["allLevels"] = Platform::Json::array();
    });
    Load();
    RunFor(0.5);
    EXPECT_EQ(LevelHandler::I->GetLevel(), nullptr);
    EXPECT_FALSE(GameManager::CanStart);
    auto* menu = Get<Platform::CanvasGroup>("Canvas/Main Menu");
    EXPECT_EQ(Active(), menu);
    EXPECT_FLOAT_EQ(menu->GetAlpha(), 1);

    Tap("Canvas/Main Menu/Play Button");
    RunFor(0.5);
    EXPECT_TRUE(analytics_->GetEvents().empty());
    EXPECT_EQ(Active(), menu) << "no panel change";
    EXPECT_FALSE(GameManager::IsRunning);
}

// A truncated level file, an entry naming no file and one whose root is no level:
// each is reported with its file and place, and the list plays what is left, in turn.
// A missing file is told when the scene is read; a level file is read (and told)
// when the choice reaches it, so at saved index N the entries past the (N + 1)th
// playable one are not read until the list repeats.
TEST_F(GameFlowTest, BrokenEntriesOfTheLevelListAreSkippedAndTheRestPlay) {
    // The number appended to this prefix is the entry's position in allLevels as the edit below
    // writes it: 0 is the truncated level, 3 the missing file, 4 the brick.
    const std::string at =
        "scenes/Game.json: /objects/0 \"Managers\"/components/2 "
        "\"LevelHandler\"/allLevels/";
    const std::string missing = at + "3: asset 'levels/Missing.json' does not exist";
    const std::string truncated = "levels/Level1.json: /: not valid JSON";
    const std::string unloaded = at + "0: cannot load template 'levels/Level1.json'";
    const std::string noLevel =
        at + "4: the root of template 'templates/Brick.json' lacks the component this field needs";
    struct Case {
        int saved;
        const char* played;
        std::vector<std::string> errors;  // the start of each, in order
    };
    // Two entries are playable, Level 2 and Level 3. Index 0 takes the first and index 1 the
    // second, both before entry 4 is reached. Index 2 has to run past the end of the list, so the
    // brick is read and reported too, and the choice wraps to 2 modulo 2 = 0, Level 2 again.
    for (const Case& c : {Case{0, "Level 2", {missing, truncated, unloaded}},
                          Case{1, "Level 3", {missing, truncated, unloaded}},
                          Case{2, "Level 2", {missing, truncated, unloaded, noLevel}}}) {
        SCOPED_TRACE(c.saved);
        const fs::path& root = CopyAssets();
        // The text stops inside a key, so it cannot parse. The stream is a temporary, closed at
        // the end of the statement, so the file is complete before Load reads it.
        std::ofstream(root / "levels" / "Level1.json", std::ios::trunc)
            << R"({"name": "Level 1", "components": [{"type": "Level"}], "chil)";
        EditScene([](Platform::Json& scene) {
            // Three levels, the first of them broken, and two entries that are no levels.
            Platform::Json& list = scene["objects"][0]["components"][2]["allLevels"];
            list = Platform::Json::array({"levels/Level1.json", "levels/Level2.json",
                                          "levels/Level3.json", "levels/Missing.json",
                                          "templates/Brick.json"});
        });
        presetSave = {{"levels", c.saved}};
        allowLoadErrors = true;
        Load();
        EXPECT_EQ(LevelName(), c.played);
        EXPECT_TRUE(GameManager::CanStart);
        std::vector<std::string> errors;
        for (const Platform::LoadError& e : assets_->GetErrors())
            errors.push_back(e.ToString());
        // Has to stop the test on a mismatch, since the loop below indexes c.errors by the
        // position in errors.
        ASSERT_EQ(errors.size(), c.errors.size()) << testing::PrintToString(errors);
        for (std::size_t i = 0; i < errors.size(); ++i)
            EXPECT_TRUE(errors[i].starts_with(c.errors[i])) << errors[i];
        StartLevel();
        RunFor(3);
        EXPECT_TRUE(GameManager::IsRunning);
        // Each case is a whole run within one test, so it is ended by hand before the next copies
        // its own assets. The test framework calls TearDown once more after the body, so it must
        // bear being called twice.
        TearDown();
        tempAssets_.clear();
    }
}

// The shipped list's length (scenes/Game.json): a saved index past it wraps round.
constexpr int kLayouts = 100;

TEST_F(GameFlowTest, WonLevelReportsThePlayedIndexAndTheReloadSavesTheNext) {
    presetSave = {{"levels", kLayouts + 1}};
    Load();
    EXPECT_EQ(LevelName(), "Level 2") << "101 modulo the hundred layouts";
    StartLevel();
    RunFor(3);
    GameManager::OnLevelCompleted();
    EXPECT_FALSE(GameManager::IsRunning);
    EXPECT_FALSE(GameManager::CanStart);
    // The score is the saved index itself, 101, not the wrapped layout index 1. The outer
    // parentheses keep the macro from splitting its arguments at the comma inside the braces.
    EXPECT_EQ(analytics_->GetEvents(), (std::vector{Started("101"), Finished(true, 101)}));
    EXPECT_EQ(SaveLoadManager::GetLevel(), 101) << "the index advances only at the reload";

    RunFor(6);  // the success flow ends with the next-level button shown
    ASSERT_TRUE(IsShown("Canvas/Success/Next Level Button"));
    Tap("Canvas/Success/Next Level Button");
    Frame();  // the reloaded scene's start hooks
    EXPECT_EQ(runtime_->GetSceneLoadCount(), 2);
    // Index 102 picks layout 102 modulo 100 = 2, named "Level 3" as names count from one, while
    // the label shows the unwrapped index plus one, 103.
    EXPECT_EQ(SaveLoadManager::GetLevel(), 102);
    EXPECT_EQ(LevelName(), "Level 3");
    EXPECT_TRUE(GameManager::CanStart);
    EXPECT_EQ(Get<Platform::Text>("Canvas/Main Menu/Level Label")->GetText(), "LEVEL 103");
}

TEST_F(GameFlowTest, NextRunOnTheSameSaveStartsTheNextLayout) {
    const fs::path dir =
        fs::temp_directory_path() / ("roadguard-flow-" + std::to_string(::getpid()));
    // A folder left by an earlier process with the same id would hold an old save, and the
    // fresh-save checks below would fail.
    fs::remove_all(dir);
    savePath = dir / "save.db";
    Load();
    EXPECT_EQ(SaveLoadManager::GetLevel(), 0) << "a fresh save";
    EXPECT_TRUE(SaveLoadManager::HasVibration());
    EXPECT_FALSE(SaveLoadManager::HasPrizeTaken(0));
    EXPECT_EQ(LevelName(), "Level 1");
    StartLevel();
    RunFor(3);
    GameManager::OnLevelCompleted();
    RunFor(6);
    Tap("Canvas/Success/Next Level Button");
    ASSERT_EQ(SaveLoadManager::GetLevel(), 1);
    TearDown();  // the run ends

    Load();  // a new run on the same file
    EXPECT_EQ(SaveLoadManager::GetLevel(), 1);
    EXPECT_EQ(LevelName(), "Level 2");
    // The runtime goes first, so the folder is removed only after the run that used it has ended.
    runtime_.reset();
    fs::remove_all(dir);
}

TEST_F(GameFlowTest, AGameClosedOnTheWinPanelStartsAtTheNextLevel) {
    const fs::path dir =
        fs::temp_directory_path() / ("roadguard-closed-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    savePath = dir / "save.db";
    presetSave = {{"levels", 4}};
    Load();
    // The preset is for the first run only. The later loads must show what the file holds, not
    // index 4 written again.
    presetSave.clear();
    StartLevel();
    RunFor(3);
    GameManager::OnLevelCompleted();
    RunFor(6);
    ASSERT_TRUE(IsShown("Canvas/Success/Next Level Button"));
    EXPECT_EQ(SaveLoadManager::GetLevel(), 4) << "the prize meter read the level just won";
    TearDown();  // closed on the win panel, NEXT never tapped

    Load();
    // The win at index 4 counts although NEXT was never tapped: the new run starts at 5, which is
    // layout "Level 6" and label 5 + 1.
    EXPECT_EQ(SaveLoadManager::GetLevel(), 5);
    EXPECT_EQ(LevelName(), "Level 6");
    EXPECT_EQ(Get<Platform::Text>("Canvas/Main Menu/Level Label")->GetText(), "LEVEL 6");
    StartLevel();
    RunFor(3);
    GameManager::OnLevelFailed();  // a lost level leaves nothing to complete
    TearDown();
    Load();
    EXPECT_EQ(SaveLoadManager::GetLevel(), 5);
    runtime_.reset();
    fs::remove_all(dir);
}

TEST_F(GameFlowTest, LostLevelReportsItAndTheRetryKeepsIt) {
    presetSave = {{"levels", kLayouts + 1}};
    Load();
    StartLevel();
    RunFor(3);
    GameManager::OnLevelFailed();
    EXPECT_FALSE(GameManager::IsRunning);
    EXPECT_FALSE(GameManager::CanStart);
    EXPECT_EQ(analytics_->GetEvents().back(), Finished(false, 101));
    RunFor(0.5);
    EXPECT_EQ(Active(), Get<Platform::CanvasGroup>("Canvas/Fail"));

    Tap("Canvas/Fail/Retry Button");
    Frame();
    EXPECT_EQ(runtime_->GetSceneLoadCount(), 2);
    // The retry leaves the index at 101, so the same layout, 101 modulo 100 = 1, comes up again.
    EXPECT_EQ(SaveLoadManager::GetLevel(), 101);
    EXPECT_EQ(LevelName(), "Level 2");
}

TEST_F(GameFlowTest, SecondCompletionReportsAndShowsTheSuccessFlowAgain) {
    Load();
    StartLevel();
    RunFor(3);
    GameManager::OnLevelCompleted();
    RunFor(1);
    // A completion is not refused when the level has already ended: each call sends its own
    // Finished event and restarts the success flow.
    GameManager::OnLevelCompleted();
    EXPECT_EQ(analytics_->GetEvents(),
              (std::vector{Started("0"), Finished(true, 0), Finished(true, 0)}));
    EXPECT_FALSE(IsShown("Canvas/Success/Next Level Button")) << "the meter runs again";
    RunFor(1);
    EXPECT_EQ(Active(), Get<Platform::CanvasGroup>("Canvas/Success"));
}

TEST_F(GameFlowTest, ReloadBringsNewSingletonsAndKeepsTheFlagsUntilTheLevelIsMade) {
    Load();
    StartLevel();
    RunFor(3);
    GameManager::OnLevelFailed();
    // Ids are kept instead of pointers, because the old objects are gone after the reload and a
    // new one could lie at the same address.
    const Platform::ObjectId oldUi = UIManager::I->GetId();
    const Platform::ObjectId oldHandler = LevelHandler::I->GetId();
    UIManager::I->ReloadScene(false);
    EXPECT_FALSE(GameManager::CanStart);
    Frame();  // the load happens at the end of this frame; the new level is made at its start hook
    ASSERT_NE(UIManager::I.Get(), nullptr);
    EXPECT_NE(UIManager::I->GetId(), oldUi);
    EXPECT_NE(LevelHandler::I->GetId(), oldHandler);
    EXPECT_EQ(&UIManager::I->GetGameObject().GetScene(), &runtime_->GetActiveScene());
    Frame();
    EXPECT_TRUE(GameManager::CanStart);
    EXPECT_FALSE(GameManager::IsRunning);
}

TEST(LevelChoiceTest, SavedIndexModuloTheList) {
    struct Case {
        int saved, count, index;
    };
    // 12 of 5 gives 2, and an empty list gives 0 without dividing by it. For -1 of 3 the plain C++
    // remainder would be -1, so the choice has to bring it up to 2, the last entry.
    for (const Case c : {Case{0, 3, 0}, Case{3, 3, 0}, Case{4, 3, 1}, Case{12, 5, 2}, Case{7, 1, 0},
                         Case{9, 0, 0}, Case{-1, 3, 2}}) {
        EXPECT_EQ(LevelHandler::ChooseLevelIndex(c.saved, c.count), c.index)
            << c.saved << " of " << c.count;
    }
}

TEST_F(GameFlowTest, TestLevelOfTheScenePlaysAtEveryIndexEvenWithAnEmptyList) {
    EditScene([](Platform::Json& scene) {
        auto& handler = scene["objects"][0]["components"][2];
        handler["testLevel"] = "levels/Level3.json";
        handler["allLevels"] = Platform::Json::array();
    });
    presetSave = {{"levels", 7}};
    Load();
    EXPECT_EQ(LevelName(), "Level 3");
    EXPECT_TRUE(GameManager::CanStart);
    EXPECT_EQ(&LevelHandler::I->GetLevel()->GetTransform().GetParent()->GetGameObject(),
              Find("Level Pool"))
        << "the level is a child of the pool";
}

TEST_F(GameFlowTest, CommandLineTestLevelOverridesTheChoiceAcrossReloads) {
    Load();  // to reach the asset library
    LevelHandler::SetTestLevelOverride(
        {assets_->LoadTemplate("levels/Level2.json"), "levels/Level2.json"});
    // The first Load came before the override, so only the reloaded scenes can show it. Two rounds
    // prove that the first choice does not use it up.
    for (int reload = 0; reload < 2; ++reload) {
        UIManager::I->ReloadScene(true);
        // The first frame ends with the scene load, and the second runs the start hooks that make
        // the level.
        Frame();
        Frame();
        EXPECT_EQ(LevelName(), "Level 2") << "saved level " << SaveLoadManager::GetLevel();
    }
}

}  // namespace
}  // namespace GameTesting
