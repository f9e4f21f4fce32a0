#include "toolkit/StringExtentions.h"

#include "platform/device/Globalization.h"

namespace Velmo::Extentions::Strings {

namespace G = Platform::Globalization;

std::string StringExtentions::ToCurrencySymbol(std::string_view isoCode) {
    for (const G::CultureInfo& culture : G::GetCultures()) {
        if (culture.name.empty() || culture.isNeutral)
            continue;
        // A specific culture without a region of its own (the world, Latin
        // America) has no currency to offer; the next culture is tried.
        const std::optional<G::RegionInfo> region = G::GetRegion(culture.id);
        if (region && G::EqualsIgnoreCase(region->isoCurrencySymbol, isoCode))
            return region->currencySymbol;
    }
    return std::string(isoCode);
}

}  // namespace Velmo::Extentions::Strings
