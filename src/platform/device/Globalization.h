#pragma once
// Globalization: the culture and region data the currency lookup needs, from
// ICU's locale data.
//
// Cultures come in one fixed order: the invariant culture (empty name,
// neutral) first, then every ICU locale sorted by name. Names are BCP 47 tags
// ("en", "en-US", "zh-Hans-CN"). A neutral culture names a language only; a
// specific one also names a region. Each culture has a numeric identifier,
// unique in the list: the Windows LCID where ICU knows one not already taken,
// else a number of our own above the LCID range.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::Globalization {

struct CultureInfo {
    std::string name;
    bool isNeutral = false;
    int id = 0;
};

struct RegionInfo {
    std::string name;               // the region's code: "US", "DE", "419"
    std::string isoCurrencySymbol;  // ISO 4217: "USD"
    std::string currencySymbol;     // as the culture writes it: "$", "€", "US$"
};

// Every culture, in the order above. Built once per process.
[[nodiscard]] const std::vector<CultureInfo>& GetCultures();

// The region of the culture with identifier `cultureId`, with its currency
// as that culture writes it. Nothing for a neutral culture, an unknown
// identifier, or a region without a currency of its own (the world, Latin
// America, ...), so a region always has a non-empty currency code.
[[nodiscard]] std::optional<RegionInfo> GetRegion(int cultureId);

// Whether two texts are equal under the invariant culture, ignoring case
// (full Unicode case folding: "usd" equals "USD", "STRASSE" equals "straße").
[[nodiscard]] bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace Platform::Globalization
