// The model of a person against the bot, as the program plays them: on the
// same level and seed the person never wins where the bot loses, and a level
// made harder (more mobs where one was) is lost by the person more often. The
// levels are the shipped first level's road with mobs of the test's own.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "RunAll.h"
#include "ReadJsonFile.h"
#include "RunProgram.h"
#include "platform/TempDir.h"
#include "platform/data/Json.h"

namespace {

namespace fs = std::filesystem;
using Platform::Json;
using RoadguardTest::ReadJson;
using RoadguardTest::RunAll;

// A mob's place on the ground: WriteLevel sets its height to 0.
struct Mob {
    float x;
    float z;
};

// The shipped first level with its mobs replaced by `mobs` (noticing her within `radius`).
fs::path WriteLevel(const fs::path& dir, const std::string& name, const std::vector<Mob>& mobs,
                    float radius) {
    Json level = ReadJson(fs::path(ROADGUARD_ASSETS_DIR) / "levels" / "Level1.json");
    bool replaced = false;
    for (Json& child : level["children"]) {
        // Only direct children of the level's root are looked at, and those with another name stay
        // as shipped. A child without a name reads as "" and is passed over.
        if (child.value("name", "") != "Mobs")
            continue;
        // A fresh array drops the shipped mobs, so an empty `mobs` would give a level with none.
        child["children"] = Json::array();
        for (std::size_t i = 0; i < mobs.size(); ++i) {
            // The index keeps the names distinct. The override changes just the radius of the
            // template's Detection collider; everything else comes from the template.
            child["children"].push_back(
                {{"template", "templates/Mob.json"},
                 {"name", "Mob " + std::to_string(i)},
                 {"position", {mobs[i].x, 0, mobs[i].z}},
                 {"overrides", {{"Detection", {{"SphereCollider", {{"radius", radius}}}}}}}});
        }
        replaced = true;
    }
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a path.
    EXPECT_TRUE(replaced) << "the first level keeps its mobs under \"Mobs\"";
    const fs::path path = dir / (name + ".json");
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // run opens it.
    std::ofstream(path) << level.dump();
    return path;
}

// Whether `player` ("bot" or "human") wins `level` on `seed`; "" when the run failed.
std::string Play(const fs::path& dir, const fs::path& level, const std::string& player, int seed) {
    // Level, player and seed together name the run, as in "edge-bot-1", so runs going on at the
    // same time share neither a save nor a report.
    const std::string name = level.stem().string() + "-" + player + "-" + std::to_string(seed);
    const fs::path report = dir / (name + ".json");
    const RoadguardTest::ProgramResult r = RoadguardTest::RunRoadguard(
        dir, "--headless --save " + (dir / (name + ".db")).string() + " --test-level " +
                 level.string() + " --autoplay " + player + " --seed " + std::to_string(seed) +
                 " --levels 1 --max-seconds 120 --report " + report.string());
    if (r.exitCode != 0 || !fs::exists(report))
        return "";
    const Json j = ReadJson(report);
    // A report without exactly one level gives "none", which the callers reject just as they
    // reject "".
    return j["levels"].size() == 1 ? j["levels"][0]["outcome"].get<std::string>() : "none";
}

// One mob at the road's left edge, then more of them on both sides.
const std::vector<Mob> kOne{{-4.5f, 34}};
const std::vector<Mob> kThree{{-4.5f, 34}, {4.5f, 48}, {-4.5f, 62}};
const std::vector<Mob> kSix{{-4.5f, 30}, {4.5f, 38},  {-4.5f, 46},
                            {4.5f, 54},  {-4.5f, 62}, {4.5f, 70}};
// Shared by the levels built from the lists above, so they differ only in how many mobs there are
// and where.
constexpr float kEdgeRadius = 13;

TEST(HumanPlayTest, ThePersonNeverWinsWhereTheBotLoses) {
    RoadguardTest::TempDir temp;
    const fs::path dir = temp.Path();
    // A crowd right after the intro beats the bot on some seeds.
    const std::vector<fs::path> levels{WriteLevel(dir, "edge", kOne, kEdgeRadius),
                                       WriteLevel(dir, "crowd",
                                                  {{-3, 24},
                                                   {0, 24},
                                                   {3, 24},
                                                   {-1.5f, 26},
                                                   {1.5f, 26},
                                                   {-4.5f, 26},
                                                   {4.5f, 28},
                                                   {-3, 28},
                                                   {0, 28}},
                                                  12)};
    constexpr int kSeeds = 8;
    // Sized before the jobs start: each job writes a slot of its own, so the vectors need no lock
    // but must not grow while jobs run.
    std::vector<std::string> bot(levels.size() * kSeeds), human(levels.size() * kSeeds);
    std::vector<std::function<void()>> jobs;
    for (std::size_t l = 0; l < levels.size(); ++l) {
        for (int s = 0; s < kSeeds; ++s) {
            // Level 1 with s = 3 gets slot 1 * 8 + 3 = 11; the check below turns 11 back into
            // level 11 / 8 = 1 and seed 11 % 8 + 1 = 4.
            const std::size_t k = l * kSeeds + s;
            // The loop variables are captured by value, since they have changed or gone by the
            // time the job runs. The rest is by reference and outlives RunAll.
            jobs.emplace_back([&, l, s, k] { bot[k] = Play(dir, levels[l], "bot", s + 1); });
            jobs.emplace_back([&, l, s, k] { human[k] = Play(dir, levels[l], "human", s + 1); });
        }
    }
    RunAll(jobs);
    int botLosses = 0, humanWins = 0;
    for (std::size_t k = 0; k < bot.size(); ++k) {
        SCOPED_TRACE(levels[k / kSeeds].stem().string() + " seed " +
                     std::to_string(k % kSeeds + 1));
        // A run that failed or ended no level stops the test here, before it could be counted as a
        // loss.
        ASSERT_TRUE(bot[k] == "won" || bot[k] == "lost") << bot[k];
        ASSERT_TRUE(human[k] == "won" || human[k] == "lost") << human[k];
        // Checked one way only: the bot may win where the person loses.
        if (human[k] == "won") {
            EXPECT_EQ(bot[k], "won") << "the person won where the bot lost";
        }
        botLosses += bot[k] == "lost" ? 1 : 0;
        humanWins += human[k] == "won" ? 1 : 0;
    }
    // Without a bot loss the rule above would hold with nothing tested; without a win by the
    // person, likewise.
    EXPECT_GT(botLosses, 0) << "the crowd should beat the bot now and then";
    EXPECT_GT(humanWins, 0) << "the single mob should be beaten by the person now and then";
}

TEST(HumanPlayTest, APersonLosesMoreOftenWhenALevelIsHarder) {
    RoadguardTest::TempDir temp;
    const fs::path dir = temp.Path();
    const std::vector<fs::path> levels{WriteLevel(dir, "one", kOne, kEdgeRadius),
                                       WriteLevel(dir, "three", kThree, kEdgeRadius),
                                       WriteLevel(dir, "six", kSix, kEdgeRadius)};
    constexpr int kSeeds = 10;
    std::vector<std::string> outcome(levels.size() * kSeeds);
    std::vector<std::function<void()>> jobs;
    for (std::size_t k = 0; k < outcome.size(); ++k) {
        jobs.emplace_back([&, k] {
            // Slot 23 is level 23 / 10 = 2, "six", on seed 23 % 10 + 1 = 4. Each level meets the
            // same ten seeds.
            outcome[k] = Play(dir, levels[k / kSeeds], "human", static_cast<int>(k % kSeeds) + 1);
        });
    }
    RunAll(jobs);
    std::vector<int> wins(levels.size(), 0);
    for (std::size_t k = 0; k < outcome.size(); ++k) {
        ASSERT_TRUE(outcome[k] == "won" || outcome[k] == "lost") << k << ": " << outcome[k];
        wins[k / kSeeds] += outcome[k] == "won" ? 1 : 0;
    }
    // Neighbouring levels may tie, as ten seeds are too few to demand a strict order.
    EXPECT_GE(wins[0], wins[1]);
    EXPECT_GE(wins[1], wins[2]);
    // The margin is 10 / 2 = 5, so one mob must bring at least six more wins than six mobs: 7
    // against 1 passes, 7 against 2 does not. This also rules out three equal counts, which the
    // two checks above accept.
    EXPECT_GT(wins[0], wins[2] + kSeeds / 2) << "six mobs are much harder than one";
}

}  // namespace
