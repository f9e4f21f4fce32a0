#pragma once
// The JSON type of the data layer (nlohmann-json). Only data-layer code and the
// .cpp files that reflect a component include it; game headers never do.

#include <nlohmann/json.hpp>

namespace Platform {
using Json = nlohmann::json;
}
