#pragma once
// The reusable components' types (the object pool and the small behaviours),
// as the data names them. Called from src/app beside the other folders'.

namespace Game {
void RegisterComponentsTypes();
}
