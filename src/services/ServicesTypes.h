#pragma once
// The device-service hooks' component types: the haptics switch and the
// analytics hook, both app-wide.

namespace Game {
void RegisterServicesTypes();
}
