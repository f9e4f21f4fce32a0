/*
 * Checks values that have already been read against the limits of a rule, and builds and merges
 * such rules. Each check returns an empty string when the value passes, otherwise a sentence of
 * the form "expected ..., found ..." that the caller must report, since nothing here reports by
 * itself. The factory functions set just their own limits and leave the others at defaults that
 * restrict nothing, which lets operator| merge two rules member by member.
 */
#include "platform/data/FieldRule.h"

#include "platform/data/NearestName.h"

#include <algorithm>

#include <fmt/format.h>

namespace Platform {

namespace {

constexpr double kNoMin = -std::numeric_limits<double>::infinity();
constexpr double kNoMax = std::numeric_limits<double>::infinity();

std::string Entries(std::size_t n) {
    return n == 1 ? "one entry" : fmt::format("{} entries", n);
}

}  // namespace

bool FieldRule::ChecksNumbers() const {
    return min != kNoMin || max != kNoMax;
}

bool FieldRule::ChecksEntries() const {
    return minEntries > 0 || maxEntries != std::numeric_limits<std::size_t>::max();
}

// `integer` changes the wording alone; a fractional value is not refused here, so the codec must
// have checked the type before.
std::string FieldRule::CheckNumber(double value, bool integer, const std::string& found) const {
    // An open minimum refuses the bound itself: 0 is low under Above(0) but passes AtLeast(0). The
    // maximum is inclusive in both cases.
    const bool low = minOpen ? value <= min : value < min;
    if (!low && value <= max)
        return {};
    std::string bounds;
    if (min != kNoMin && max != kNoMax) {
        bounds = minOpen ? fmt::format(" above {} and at most {}", min, max)
                         : fmt::format(" from {} to {}", min, max);
    } else if (min != kNoMin) {
        bounds = minOpen ? fmt::format(" above {}", min) : fmt::format(" of at least {}", min);
    } else {
        bounds = fmt::format(" of at most {}", max);
    }
    return std::string("expected ") + (integer ? "an integer" : "a number") + bounds + ", found " +
           found;
}

std::string FieldRule::CheckText(const std::string& value) const {
    if (notEmpty && value.empty())
        return "expected a text that is not empty, found \"\"";
    if (oneOf.empty() || std::find(oneOf.begin(), oneOf.end(), value) != oneOf.end())
        return {};
    std::string names;
    // Three names a, b, c come out as "a", "b" or "c", two as "a" or "b", and a single name stands
    // without a separator.
    for (std::size_t i = 0; i < oneOf.size(); ++i)
        names += (i == 0 ? "" : i + 1 == oneOf.size() ? " or " : ", ") + ("\"" + oneOf[i] + "\"");
    return "expected " + names + ", found \"" + value + "\"" + DidYouMean(value, oneOf);
}

std::string FieldRule::CheckEntries(std::size_t count) const {
    if (count < minEntries) {
        return "expected at least " + Entries(minEntries) + ", found " +
               (count == 0 ? std::string("none") : std::to_string(count));
    }
    if (count > maxEntries)
        return "expected at most " + Entries(maxEntries) + ", found " + std::to_string(count);
    return {};
}

// Back to the defaults, so ChecksEntries is false for the copy and a list inside the list is not
// measured by the outer list's counts.
FieldRule FieldRule::ForEntries() const {
    FieldRule r = *this;
    r.minEntries = 0;
    r.maxEntries = std::numeric_limits<std::size_t>::max();
    return r;
}

FieldRule operator|(FieldRule a, const FieldRule& b) {
    a.required = a.required || b.required;
    a.notEmpty = a.notEmpty || b.notEmpty;
    // minOpen belongs to the minimum it came with, so the two move together: Above(0) | AtLeast(1)
    // gives a closed 1, and 1 passes. On equal minimums the open one is narrower and wins, so
    // AtLeast(0) | Above(0) refuses 0.
    if (b.min > a.min) {
        a.min = b.min;
        a.minOpen = b.minOpen;
    } else if (b.min == a.min) {
        a.minOpen = a.minOpen || b.minOpen;
    }
    a.max = std::min(a.max, b.max);
    a.minEntries = std::max(a.minEntries, b.minEntries);
    a.maxEntries = std::min(a.maxEntries, b.maxEntries);
    if (a.oneOf.empty()) {
        a.oneOf = b.oneOf;
    } else if (!b.oneOf.empty()) {
        std::erase_if(a.oneOf, [&b](const std::string& name) {
            return std::find(b.oneOf.begin(), b.oneOf.end(), name) == b.oneOf.end();
        });
    }
    return a;
}

FieldRule Required() {
    return {.required = true};
}

FieldRule NotEmpty() {
    return {.notEmpty = true};
}

FieldRule AtLeast(double min) {
    return {.min = min};
}

FieldRule Above(double min) {
    return {.min = min, .minOpen = true};
}

FieldRule Between(double min, double max) {
    return {.min = min, .max = max};
}

FieldRule MinEntries(std::size_t count) {
    return {.minEntries = count};
}

FieldRule MaxEntries(std::size_t count) {
    return {.maxEntries = count};
}

FieldRule OneOf(std::vector<std::string> names) {
    return {.oneOf = std::move(names)};
}

}  // namespace Platform
