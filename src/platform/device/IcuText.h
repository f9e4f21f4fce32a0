#pragma once
// Private to platform/device (ICU is not part of its public interface):
// conversions between our UTF-8 strings and ICU's UTF-16 text. A conversion that
// fails gives an empty string; bytes that are not UTF-8 become U+FFFD.

#include <unicode/utypes.h>

#include <string>
#include <string_view>

namespace Platform::Globalization {

[[nodiscard]] std::string ToUtf8(const UChar* text, int32_t length);
[[nodiscard]] std::u16string ToUtf16(std::string_view text);

}  // namespace Platform::Globalization
