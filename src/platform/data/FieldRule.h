#pragma once
// FieldRule: what a reflected field's value must be beyond its type, declared
// beside the field and checked by the same reader for components, structs and
// data files:
//
//     s.Field("name", &State::name, Required() | NotEmpty());
//     s.Field("length", &State::length, Above(0));      // seconds
//     s.Field("layers", &File::layers, MaxEntries(32));
//
// A rule is checked once the value has read without a type error. A value that
// breaks it is reported at its JSON path and not kept (the field keeps what it
// had); in a list, the entry that breaks it is reset to its default and the
// rest of the list is kept. Number and text rules apply to each entry of a list
// or a map and to the value of an optional; number rules also apply to each
// part of a vector ([x, y, z]); entry counts apply to the list or map itself.
// A text that must be one of a few names (OneOf) is told the nearest of them.

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace Platform {

struct FieldRule {
    bool required = false;  // the key must be written
    bool notEmpty = false;  // texts: not ""
    // Numbers: min <= v <= max, or min < v when minOpen.
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    bool minOpen = false;
    // Lists: how many entries.
    std::size_t minEntries = 0;
    std::size_t maxEntries = std::numeric_limits<std::size_t>::max();
    // Texts: one of these names, when any are given.
    std::vector<std::string> oneOf{};

    [[nodiscard]] bool ChecksNumbers() const;
    [[nodiscard]] bool ChecksEntries() const;
    [[nodiscard]] bool ChecksTexts() const { return notEmpty || !oneOf.empty(); }
    [[nodiscard]] bool ChecksValues() const {
        return ChecksTexts() || ChecksNumbers() || ChecksEntries();
    }

    // The problem with a value, or "" when it keeps the rule. `found` describes the
    // value as written ("the number -1").
    [[nodiscard]] std::string CheckNumber(double value, bool integer,
                                          const std::string& found) const;
    [[nodiscard]] std::string CheckText(const std::string& value) const;
    [[nodiscard]] std::string CheckEntries(std::size_t count) const;
    // The rule as the entries of a list see it: without the entry counts.
    [[nodiscard]] FieldRule ForEntries() const;
};

// Both rules at once; where both bound numbers or counts, the narrower bound holds,
// and where both list names, a text must be in both lists.
[[nodiscard]] FieldRule operator|(FieldRule a, const FieldRule& b);

[[nodiscard]] FieldRule Required();
[[nodiscard]] FieldRule NotEmpty();
[[nodiscard]] FieldRule AtLeast(double min);
[[nodiscard]] FieldRule Above(double min);
[[nodiscard]] FieldRule Between(double min, double max);  // both ends included
[[nodiscard]] FieldRule MinEntries(std::size_t count);
[[nodiscard]] FieldRule MaxEntries(std::size_t count);
[[nodiscard]] FieldRule OneOf(std::vector<std::string> names);

}  // namespace Platform
