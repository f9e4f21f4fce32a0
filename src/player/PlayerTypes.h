#pragma once
// The player's component types: the boy's controller, movement, animation and
// arms, pickups and platform contact, brick stack and the platforms' pieces.

namespace Game {
void RegisterPlayerTypes();
}
