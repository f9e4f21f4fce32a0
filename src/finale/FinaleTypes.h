#pragma once
// The finale folder's component types: the follow camera (the boss, the walls
// and the score join it).

namespace Game {
void RegisterFinaleTypes();
}
