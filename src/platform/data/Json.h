#pragma once
// The JSON type of the data layer (nlohmann-json). Only data-layer code and the
// .cpp files that reflect a component include it; game headers never do.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {
using Json = nlohmann::json;

// How deep arrays and objects may nest in a data file. The game's files stay far
// below it; a deeper one is refused before it is read, since copying and reading
// a value that deep would take the stack with it.
inline constexpr int kMaxJsonDepth = 100;
// How many values (numbers, texts, arrays, objects, ...) a data file may hold. A
// level holds some thousands; each value costs the parsed document tens of bytes
// however short its text ("{}" takes a map), so the count bounds the memory.
inline constexpr std::size_t kMaxJsonValues = 1000000;

// The document in `text`, or none with `problem` saying why ("not valid JSON: ...",
// a number too large to hold, nesting deeper than kMaxJsonDepth, a key given twice
// in one object, more than kMaxJsonValues values, a NUL byte, too little memory). For a key given
// twice and a NUL byte, `problemPath` (when given) is set to the JSON Pointer where it is.
[[nodiscard]] std::optional<Json> ParseJsonDocument(std::string_view text, std::string& problem,
                                                    std::string* problemPath = nullptr);
}  // namespace Platform
