#pragma once
// ParticleManager: plays the level's celebration effects together when the
// girl's finish is one second old, and the final confetti when she arrives at
// her end point.

#include <vector>

#include "core/Singleton.h"

namespace Platform {
class ParticleSystem;
template <class T>
class TypeBuilder;
}  // namespace Platform

class ParticleManager : public Singleton<ParticleManager> {
public:
    static void Reflect(Platform::TypeBuilder<ParticleManager>& t);

    // Plays every system in `particles`, in list order.
    void TriggerParticles();
    void PlayFinalConfetti();

private:
    std::vector<Platform::Ref<Platform::ParticleSystem>> particles;
    Platform::Ref<Platform::ParticleSystem> finalConfetti;
};
