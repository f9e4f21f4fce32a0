#pragma once
// ScreenView: where a player model gets its looks at the screen. The game's
// view (SceneScreenView) reads them from the running scene; a test can show a
// model scripted sights. A player that takes only a ScreenView and a Finger
// can neither read the game's state nor change it but through the pointer.

#include "app/Sight.h"

namespace App {

class ScreenView {
public:
    virtual ~ScreenView() = default;
    // The screen as the last frame left it. Call once a frame: the figures'
    // motion is measured from one look to the next.
    [[nodiscard]] virtual Sight Look() = 0;
};

}  // namespace App
