#pragma once
// Registers every game component type with the data layer, so scenes and
// templates can name them.

namespace Game {
void RegisterGameTypes();
}
