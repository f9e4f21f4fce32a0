#pragma once
// The finale folder's component types: the follow camera, the boss and the
// multiplier walls, the score and the particles.

namespace Game {
void RegisterFinaleTypes();
}
