#pragma once
// The headless demo: what `roadguard` shows on a machine without a display. It
// taps PLAY on the main menu through the real pointer and UI path, runs the
// level for a while and prints what happened. It plays on a save of its own in
// a fresh temporary folder, removed when it ends, so the player's progress
// ($XDG_DATA_HOME/roadguard/save.db) is never read or changed; only an explicit
// --save picks another.

#include "app/Options.h"

namespace App {

[[nodiscard]] int RunHeadlessDemo(Options options);

}  // namespace App
