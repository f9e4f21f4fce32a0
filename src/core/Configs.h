#pragma once
// Configs: the game's tuning constants. Distances are world units, times seconds.

struct Configs {
    struct Player {
        static constexpr float GirlSpeed = 3.5f;

        struct Positioning {
            static constexpr float XOffset = 6.67f;
            static constexpr float MinDistanceToGirl = 1.0f;
            static constexpr float MaxDistanceToGirl = 30.0f;
        };
    };

    struct Enemy {
        static constexpr float MaxSpeed = 3.0f;
    };

    struct UI {
        static constexpr float FadeOutTime = 0.2f;
    };
};
