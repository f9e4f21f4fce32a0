#pragma once
// Input: the pointer as game code reads it, for the current Runtime. Button 0
// is the primary pointer (the mouse's left button, or the first finger); other
// buttons never report anything. A press that the UI took (it landed on a UI
// element that blocks input) is invisible here: no down, no hold, no up.
// Without a PointerInput service every query reads as idle.
//
// Two measures of the screen meet here. The window, the camera's rays and the
// UI count pixels from the top-left corner, y down (MousePosition). The game's
// rules count them from the bottom-left corner, y up, so that a finger moving
// up the screen has a positive y delta (PointerScreenPosition). The pair below
// is the only crossing between the two: code that works in the game's measure
// converts a point with ScreenToTopLeft before it hands it to the camera or
// the UI, so both always agree on where the finger is.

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
    // The pointer's position in the game's measure: pixels from the bottom-left
    // corner of the screen (Platform::Screen), y up, z = 0.
    [[nodiscard]] static Vector3 PointerScreenPosition();
    // A point in the game's measure as the camera and the UI take it (pixels
    // from the top-left, y down); z is kept. Its own inverse.
    [[nodiscard]] static Vector3 ScreenToTopLeft(Vector3 screenPoint);
    // Whether the current (or last) press was taken by the UI.
    [[nodiscard]] static bool IsPointerOverUI();
};

}  // namespace Platform
