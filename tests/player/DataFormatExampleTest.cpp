// The complete example of docs/data-format.md, taken from the page itself and
// played: it must show a road, the boy and the girl, and the boy must steer.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/visual/CharacterRig.h"
#include "platform/visual/MeshRenderer.h"
#include "player/PlayerSceneFixture.h"

namespace GameTesting {
namespace {

// The JSON blocks of the page's section "A complete small example", in order.
std::vector<std::string> ExampleBlocks() {
    // The page is read from the docs folder beside the assets directory, so an edit to the example
    // is tested without copying it here.
    std::ifstream in(fs::path(ROADGUARD_ASSETS_DIR) / ".." / "docs" / "data-format.md");
    std::stringstream page;
    page << in.rdbuf();
    const std::string text = page.str();
    const std::size_t start = text.find("## A complete small example");
    const std::size_t end = text.find("\n## ", start + 1);
    // If the example is the last section, end is npos and substr takes the rest of the page. If
    // the heading is missing, start is npos and substr throws std::out_of_range, which fails the
    // test.
    const std::string section = text.substr(start, end - start);
    std::vector<std::string> blocks;
    const std::string open = "```json\n", close = "```";
    for (std::size_t at = section.find(open); at != std::string::npos;
         at = section.find(open, at)) {
        const std::size_t body = at + open.size();
        const std::size_t stop = section.find(close, body);
        // A block without its closing fence is dropped, and the search ends there.
        if (stop == std::string::npos)
            break;
        blocks.push_back(section.substr(body, stop - body));
        // Continue behind the closing fence, so the next search cannot start inside the block just
        // taken.
        at = stop + close.size();
    }
    return blocks;
}

class DataFormatExampleTest : public PlayerSceneFixture {};

TEST_F(DataFormatExampleTest, TheExampleLevelShowsTheRoadTheBoyAndTheGirlAndPlays) {
    const std::vector<std::string> blocks = ExampleBlocks();
    // Both blocks are indexed below, so fewer than two must end the test here. Their order on the
    // page matters: level first, Managers object second.
    ASSERT_GE(blocks.size(), 2u) << "the level and the scene's level list";
    const Platform::Json level = Platform::Json::parse(blocks[0]);
    const Platform::Json managers = Platform::Json::parse(blocks[1]);
    EditScene([&](Platform::Json& scene) {
        // The reference matters: assigning to o replaces the whole object inside the scene.
        for (auto& o : scene["objects"]) {
            if (o["name"] == "Managers")
                o = managers;
        }
    });
    // The file name comes from the example's own level list, third component, first entry, so the
    // two blocks must fit together.
    const std::string listed = managers["components"][2]["allLevels"][0];
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Load reads it.
    std::ofstream(tempAssets_ / listed) << level.dump(2);
    Load();
    ASSERT_NE(LevelHandler::I->GetLevel(), nullptr);
    EXPECT_EQ(LevelHandler::I->GetLevel()->GetGameObject().GetName(), level["name"]);
    EXPECT_TRUE(InLevel("Road")->GetComponent<Platform::MeshRenderer>());
    EXPECT_TRUE(InLevel("Escort/Girl")->GetComponent<Platform::CharacterRig>());
    EXPECT_TRUE(Boy().GetComponent<Platform::CharacterRig>());
    EXPECT_TRUE(assets_->GetErrors().empty());

    PlayLevel();
    const float x0 = Boy().GetTransform().GetPosition().x;
    input_->PointerDown(200, 620);
    Frame();
    // The drag covers 100 pixels in ten moves with a frame after each, so the input is handled
    // step by step as in play.
    for (int x = 210; x <= 300; x += 10) {
        input_->PointerMove(static_cast<float>(x), 620);
        Frame();
    }
    input_->PointerUp(300, 620);
    RunFor(1);
    EXPECT_GT(Boy().GetTransform().GetPosition().x, x0 + 1) << "the boy steers on its road";
}

}  // namespace
}  // namespace GameTesting
