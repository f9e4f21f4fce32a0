// The atlas packer: what it places lies inside the atlas and overlaps nothing placed
// before; what cannot fit is refused, and a cleared atlas takes everything again.

#include <gtest/gtest.h>

#include <vector>

#include "platform/render/AtlasPacker.h"

using namespace Platform;

namespace {

struct Placed {
    AtlasSpot at;
    int w, h;
};

bool Overlap(const Placed& a, const Placed& b) {
    return a.at.x < b.at.x + b.w && b.at.x < a.at.x + a.w && a.at.y < b.at.y + b.h &&
           b.at.y < a.at.y + a.h;
}

TEST(AtlasPacker, PlacesWithoutOverlapUntilFullThenTakesAllAgainWhenCleared) {
    AtlasPacker packer(256, 128);
    // Labels and sprites of mixed sizes, as a UI has them, until the atlas refuses one.
    const int sizes[][2] = {{50, 20}, {130, 40}, {8, 8}, {256, 10}, {40, 22}, {90, 64}, {33, 17}};
    std::vector<Placed> placed;
    for (int round = 0; round < 40; ++round) {
        const int w = sizes[round % 7][0], h = sizes[round % 7][1];
        const std::optional<AtlasSpot> at = packer.Place(w, h);
        if (!at)
            continue;
        const Placed p{*at, w, h};
        EXPECT_GE(p.at.x, 0);
        EXPECT_GE(p.at.y, 0);
        EXPECT_LE(p.at.x + w, 256);
        EXPECT_LE(p.at.y + h, 128);
        for (const Placed& q : placed)
            ASSERT_FALSE(Overlap(p, q)) << "round " << round;
        placed.push_back(p);
    }
    EXPECT_GE(placed.size(), 6u);
    EXPECT_FALSE(packer.Place(90, 64));  // full by now

    // Too large, or empty: never placed.
    for (const auto& [w, h] : {std::pair{257, 1}, {1, 129}, {0, 5}, {5, 0}, {-1, 3}})
        EXPECT_FALSE(packer.Place(w, h)) << w << "x" << h;

    packer.Clear();
    EXPECT_TRUE(packer.Place(256, 128));  // the whole atlas again
}

}  // namespace
