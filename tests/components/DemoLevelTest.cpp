// The shipped demonstration level of the reusable components, played by the
// program as a user would: it validates, the road's texture scrolls, the pool
// fills with hidden clones, and the falling beacon's contact rule fires.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/RunProgram.h"
#include "platform/TempDir.h"
#include "platform/data/Json.h"

namespace {

using Platform::Json;

const Json* FindObject(const Json& snapshot, const std::string& path) {
    for (const Json& o : snapshot["objects"]) {
        if (o["path"] == path)
            return &o;
    }
    return nullptr;
}

const Json* FindFields(const Json& object, const std::string& type) {
    for (const Json& c : object["components"]) {
        if (c["type"] == type)
            return &c["fields"];
    }
    return nullptr;
}

class DemoLevelTest : public ::testing::Test {
protected:
    // The snapshot at game time `t` of a headless run of the level.
    Json PlayUntil(double t) {
        const std::string dump = (dir_.Path() / "dump.json").string();
        const auto result = RoadguardTest::RunRoadguard(
            dir_.Path(), "--headless --test-level " + std::string(ROADGUARD_ASSETS_DIR) +
                             "/levels/ComponentsDemo.json --max-seconds " +
                             std::to_string(t + 0.1) + " --dump " + dump + " --dump-at " +
                             std::to_string(t));
        EXPECT_EQ(result.exitCode, 0) << result.output;
        EXPECT_EQ(result.output.find("[error]"), std::string::npos) << result.output;
        return Json::parse(std::ifstream(dump));
    }

    RoadguardTest::TempDir dir_;
    const std::string level_ = "/Level Pool/Components Demo/";
};

TEST_F(DemoLevelTest, Validates) {
    const auto result = RoadguardTest::RunRoadguard(dir_.Path(), "--validate");
    EXPECT_EQ(result.exitCode, 0) << result.output;
}

TEST_F(DemoLevelTest, TheRoadScrollsThePoolWaitsAndTheBeaconLandsOnItsRule) {
    for (const double t : {0.5, 1.5}) {
        const Json snapshot = PlayUntil(t);
        const Json* road = FindObject(snapshot, level_ + "Road");
        ASSERT_NE(road, nullptr);
        EXPECT_NEAR((*FindFields(*road, "MaterialOffsetMovement"))["crntValue"].get<double>(),
                    -0.5 * t, 1e-3)
            << t;

        const Json* pool = FindObject(snapshot, level_ + "Bullet Pool");
        ASSERT_NE(pool, nullptr);
        const Json& pools = (*FindFields(*pool, "PoolManager"))["pools"];
        ASSERT_EQ(pools.size(), 2u);
        EXPECT_EQ(pools[0]["pooledObjects"].size(), 3u);
        EXPECT_EQ(pools[1]["pooledObjects"].size(), 2u);
        for (int i = 0; i < 5; ++i) {
            const Json* clone =
                FindObject(snapshot, level_ + "Bullet Pool/Bullet " + std::to_string(i));
            ASSERT_NE(clone, nullptr) << i;
            EXPECT_FALSE((*clone)["active"].get<bool>()) << "clones wait hidden";
        }

        // The beacon lands on the road at about 1.06 s; its rule for the road's tag
        // lights the landing light.
        const Json* light = FindObject(snapshot, level_ + "Landing Light");
        ASSERT_NE(light, nullptr);
        EXPECT_EQ((*light)["active"].get<bool>(), t > 1.06) << t;
    }
}

}  // namespace
