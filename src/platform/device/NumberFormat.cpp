// Number texts in the current culture. ICU stays in this file.

#include "platform/device/NumberFormat.h"

#include "platform/device/IcuText.h"

#include <unicode/uloc.h>
#include <unicode/unum.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>

namespace Platform::Globalization {

namespace {

// Lets unique_ptr release a formatter through ICU's own close function.
struct FormatCloser {
    void operator()(UNumberFormat* f) const { unum_close(f); }
};
using FormatPtr = std::unique_ptr<UNumberFormat, FormatCloser>;

enum class Style { Fixed, Grouped };

struct State {
    // Also set once the device's locale has been read, so it really tells whether icuId is
    // settled.
    bool chosen = false;  // SetCurrentCulture named a culture
    std::string icuId;    // "" is ICU's root locale, the invariant culture
    // Keyed by style and decimals but not by culture, so the map must be emptied whenever the
    // culture changes.
    std::map<std::pair<Style, int>, FormatPtr> formats;
};

State& GetState() {
    static State state;
    return state;
}

// The device's locale as the C library names it ("de_DE.UTF-8"), in ICU's
// form ("de_DE"); the C and POSIX locales are the invariant culture.
std::string DeviceLocale() {
    const char* name = nullptr;
    for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        // A variable that is set but empty counts as unset, and the next one is tried.
        if (const char* v = std::getenv(var); v && *v) {
            name = v;
            break;
        }
    }
    if (!name)
        return {};
    std::string id(name);
    // Cuts off the encoding and any modifier: "de_DE@euro" becomes "de_DE". Without either mark,
    // find_first_of gives npos and the whole name stays.
    id = id.substr(0, id.find_first_of(".@"));
    if (id == "C" || id == "POSIX")
        return {};
    char canonical[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    uloc_canonicalize(id.c_str(), canonical, sizeof canonical, &status);
    return U_FAILURE(status) ? std::string() : std::string(canonical);
}

// Reads the environment on the first call and then keeps the answer until SetCurrentCulture("")
// clears chosen. The reference points into the shared state, so a later culture change shows
// through it.
const std::string& CurrentIcuId() {
    State& s = GetState();
    if (!s.chosen) {
        s.icuId = DeviceLocale();
        s.chosen = true;
    }
    return s.icuId;
}

// The formatter of the current culture for a style and a number of decimals,
// made on first use and kept until the culture changes.
UNumberFormat* GetFormat(Style style, int decimals) {
    // Clamping comes before the lookup, so 20 decimals and 17 share one formatter.
    decimals = std::clamp(decimals, 0, 17);
    State& s = GetState();
    const std::string& culture = CurrentIcuId();
    // Creates an empty slot when there is none. If opening fails below, the slot stays empty and
    // the next call tries again.
    FormatPtr& slot = s.formats[{style, decimals}];
    if (slot)
        return slot.get();

    std::array<char, ULOC_FULLNAME_CAPACITY> id{};
    // Copying at most size - 1 characters into the zeroed array keeps a terminating zero at the
    // end.
    culture.copy(id.data(), id.size() - 1);
    UErrorCode status = U_ZERO_ERROR;
    // Asks for Latin digits through a locale keyword. The status is cleared afterwards because a
    // failure left in it would make unum_open do nothing.
    uloc_setKeywordValue("numbers", "latn", id.data(), static_cast<int32_t>(id.size()), &status);
    status = U_ZERO_ERROR;
    UNumberFormat* f = unum_open(UNUM_DECIMAL, nullptr, 0, id.data(), nullptr, &status);
    if (U_FAILURE(status) || !f)
        return nullptr;
    slot.reset(f);
    unum_setAttribute(f, UNUM_GROUPING_USED, style == Style::Grouped ? 1 : 0);
    unum_setAttribute(f, UNUM_MIN_INTEGER_DIGITS, 1);
    // Equal minimum and maximum fix the number of decimals: with 2, 1.5 is written as 1.50.
    unum_setAttribute(f, UNUM_MIN_FRACTION_DIGITS, decimals);
    unum_setAttribute(f, UNUM_MAX_FRACTION_DIGITS, decimals);
    unum_setAttribute(f, UNUM_ROUNDING_MODE, UNUM_ROUND_HALFUP);
    return f;
}

// Runs formatInto on a stack buffer first and again on a heap string only if the text did not fit.
// A null format, as GetFormat returns on failure, gives an empty string.
template <class F>
std::string Write(UNumberFormat* format, F&& formatInto) {
    if (!format)
        return {};
    std::array<UChar, 128> buffer{};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        formatInto(format, buffer.data(), static_cast<int32_t>(buffer.size()), &status);
    // On overflow ICU still returns the full length. 1e300 with two decimals and no grouping needs
    // 301 + 1 + 2 = 304 units, more than 128, so the second pass gets a string of exactly 304.
    // ToUtf8 takes the length, so no terminator is needed.
    if (U_SUCCESS(status) && length <= static_cast<int32_t>(buffer.size()))
        return ToUtf8(buffer.data(), length);
    // The largest doubles write 309 digits before any grouping.
    std::u16string big(static_cast<std::size_t>(length), u'\0');
    status = U_ZERO_ERROR;
    formatInto(format, big.data(), length, &status);
    return U_FAILURE(status) ? std::string() : ToUtf8(big.data(), length);
}

}  // namespace

std::string GetCurrentCulture() {
    const std::string& id = CurrentIcuId();
    if (id.empty())
        return {};
    char tag[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    uloc_toLanguageTag(id.c_str(), tag, sizeof tag, false, &status);
    // If ICU cannot make a tag, the ICU id itself is returned.
    return U_FAILURE(status) ? id : std::string(tag);
}

// Drops the cached formatters first, so pointers obtained from GetFormat earlier are no longer
// valid.
void SetCurrentCulture(std::string_view name) {
    State& s = GetState();
    s.formats.clear();
    if (name.empty()) {
        // The old icuId may stay: CurrentIcuId overwrites it before anyone reads it.
        s.chosen = false;
        return;
    }
    // Both "de-DE" and "de_DE" arrive here; ICU reads a language tag once it is one.
    const std::string text(name);
    char id[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    int32_t parsed = 0;
    uloc_forLanguageTag(text.c_str(), id, sizeof id, &parsed, &status);
    // The tag must be consumed whole: "de-DE" counts when parsed is 5. A name read only in part is
    // canonicalized as an ICU id instead, so its tail is not dropped unnoticed.
    if (U_FAILURE(status) || id[0] == '\0' || parsed != static_cast<int32_t>(text.size())) {
        status = U_ZERO_ERROR;
        uloc_canonicalize(text.c_str(), id, sizeof id, &status);
    }
    s.icuId = U_FAILURE(status) ? std::string() : std::string(id);
    s.chosen = true;
}

std::string FormatFixed(double value, int decimals) {
    return Write(GetFormat(Style::Fixed, decimals),
                 [value](UNumberFormat* f, UChar* out, int32_t cap, UErrorCode* status) {
                     return unum_formatDouble(f, value, out, cap, nullptr, status);
                 });
}

std::string FormatGrouped(double value, int decimals) {
    return Write(GetFormat(Style::Grouped, decimals),
                 [value](UNumberFormat* f, UChar* out, int32_t cap, UErrorCode* status) {
                     return unum_formatDouble(f, value, out, cap, nullptr, status);
                 });
}

// Goes through ICU's 64-bit call rather than a double, which would lose exactness above 2^53. It
// shares the cached formatter of FormatFixed with no decimals.
std::string FormatInteger(std::int64_t value) {
    return Write(GetFormat(Style::Fixed, 0),
                 [value](UNumberFormat* f, UChar* out, int32_t cap, UErrorCode* status) {
                     return unum_formatInt64(f, value, out, cap, nullptr, status);
                 });
}

}  // namespace Platform::Globalization
