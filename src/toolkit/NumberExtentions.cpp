#include "toolkit/NumberExtentions.h"

#include <cmath>
#include <limits>

#include "platform/device/NumberFormat.h"

namespace Velmo::Extentions::Numbers {

namespace G = Platform::Globalization;

namespace {

constexpr float Ln1000Single = 6.9077554f;
constexpr double Ln1000 = 6.907755278982137;

std::array<std::string, 681> MakeSuffixes() {
    std::array<std::string, 681> table{"k", "m", "b", "t", "q"};
    std::size_t i = 5;
    for (char first = 'a'; first <= 'z'; ++first) {
        for (char second = 'a'; second <= 'z'; ++second)
            table[i++] = std::string{first, second};
    }
    return table;
}

// The int form's steps on any whole number: whole thousands only.
std::string AbbrivateWhole(std::int64_t num) {
    if (num <= 999)
        return G::FormatInteger(num);
    // The magnitude comes from a single-precision logarithm of the number as a float.
    const float ln = static_cast<float>(std::log(static_cast<double>(static_cast<float>(num))));
    int e = static_cast<int>(ln / Ln1000Single);
    std::int64_t d = 1;
    for (int i = 0; i < e; ++i)
        d *= 1000;
    // 999999999 is 1e9 as a float, one magnitude too many: it would read 0.00b.
    while (e > 1 && d > num) {
        --e;
        d /= 1000;
    }
    const std::int64_t q = num / d;
    return G::FormatFixed(static_cast<double>(q), 2) +
           NumberExtentions::CURRENCY_ABBREVATIONS[static_cast<std::size_t>(e - 1)];
}

// The first `count` characters of UTF-8 text (a culture's separator may take
// more than one byte).
std::string Head(const std::string& text, int count) {
    std::size_t end = 0;
    for (int n = 0; n < count && end < text.size(); ++n) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
    }
    return text.substr(0, end);
}

// The ulong and double forms' steps, for a finite num of at least 1000.
std::string AbbrivateFraction(double num) {
    const int e = static_cast<int>(std::log(num) / Ln1000);
    const double v = num / std::pow(1000.0, e);
    std::string s = Head(G::FormatFixed(v, 2), 4);
    const std::size_t first = s.find_first_not_of('.');
    s = first == std::string::npos ? std::string()
                                   : s.substr(first, s.find_last_not_of('.') + 1 - first);
    return s + NumberExtentions::CURRENCY_ABBREVATIONS[static_cast<std::size_t>(e - 1)];
}

}  // namespace

const std::array<std::string, 681> NumberExtentions::CURRENCY_ABBREVATIONS = MakeSuffixes();

std::string NumberExtentions::AbbrivateNum(int num) {
    return AbbrivateWhole(num);
}

std::string NumberExtentions::AbbrivateNum(float num) {
    if (!std::isfinite(num))
        return AbbrivateNum(static_cast<double>(num));
    const double whole = std::floor(static_cast<double>(num));
    // 2^63 exactly; every float at or past it is held at the 64-bit range's ends.
    constexpr double Limit = 9223372036854775808.0;
    if (whole >= Limit)
        return AbbrivateWhole(std::numeric_limits<std::int64_t>::max());
    if (whole < -Limit)
        return AbbrivateWhole(std::numeric_limits<std::int64_t>::min());
    return AbbrivateWhole(static_cast<std::int64_t>(whole));
}

std::string NumberExtentions::AbbrivateNum(std::uint64_t num) {
    if (num <= 999)
        return G::FormatInteger(static_cast<std::int64_t>(num));
    return AbbrivateFraction(static_cast<double>(num));
}

std::string NumberExtentions::AbbrivateNum(double num) {
    if (num >= 1000 && std::isfinite(num))
        return AbbrivateFraction(num);
    return G::FormatGrouped(num, 0);
}

std::string NumberExtentions::GetOrderText(int index, bool withNumber) {
    const int r = index % 100;
    const int d = r % 10;
    const char* lower = "th";
    const char* upper = "TH";
    if (r < 11 || r > 19) {
        if (d == 3) {
            lower = "rd";
            upper = "RD";
        } else if (d == 2) {
            lower = "nd";
            upper = "ND";
        } else if (d == 1) {
            lower = "st";
            upper = "ST";
        }
    }
    return withNumber ? G::FormatInteger(index) + lower : std::string(upper);
}

Platform::Vector2 NumberExtentions::DegreeToDirection(float deg) {
    const float r = deg * 0.017453292f;
    return {std::cos(r), std::sin(r)};
}

}  // namespace Velmo::Extentions::Numbers
