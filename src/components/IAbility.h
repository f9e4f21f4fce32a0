#pragma once
// IAbility: the interface abilities will share. It declares nothing yet.

namespace Game::Scripts::Game::Ability {

class IAbility {
public:
    virtual ~IAbility() = default;

protected:
    IAbility() = default;
    IAbility(const IAbility&) = default;
    IAbility& operator=(const IAbility&) = default;
};

}  // namespace Game::Scripts::Game::Ability
