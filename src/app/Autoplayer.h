#pragma once
// Autoplayer: a player model that plays a run through the pointer (--autoplay).
// Before each frame it looks at the screen as the last frame left it and
// queues the pointer's events for the coming frame.

namespace App {

class Autoplayer {
public:
    virtual ~Autoplayer() = default;
    virtual void BeforeFrame() = 0;
};

}  // namespace App
