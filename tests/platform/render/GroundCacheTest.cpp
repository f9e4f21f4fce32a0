// The ground cache: a still caster's height is asked once per re-ask period, a moved one
// at once (a creeping one once it is a step from where it was asked), ground that
// changes under a still caster shows within that period, and a new caster in a freed
// one's place starts afresh.

#include <gtest/gtest.h>

#include <vector>

#include "platform/render/GroundCache.h"

using namespace Platform;

namespace {

constexpr std::uint32_t kPeriod = GroundCache::kReaskFrames;

TEST(GroundCacheTest, AsksAStillCasterOncePerPeriodAndAMovedOneAtOnce) {
    GroundCache cache;
    int asks = 0;
    float ground = 0;
    const GroundCache::Probe probe = [&](Vector3) -> std::optional<float> {
        ++asks;
        return ground;
    };
    ObjectId casters[3] = {{1, 1}, {2, 1}, {3, 1}};
    // Three still casters over 4 periods: each asked on first sight and then once a period.
    for (std::uint32_t f = 0; f < 4 * kPeriod; ++f) {
        cache.BeginFrame();
        for (const ObjectId& c : casters)
            EXPECT_EQ(cache.HeightBelow(c, {1, 2, 3}, probe), 0.0f);
    }
    EXPECT_GE(asks, 3 * 4);
    EXPECT_LE(asks, 3 * 5);

    // Ground laid under them shows within a period; a caster moving a hair (under the
    // near distance) keeps its height until then, one moving further is asked at once.
    ground = 0.5f;
    asks = 0;
    cache.BeginFrame();
    EXPECT_EQ(cache.HeightBelow(casters[0], {1, 2, 3.5f}, probe), 0.5f);
    EXPECT_EQ(asks, 1);
    int seenNew = 0;
    for (std::uint32_t f = 0; f < kPeriod; ++f) {
        if (f > 0)
            cache.BeginFrame();
        for (const ObjectId& c : casters) {
            const Vector3 at = &c == &casters[0] ? Vector3{1, 2, 3.5f} : Vector3{1, 2, 3.1f};
            seenNew += cache.HeightBelow(c, at, probe) == 0.5f;
        }
    }
    // The moved caster at once (and perhaps on its turn), each still one on its turn.
    EXPECT_GE(asks, 3);
    EXPECT_LE(asks, 4);
    EXPECT_GE(seenNew, kPeriod + 2);

    // A caster gone for a while is forgotten; one that stays is kept.
    for (std::uint32_t f = 0; f < 8 * kPeriod; ++f) {
        cache.BeginFrame();
        (void)cache.HeightBelow(casters[0], {1, 2, 3.5f}, probe);
    }
    EXPECT_EQ(cache.GetSize(), 1u);
}

TEST(GroundCacheTest, AsksACreepingCasterOnceItIsAStepAway) {
    // Small steps add up: the distance counts from where the height was asked, not from the
    // last frame, so a caster creeping off a ledge gets the lower ground within a step.
    GroundCache cache;
    float ground = 1.0f;
    const GroundCache::Probe probe = [&](Vector3 p) -> std::optional<float> {
        return p.x > 0.5f ? 0.0f : ground;
    };
    const ObjectId caster{1, 1};
    float x = 0;
    std::optional<float> h;
    for (int f = 0; f < 10; ++f, x += 0.1f) {  // well inside one re-ask period
        cache.BeginFrame();
        h = cache.HeightBelow(caster, {x, 2, 0}, probe);
    }
    // At x = 0.9 the last ask was at most a step back, past the ledge at 0.5.
    EXPECT_EQ(h, 0.0f);
}

TEST(GroundCacheTest, KeepsNoGroundAsAnAnswer) {
    // Over water the probe finds nothing: that too is kept, not asked again each frame.
    GroundCache cache;
    int asks = 0;
    const GroundCache::Probe none = [&](Vector3) -> std::optional<float> {
        ++asks;
        return std::nullopt;
    };
    const ObjectId caster{1, 1};
    for (std::uint32_t f = 0; f < kPeriod; ++f) {
        cache.BeginFrame();
        EXPECT_FALSE(cache.HeightBelow(caster, {0, 1, 0}, none));
    }
    EXPECT_LE(asks, 2);
}

TEST(GroundCacheTest, KeepsEachOfAThousandsCastersOwnHeight) {
    // Casters made one after another, as a crowd's components are: every one keeps its own
    // answer as the table grows, and a forgotten one is asked again.
    GroundCache cache;
    std::vector<ObjectId> crowd;
    for (std::uint32_t i = 0; i < 3000; ++i)
        crowd.push_back({100 + i, 1});
    int asks = 0;
    const GroundCache::Probe probe = [&](Vector3 p) -> std::optional<float> {
        ++asks;
        return p.x;
    };
    cache.BeginFrame();
    for (std::size_t i = 0; i < crowd.size(); ++i)
        EXPECT_EQ(cache.HeightBelow(crowd[i], {static_cast<float>(i), 5, 0}, probe),
                  static_cast<float>(i));
    EXPECT_EQ(cache.GetSize(), crowd.size());
    asks = 0;
    cache.BeginFrame();
    for (std::size_t i = 0; i < crowd.size(); ++i)
        EXPECT_EQ(cache.HeightBelow(crowd[i], {static_cast<float>(i), 5, 0}, probe),
                  static_cast<float>(i));
    EXPECT_LE(asks, static_cast<int>(crowd.size() / GroundCache::kReaskFrames) + 2);
}

TEST(GroundCacheTest, ACasterInAFreedOnesPlaceIsAskedAfresh) {
    // A mob dies over a bridge and the next one made takes its place in memory and its
    // slot in the object table, on the water beside it: it must not be given the bridge's
    // height for the rest of the old one's period.
    GroundCache cache;
    float ground = 1.0f;
    int asks = 0;
    const GroundCache::Probe probe = [&](Vector3) -> std::optional<float> {
        ++asks;
        return ground;
    };
    const ObjectId gone{7, 1};
    const ObjectId next{7, 2};  // the same slot, handed out again
    cache.BeginFrame();
    EXPECT_EQ(cache.HeightBelow(gone, {0, 2, 0}, probe), 1.0f);
    ground = 0.0f;
    cache.BeginFrame();
    EXPECT_EQ(cache.HeightBelow(next, {0, 2, 0}, probe), 0.0f);
    EXPECT_EQ(asks, 2);
}

}  // namespace
