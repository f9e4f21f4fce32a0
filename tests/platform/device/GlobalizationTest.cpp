// Globalization: the culture list's order and identifiers, regions and their
// currencies, and the invariant case-insensitive comparison.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/device/Globalization.h"

namespace G = Platform::Globalization;

namespace {

// The match is exact, including case, and "" finds the invariant culture. The result points into
// the shared list, so the caller does not own it; an unknown name gives nullptr.
const G::CultureInfo* FindCulture(std::string_view name) {
    for (const auto& c : G::GetCultures()) {
        if (c.name == name)
            return &c;
    }
    return nullptr;
}

// The first specific culture, in list order, whose region uses `code`.
std::optional<G::RegionInfo> FirstRegionUsing(std::string_view code) {
    for (const auto& c : G::GetCultures()) {
        // The invariant culture and bare languages such as "en" belong to no region, so they are
        // passed over.
        if (c.name.empty() || c.isNeutral)
            continue;
        const auto region = G::GetRegion(c.id);
        // A specific culture can lack a region too, as "es-419" does, so the optional is tested
        // before it is read.
        if (region && G::EqualsIgnoreCase(region->isoCurrencySymbol, code))
            return region;
    }
    return std::nullopt;
}

}  // namespace

TEST(GlobalizationTest, CulturesComeInvariantFirstThenSortedWithUniqueIdentifiers) {
    const auto& cultures = G::GetCultures();
    ASSERT_GT(cultures.size(), 100u);
    EXPECT_EQ(cultures.front().name, "");
    EXPECT_TRUE(cultures.front().isNeutral);
    std::set<int> ids;
    for (std::size_t i = 0; i < cultures.size(); ++i) {
        // The second part of insert's result is false when the id was already in the set, so a
        // duplicate fails and names its culture.
        EXPECT_TRUE(ids.insert(cultures[i].id).second) << cultures[i].name;
        if (i > 0) {
            // Strictly less rules out equal names as well as wrong order. The empty name sorts
            // before all others, which agrees with the invariant culture being first.
            EXPECT_LT(cultures[i - 1].name, cultures[i].name);
        }
    }
    // The addresses are compared, not the contents: pointers such as those from FindCulture rely
    // on the list staying in place.
    EXPECT_EQ(&G::GetCultures(), &cultures) << "one list per process";
}

// Having a region is what makes a culture specific: "zh-Hans-CN" also carries a script and still
// counts as specific.
TEST(GlobalizationTest, NeutralAndSpecificCultures) {
    const struct {
        const char* name;
        bool isNeutral;
    } cases[] = {
        {"en", true}, {"de", true}, {"en-US", false}, {"de-DE", false}, {"zh-Hans-CN", false}};
    for (const auto& c : cases) {
        const auto* culture = FindCulture(c.name);
        ASSERT_NE(culture, nullptr) << c.name;
        EXPECT_EQ(culture->isNeutral, c.isNeutral) << c.name;
    }
    // ICU's Windows identifiers are kept where they are unique.
    EXPECT_EQ(FindCulture("en-US")->id, 0x409);
    EXPECT_EQ(FindCulture("de-DE")->id, 0x407);
}

// The code follows from the region, the symbol from how the culture writes it. Japanese therefore
// expects the full-width yen sign, a different character from the narrow one.
TEST(GlobalizationTest, RegionsCarryTheirCurrencyAsTheirCultureWritesIt) {
    const struct {
        const char* culture;
        const char* region;
        const char* code;
        const char* symbol;
    } cases[] = {
        {"en-US", "US", "USD", "$"}, {"de-DE", "DE", "EUR", "€"},  {"fr-FR", "FR", "EUR", "€"},
        {"en-GB", "GB", "GBP", "£"}, {"ja-JP", "JP", "JPY", "￥"},
    };
    for (const auto& c : cases) {
        const auto* culture = FindCulture(c.culture);
        ASSERT_NE(culture, nullptr) << c.culture;
        const auto region = G::GetRegion(culture->id);
        ASSERT_TRUE(region.has_value()) << c.culture;
        EXPECT_EQ(region->name, c.region);
        EXPECT_EQ(region->isoCurrencySymbol, c.code);
        EXPECT_EQ(region->currencySymbol, c.symbol) << c.culture;
    }
}

TEST(GlobalizationTest, NoRegionForNeutralCulturesUnknownIdsOrRegionsWithoutACurrency) {
    EXPECT_FALSE(G::GetRegion(G::GetCultures().front().id).has_value()) << "invariant";
    EXPECT_FALSE(G::GetRegion(FindCulture("en")->id).has_value());
    EXPECT_FALSE(G::GetRegion(-1).has_value());
    // Stops the test if the culture is missing, since the next line reads through the pointer.
    ASSERT_NE(FindCulture("es-419"), nullptr);
    EXPECT_FALSE(G::GetRegion(FindCulture("es-419")->id).has_value())
        << "Latin America has no currency";
    // Every region that exists has a three-letter code, so an empty code matches none.
    int regions = 0;
    for (const auto& c : G::GetCultures()) {
        if (const auto region = G::GetRegion(c.id)) {
            ++regions;
            EXPECT_EQ(region->isoCurrencySymbol.size(), 3u) << c.name;
        }
    }
    // Without this the length check above would pass even if no culture had a region at all.
    EXPECT_GT(regions, 100);
}

TEST(GlobalizationTest, TheFirstRegionUsingACodeInCultureOrder) {
    // The search ignores case, so "usd" finds the regions whose code is "USD".
    ASSERT_TRUE(FirstRegionUsing("usd").has_value());
    EXPECT_EQ(FirstRegionUsing("usd")->currencySymbol, "$");
    EXPECT_EQ(FirstRegionUsing("EUR")->currencySymbol, "€");
    EXPECT_FALSE(FirstRegionUsing("QQQ").has_value());
    // An empty code equals no three-letter code, so the search runs through the list and finds
    // nothing.
    EXPECT_FALSE(FirstRegionUsing("").has_value());
}

// The comparison works on folded text, not letter by letter: "ß" folds to "ss", so "straße" with
// six letters equals "STRASSE" with seven.
TEST(GlobalizationTest, EqualsIgnoreCase) {
    const struct {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"USD", "usd", true},   {"UsD", "uSd", true},
        {"USD", "USE", false},  {"USD", "USDX", false},
        {"", "", true},         {"", "USD", false},
        {"ÉUR", "éur", true},   {"STRASSE", "straße", true},
        {"\xff", "\xfe", true},  // invalid bytes both read as U+FFFD
    };
    for (const auto& c : cases)
        EXPECT_EQ(G::EqualsIgnoreCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
}
