#pragma once
// The girl folder's component types, registered for data.

namespace Game {

void RegisterGirlTypes();

}  // namespace Game
