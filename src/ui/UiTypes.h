#pragma once
// The UI and rewards subsystem's component types: the UI manager, the canvas
// fix and the prize meter with its rules.

namespace Game {
void RegisterUiTypes();
}
