#pragma once
// The mobs folder's component types, registered for data.

namespace Game {

void RegisterMobsTypes();

}  // namespace Game
