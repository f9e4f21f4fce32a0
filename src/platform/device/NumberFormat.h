#pragma once
// NumberFormat: numbers written as the device's current culture writes them
// (its decimal separator, group separator and grouping, minus sign, and its
// texts for NaN and infinity), through ICU's locale data.
//
// The current culture is the device's locale (LC_ALL, else LC_NUMERIC, else
// LANG; "C", "POSIX" or none is the invariant culture, which writes 1,234.5)
// until SetCurrentCulture picks another. Digits are always the Latin 0-9,
// also in cultures whose own digits differ, with the separators that culture
// writes beside Latin digits, so every number the game shows reads in one
// script and fits the game's fonts.
//
// Rounding is to the nearest, halves away from zero (2.5 gives 3, 0.125 gives
// 0.13). What is a half is read from the shortest decimal that stands for the
// stored double, the number as it was written: 1.005 gives 1.01, though the
// double just below it is what is stored. Main thread only, like the rest of
// the game.

#include <cstdint>
#include <string>
#include <string_view>

namespace Platform::Globalization {

// The current culture's BCP 47 name: "en-US", "de-DE"; "" for the invariant culture.
[[nodiscard]] std::string GetCurrentCulture();
// Makes `name` (a BCP 47 tag or an ICU id: "de-DE", "de_DE") the current culture;
// "" restores the device's own. A name ICU does not know falls back the way ICU
// does (to its language, else to the invariant culture's data).
void SetCurrentCulture(std::string_view name);

// `decimals` (0 to 17) digits after the decimal separator, no group separators: the
// pattern "0.00" for two. 1234.567 gives "1234.57" ("1234,57" in German).
[[nodiscard]] std::string FormatFixed(double value, int decimals);
// `decimals` digits after the separator, with the culture's group separators:
// the pattern "N0" for none. -12345.6 gives "-12,346" ("-12.346" in German).
[[nodiscard]] std::string FormatGrouped(double value, int decimals);
// An integer's plain decimal text with the culture's minus sign, no grouping.
[[nodiscard]] std::string FormatInteger(std::int64_t value);

}  // namespace Platform::Globalization
