#pragma once
// StringExtentions: text helpers. ToCurrencySymbol turns an ISO 4217 code
// into the symbol its region writes, from the platform's culture and region
// data (ICU's): the first specific culture, in the platform's culture order,
// whose region uses the code decides, so a code several regions share gives
// the symbol of the first of them ("USD" gives "$"). The code matches in any
// letter case; a code no region uses, the empty one included, comes back
// unchanged. Looked up anew on every call: keep the result rather than call
// it every frame.

#include <string>
#include <string_view>

namespace Velmo::Extentions::Strings {

struct StringExtentions {
    [[nodiscard]] static std::string ToCurrencySymbol(std::string_view isoCode);
};

}  // namespace Velmo::Extentions::Strings
