#pragma once
// The JSON a run wrote (a report, a snapshot), read back by the program tests.

#include <filesystem>
#include <fstream>

#include "platform/data/Json.h"

namespace RoadguardTest {

// Throws (failing the test) when the file is missing or not JSON.
inline Platform::Json ReadJson(const std::filesystem::path& p) {
    std::ifstream in(p);
    return Platform::Json::parse(in);
}

}  // namespace RoadguardTest
