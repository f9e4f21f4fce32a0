/*
 * Converts text both ways by calling ICU twice: a first pass with no output buffer only measures
 * the result, and a second fills a string of exactly that size.
 */
#include "platform/device/IcuText.h"

#include <unicode/ustring.h>

namespace Platform::Globalization {

std::string ToUtf8(const UChar* text, int32_t length) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t needed = 0;
    // With zero capacity ICU reports an overflow for non-empty text, yet still sets the needed
    // size, so that status counts as success.
    u_strToUTF8(nullptr, 0, &needed, text, length, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return {};
    std::string out(static_cast<std::size_t>(needed), '\0');
    // ICU functions return at once when status already holds a failure, so the overflow must be
    // cleared.
    status = U_ZERO_ERROR;
    u_strToUTF8(out.data(), needed, nullptr, text, length, &status);
    return U_FAILURE(status) ? std::string() : out;
}

std::u16string ToUtf16(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t needed = 0;
    u_strFromUTF8WithSub(nullptr, 0, &needed, text.data(), static_cast<int32_t>(text.size()),
                         0xFFFD, nullptr, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return {};
    // Counted in UTF-16 units: a four-byte UTF-8 character takes two.
    std::u16string out(static_cast<std::size_t>(needed), u'\0');
    status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out.data(), needed, nullptr, text.data(),
                         static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
    return U_FAILURE(status) ? std::u16string() : out;
}

}  // namespace Platform::Globalization
