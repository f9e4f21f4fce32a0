#pragma once
// PlayerSceneFixture: the shipped scene with the boy's parts at hand, and the
// step that brings a level to play (menu, play button, the end of the intro).

#include <string>

#include "core/GameSceneFixture.h"
#include "core/Level.h"
#include "input/PlayerIndicatorHandler.h"
#include "input/TouchHandler.h"
#include "platform/animation/Animator.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "player/PlayerAnimationHandler.h"
#include "player/PlayerController.h"

namespace GameTesting {

using Game::Scripts::Core::PlayerController;
using Game::Scripts::Game::Player::Handlers::PlayerAnimationHandler;

class PlayerSceneFixture : public GameSceneFixture {
protected:
    // Taps play and runs until touch input is live (the intro has ended).
    void PlayLevel() {
        StartLevel();
        while (!GameManager::IsRunning && Time() < 10)
            Frame();
        ASSERT_TRUE(GameManager::IsRunning);
    }

    [[nodiscard]] std::string LevelPath() const {
        return "Level Pool/" + LevelHandler::I->GetLevel()->GetGameObject().GetName();
    }
    [[nodiscard]] Platform::GameObject* InLevel(const std::string& path) const {
        return Find(LevelPath() + "/" + path);
    }
    [[nodiscard]] PlayerController& Boy() const { return *PlayerController::I; }
    [[nodiscard]] PlayerAnimationHandler& Animation() const { return *Boy().GetAnimationHandler(); }
    [[nodiscard]] Platform::Animator& Animator() const {
        return *Boy().GetComponent<Platform::Animator>();
    }
    [[nodiscard]] Platform::Transform& Target() const {
        return PlayerIndicatorHandler::I->GetTransform();
    }
    [[nodiscard]] Platform::GameObject& Pusher() const {
        return *Find(LevelPath() + "/Boy/Arm Reach/Pusher");
    }
    [[nodiscard]] Platform::BoxCollider& Reach() const {
        return *Find(LevelPath() + "/Boy/Arm Reach")->GetComponent<Platform::BoxCollider>();
    }
    // Seconds until the game clock has passed `t` (frames of 1/60 s).
    void RunUntilAfter(double t) {
        while (Time() < t + 1e-6)
            Frame();
    }
};

}  // namespace GameTesting
