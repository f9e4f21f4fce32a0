#pragma once
// MobCollisionHandler: turns the physics events of a mob's body into calls of
// its Mob. A diamond the mob runs into is collected for the boy (his arms
// grow) and removed; the boy's push volume (tag "Pusher") knocks the mob into
// a stumble; contact with the boy (tag "Player"), at its start and on every
// physics step it lasts, shoves the mob. The Mob is the one on the same object.

#include "platform/scene/Component.h"

class Mob;

namespace Platform {
template <class T>
class TypeBuilder;
}

namespace Game::Scripts::Game::Mobs::Handlers {

class MobCollisionHandler : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<MobCollisionHandler>& t);

    void Start() override;
    void OnTriggerEnter(Platform::Collider& other) override;
    void OnCollisionEnter(const Platform::Collision& collision) override;
    void OnCollisionStay(const Platform::Collision& collision) override;

private:
    void OnContact(const Platform::Collision& collision);

    Platform::Ref<Mob> _mobController;
};

}  // namespace Game::Scripts::Game::Mobs::Handlers
