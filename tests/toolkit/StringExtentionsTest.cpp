// StringExtentions: currency symbols from ICU's regions, in any letter case,
// the first region in culture order for a shared code, and unknown codes.

#include <gtest/gtest.h>

#include "platform/device/Globalization.h"
#include "toolkit/StringExtentions.h"

namespace {

using Velmo::Extentions::Strings::StringExtentions;
namespace G = Platform::Globalization;

TEST(StringExtentionsTest, KnownCodesInEitherLetterCase) {
    const struct {
        const char* code;
        const char* symbol;
    } cases[] = {{"USD", "$"}, {"EUR", "€"}, {"GBP", "£"}, {"JPY", "￥"}, {"INR", "₹"}};
    for (const auto& c : cases) {
        EXPECT_EQ(StringExtentions::ToCurrencySymbol(c.code), c.symbol) << c.code;
        std::string lower = c.code;
        for (char& ch : lower)
            ch = static_cast<char>(ch - 'A' + 'a');
        EXPECT_EQ(StringExtentions::ToCurrencySymbol(lower), c.symbol) << lower;
        EXPECT_EQ(StringExtentions::ToCurrencySymbol("uSd"), "$");
    }
}

TEST(StringExtentionsTest, ASharedCodeGivesTheFirstRegionsSymbolInCultureOrder) {
    // Every specific culture whose region uses the euro, in order: the first decides.
    std::string first;
    int regions = 0;
    for (const auto& culture : G::GetCultures()) {
        if (culture.isNeutral)
            continue;
        if (const auto r = G::GetRegion(culture.id); r && r->isoCurrencySymbol == "EUR") {
            if (first.empty())
                first = r->currencySymbol;
            ++regions;
        }
    }
    ASSERT_GT(regions, 10) << "the euro is shared";
    EXPECT_EQ(StringExtentions::ToCurrencySymbol("eur"), first);
}

TEST(StringExtentionsTest, UnknownCodesComeBackUnchanged) {
    for (const char* code : {"QQQ", "qqq", "XyZ", "", "US", "USDX", "€"})
        EXPECT_EQ(StringExtentions::ToCurrencySymbol(code), code) << code;
}

}  // namespace
