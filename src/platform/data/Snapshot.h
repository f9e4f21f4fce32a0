#pragma once
// Snapshot: a JSON picture of the running game: every object with its pose and
// every declared field of every component (references as object paths), plus
// the static state the game registers. Written by --dump, read by tests.

#include <functional>
#include <string>

#include "platform/data/Json.h"

namespace Platform {

class GameObject;
class Runtime;

class Snapshot {
public:
    [[nodiscard]] static Json Take(const Runtime& runtime);

    // Adds entries to each object's record (the UI adds "screenRect").
    static void AddObjectExtension(std::function<void(const GameObject&, Json&)> extension);
    // Adds a "statics" entry read at each snapshot.
    static void AddStatics(std::string name, std::function<Json()> read);
};

}  // namespace Platform
