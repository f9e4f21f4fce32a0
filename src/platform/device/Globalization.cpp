// The culture and region tables behind Globalization.h. ICU stays in this file.

#include "platform/device/Globalization.h"

#include "platform/device/IcuText.h"

#include <unicode/uchar.h>
#include <unicode/ucurr.h>
#include <unicode/uloc.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace Platform::Globalization {

namespace {

constexpr int kInvariantId = 0x7F;  // the invariant culture's LCID
// Windows LCIDs fit in 20 bits; our own identifiers start above them.
constexpr int kOwnIdBase = 0x01000000;

// One index addresses a culture in both lists, and byId maps an identifier to that index, so the
// two lists must grow together.
struct Table {
    std::vector<CultureInfo> cultures;
    std::vector<std::string> icuIds;  // parallel to cultures
    std::unordered_map<int, std::size_t> byId;
};

// Empty when the locale names no region, as for "en", and also when ICU reports an error.
std::string CountryOf(const char* icuId) {
    char country[ULOC_COUNTRY_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    uloc_getCountry(icuId, country, sizeof country, &status);
    return U_FAILURE(status) ? std::string() : std::string(country);
}

// "en_US" and "en-Latn-US" name one locale: compare their fullest forms.
std::string Maximized(const char* icuId) {
    char full[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    // ICU fills in the likely script and region, so "en" and "en_US" both become "en_Latn_US". If
    // that fails, the identifier is compared as it was given.
    uloc_addLikelySubtags(icuId, full, sizeof full, &status);
    return U_FAILURE(status) ? std::string(icuId) : std::string(full);
}

// The Windows LCID of exactly this locale, or 0. ICU answers the LCID of a
// near locale for many (en_AS gets en_US's, de_BE gets neutral de's), so an
// LCID counts only if it names this locale again.
int WindowsId(const char* icuId) {
    const std::uint32_t lcid = uloc_getLCID(icuId);
    if (lcid == 0 || lcid >= static_cast<std::uint32_t>(kOwnIdBase))
        return 0;
    char back[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    // The way back exposes a borrowed LCID: de_BE gets the one for "de", whose fullest form is
    // de_Latn_DE and not de_Latn_BE, so the result is 0.
    uloc_getLocaleForLCID(lcid, back, sizeof back, &status);
    if (U_FAILURE(status) || Maximized(back) != Maximized(icuId))
        return 0;
    return static_cast<int>(lcid);
}

// Collects and sorts the locales first and numbers them afterwards, because both the fallback
// identifiers and the choice of who gets a shared LCID depend on the position in the list.
Table BuildTable() {
    struct Entry {
        std::string name;
        std::string icuId;
        bool isNeutral;
    };
    std::vector<Entry> entries;
    const int32_t count = uloc_countAvailable();
    for (int32_t i = 0; i < count; ++i) {
        const char* icuId = uloc_getAvailable(i);
        char tag[ULOC_FULLNAME_CAPACITY] = {};
        UErrorCode status = U_ZERO_ERROR;
        uloc_toLanguageTag(icuId, tag, sizeof tag, false, &status);
        // A locale without a usable language tag is left out, as it would have no name to list.
        if (U_FAILURE(status) || tag[0] == '\0')
            continue;
        entries.push_back({tag, icuId, CountryOf(icuId).empty()});
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });

    Table table;
    table.cultures.push_back({.name = "", .isNeutral = true, .id = kInvariantId});
    // A placeholder that keeps the lists aligned. GetRegion does not pass it to ICU, because the
    // invariant culture is marked neutral.
    table.icuIds.emplace_back();
    std::unordered_set<int> used = {kInvariantId};
    for (const Entry& e : entries) {
        const int lcid = WindowsId(e.icuId.c_str());
        // The list size before the push is this culture's own index, so the fallback cannot
        // repeat: the first locale would get 0x01000001, the next 0x01000002.
        int id = static_cast<int>(kOwnIdBase + table.cultures.size());
        // The insert fails when an earlier culture already holds this LCID; the later one then
        // keeps its fallback identifier.
        if (lcid != 0 && used.insert(lcid).second)
            id = lcid;
        table.cultures.push_back({.name = e.name, .isNeutral = e.isNeutral, .id = id});
        table.icuIds.push_back(e.icuId);
    }
    for (std::size_t i = 0; i < table.cultures.size(); ++i)
        table.byId.emplace(table.cultures[i].id, i);
    return table;
}

const Table& GetTable() {
    // Built on the first call and then constant, so references handed out by GetCultures stay
    // valid.
    static const Table table = BuildTable();
    return table;
}

}  // namespace

const std::vector<CultureInfo>& GetCultures() {
    return GetTable().cultures;
}

std::optional<RegionInfo> GetRegion(int cultureId) {
    const Table& table = GetTable();
    const auto it = table.byId.find(cultureId);
    if (it == table.byId.end() || table.cultures[it->second].isNeutral)
        return std::nullopt;
    const char* icuId = table.icuIds[it->second].c_str();

    // Room for the three letters of an ISO 4217 code and the terminator.
    UChar code[4] = {};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t codeLength = ucurr_forLocale(icuId, code, 4, &status);
    // Any length other than three means no usable currency, which includes the zero ICU gives for
    // a region that has none.
    if (U_FAILURE(status) || codeLength != 3)
        return std::nullopt;

    UBool isChoiceFormat = false;
    int32_t symbolLength = 0;
    status = U_ZERO_ERROR;
    // The text is not ours to free. If ICU knows no name for the currency it returns the code
    // itself, so the symbol can equal the ISO code.
    const UChar* symbol =
        ucurr_getName(code, icuId, UCURR_SYMBOL_NAME, &isChoiceFormat, &symbolLength, &status);
    if (U_FAILURE(status) || symbol == nullptr)
        return std::nullopt;

    return RegionInfo{.name = CountryOf(icuId),
                      .isoCurrencySymbol = ToUtf8(code, codeLength),
                      .currencySymbol = ToUtf8(symbol, symbolLength)};
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    const std::u16string a16 = ToUtf16(a);
    const std::u16string b16 = ToUtf16(b);
    UErrorCode status = U_ZERO_ERROR;
    // Folding can change the length ("ß" becomes "ss"), so texts of different sizes may still be
    // equal and must not be rejected early. An ICU error counts as not equal.
    const int32_t order =
        u_strCaseCompare(a16.data(), static_cast<int32_t>(a16.size()), b16.data(),
                         static_cast<int32_t>(b16.size()), U_FOLD_CASE_DEFAULT, &status);
    return U_SUCCESS(status) && order == 0;
}

}  // namespace Platform::Globalization
