#pragma once
// The input folder's component types: the touch handler and the ground indicator.

namespace Game {
void RegisterInputTypes();
}
