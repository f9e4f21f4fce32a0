#pragma once
// The headless demo: what `roadguard` shows on a machine without a display. It
// taps PLAY on the main menu through the real pointer and UI path, runs the
// level for a while and prints what happened.

#include "app/Options.h"

namespace App {

[[nodiscard]] int RunHeadlessDemo(Options options);

}  // namespace App
