#pragma once
// The text form of vectors in log lines: "(1.00, -2.50, 0.00)", each
// coordinate with two decimals and a point, whatever the device's culture,
// so logs read the same on every machine.

#include <fmt/format.h>

#include <string>

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Platform {

[[nodiscard]] inline std::string ToString(Vector3 v) {
    return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z);
}
[[nodiscard]] inline std::string ToString(Vector2 v) {
    return fmt::format("({:.2f}, {:.2f})", v.x, v.y);
}

}  // namespace Platform
