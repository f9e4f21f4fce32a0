#pragma once
// Time: the clock of the running Runtime. DeltaTime is the frame time times the
// global time scale, so a time scale of 0 stops the game clock (tweens,
// routines, physics) while frames go on. Times are seconds.

namespace Platform {

struct Clock {
    float deltaTime = 0;          // scaled
    float unscaledDeltaTime = 0;  // the frame time itself
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    double time = 0;          // scaled game time since the runtime started
    double unscaledTime = 0;  // frame time summed, unscaled
    long frameCount = 0;
};

// Static accessors for the current Runtime's clock, for game code.
class Time {
public:
    [[nodiscard]] static float DeltaTime();
    [[nodiscard]] static float UnscaledDeltaTime();
    [[nodiscard]] static float FixedDeltaTime();
    [[nodiscard]] static float TimeScale();
    static void SetTimeScale(float scale);
    [[nodiscard]] static double GameTime();
    [[nodiscard]] static long FrameCount();
};

}  // namespace Platform
