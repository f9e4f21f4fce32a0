#pragma once
// Sight: one look at the screen, what a player of the game can see in a frame:
// the figures' places, their facings and visible motion, whether one stumbles
// (its animation shows it), the result button that has faded in, and the
// camera the scene is seen through. A player built on sights reads nothing
// else of the game: no component's state, nothing of what comes next.
//
// Screen points are pixels from the top-left corner; world points world units.

#include <optional>
#include <string>
#include <vector>

#include "app/SeenCamera.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace App {

struct SeenFigure {
    Platform::Vector3 position;
    Platform::Vector3 velocity;  // from the last frames' places, world units/s
    Platform::Vector3 forward;   // flat, unit length
    bool stumbling = false;
    bool active = false;  // seen moving since it came into view
};

// A button a player would tap to go on: PLAY, NEXT, RETRY or a TAP TO START
// over the screen, clickable and fully faded in.
struct SeenButton {
    std::string label;  // upper case, as drawn
    Platform::Vector2 centre;
    bool startsPlay = false;  // PLAY or TAP TO START: the intro follows the tap
};

struct Sight {
    double time = 0;  // game time of the frame looked at
    std::optional<SeenButton> button;
    std::optional<SeenCamera> camera;
    // Whether the boy and the girl are both in view; the figures below mean
    // something only then.
    bool figuresInView = false;
    SeenFigure boy;
    SeenFigure girl;
    std::vector<SeenFigure> mobs;
    // The disc on the ground that marks where the boy is steered to, while it shows.
    std::optional<Platform::Vector3> steeringMarker;
};

}  // namespace App
