#pragma once
// Input: the pointer as game code reads it, for the current Runtime. Button 0
// is the primary pointer (the mouse's left button, or the first finger); other
// buttons never report anything. A press that the UI took (it landed on a UI
// element that blocks input) is invisible here: no down, no hold, no up.
// Without a PointerInput service every query reads as idle.

#include "platform/math/Vector3.h"

namespace Platform {

class Input {
public:
    // The pointer went down this frame.
    [[nodiscard]] static bool GetMouseButtonDown(int button);
    // The pointer came up this frame.
    [[nodiscard]] static bool GetMouseButtonUp(int button);
    // The pointer is down.
    [[nodiscard]] static bool GetMouseButton(int button);
    // The pointer's position in pixels from the top-left of the screen, z = 0;
    // it reads the same whether or not the UI took the press.
    [[nodiscard]] static Vector3 MousePosition();
    // Whether the current (or last) press was taken by the UI.
    [[nodiscard]] static bool IsPointerOverUI();
};

}  // namespace Platform
