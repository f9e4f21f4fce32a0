/*
 * Starts the particle effects wired in the scene's data, as a group for the celebration and singly
 * for the final confetti, which also triggers its feedback at the effect's position.
 */
#include "finale/ParticleManager.h"

#include "platform/data/Reflect.h"
#include "platform/scene/MissingReference.h"
#include "platform/visual/ParticleSystem.h"
#include "services/FeedbackHub.h"

void ParticleManager::Reflect(Platform::TypeBuilder<ParticleManager>& t) {
    t.Field("particles", &ParticleManager::particles)
        .Field("finalConfetti", &ParticleManager::finalConfetti)
        .Operation("TriggerParticles", &ParticleManager::TriggerParticles)
        .Operation("PlayFinalConfetti", &ParticleManager::PlayFinalConfetti);
}

void ParticleManager::TriggerParticles() {
    // A missing entry is reported and skipped, so the others still play.
    for (const auto& system : particles) {
        if (Platform::ParticleSystem* p =
                Platform::CheckPresent(system.Get(), "a celebration particle system"))
            p->Play();
    }
}

void ParticleManager::PlayFinalConfetti() {
    // Without the confetti system there is no position for the feedback, so both are skipped.
    if (Platform::ParticleSystem* p =
            Platform::CheckPresent(finalConfetti.Get(), "the final confetti (finalConfetti)")) {
        p->Play();
        FeedbackHub::Play(FeedbackMoment::Confetti, p->GetTransform().GetPosition());
    }
}
