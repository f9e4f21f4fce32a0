#pragma once
// The game core's component types and the static state snapshots show
// (GameManager's flags, the saved values). Each game folder has such a
// function; src/app calls them all beside the platform kinds' ones.

namespace Game {
void RegisterCoreTypes();
}
