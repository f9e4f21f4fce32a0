#pragma once
// AnimatedBoss: the boss at the end of a level, on the object that carries his
// kinematic body, his animation controller and his collider. Punched with the
// index of a wall, he plays "Fall", the camera shakes and follows him with its
// boss offset, and his body flies in a straight line to that wall in
// (index + 1) × 0.4 s (wall 0: 0.4 s, wall 4: 2 s), linearly, through the
// physics engine, so every wall his collider meets on the way breaks. On
// arrival the ragdoll replaces him and the level is completed, unless it has
// already ended (the girl's finish may complete it first: a level ends once).
//
// An index past the last wall flies to the last wall; a negative one is
// broken data and flies to the first.

#include <vector>

#include "core/Singleton.h"

namespace Platform {
class Animator;
class Rigidbody;
class Transform;
template <class T>
class TypeBuilder;
}  // namespace Platform

class AnimatedBoss : public Singleton<AnimatedBoss> {
public:
    static constexpr float SecondsPerWall = 0.4f;

    static void Reflect(Platform::TypeBuilder<AnimatedBoss>& t);

    void Start() override;
    void OnTriggerEnter(Platform::Collider& other) override;

    void OnPunched(int multiplierIndex);

    // The wall the flight ends at for `multiplierIndex`, among `wallCount` walls.
    [[nodiscard]] static int ClampWallIndex(int multiplierIndex, int wallCount);
    [[nodiscard]] static float FlightSeconds(int wallIndex) {
        return static_cast<float>(wallIndex + 1) * SecondsPerWall;
    }
    [[nodiscard]] const std::vector<int>& GetMultipliers() const { return _multipliers; }

    Platform::Ref<Platform::Transform> bossFollowTarget;

private:
    std::vector<Platform::Ref<Platform::Transform>> multiplierWalls;
    Platform::Ref<Platform::Rigidbody> _body;
    Platform::Ref<Platform::Animator> _animController;
    std::vector<int> _multipliers;
};
