#pragma once
// Where two snapshots (or any JSON values) first differ, for a test failure
// that names the object and field instead of printing two whole dumps.

#include <string>

#include "platform/data/Json.h"

namespace RoadguardTest {

// "" when `a` and `b` are equal, else "PATH: A vs B" for the first difference
// (object keys in order, array items by index).
inline std::string SnapshotDifference(const Platform::Json& a, const Platform::Json& b,
                                      const std::string& path = "") {
    if (a == b)
        return {};
    if (a.is_object() && b.is_object()) {
        for (const auto& [key, value] : a.items()) {
            if (!b.contains(key))
                return path + "/" + key + ": only in the first";
            if (std::string d = SnapshotDifference(value, b[key], path + "/" + key); !d.empty())
                return d;
        }
        return path + ": keys only in the second";
    }
    if (a.is_array() && b.is_array()) {
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
            const std::string at = path + "/" + std::to_string(i);
            if (std::string d = SnapshotDifference(a[i], b[i], at); !d.empty())
                return d;
        }
        return path + ": " + std::to_string(a.size()) + " vs " + std::to_string(b.size()) +
               " items";
    }
    return path + ": " + a.dump() + " vs " + b.dump();
}

}  // namespace RoadguardTest
