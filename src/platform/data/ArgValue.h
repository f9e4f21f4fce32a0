#pragma once
// ArgValue: an argument of a scene-event call as written in the data.

#include <string>
#include <variant>

namespace Platform {

using ArgValue = std::variant<bool, int, float, std::string>;
enum class ArgKind { Bool, Int, Float, String };

}  // namespace Platform
