#include "core/GameManager.h"

#include <string>
#include <string_view>

#include "core/SaveLoadManager.h"
#include "platform/data/Reflect.h"
#include "platform/log/Log.h"
#include "platform/device/Analytics.h"
#include "platform/tween/Tweens.h"
#include "finale/CameraController.h"
#include "girl/GirlBehaviour.h"
#include "input/TouchHandler.h"
#include "player/PlayerAnimationHandler.h"
#include "player/PlayerController.h"
#include "ui/UIManager.h"

namespace Game::Scripts::Core {

namespace {

Platform::Analytics* GetAnalytics() {
    // The result may be null; each caller tests it, so the game flow goes on without a report.
    return Platform::Runtime::Current().GetService<Platform::Analytics>();
}

}  // namespace

void GameManager::Reflect(Platform::TypeBuilder<GameManager>& t) {
    t.Operation("OnStartGame", &GameManager::OnStartGame)
        .Operation("OnLevelCompleted", &GameManager::OnLevelCompleted)
        .Operation("OnLevelFailed", &GameManager::OnLevelFailed)
        .Operation("ReloadScene", &GameManager::ReloadScene);
}

void GameManager::OnStartGame() {
    // After a win or a loss both flags are false, so CanStart is what blocks a new start until
    // LevelHandler creates the next level.
    if (IsRunning || !CanStart)
        return;
    // The index is zero-based: the first level reports "0".
    if (Platform::Analytics* analytics = GetAnalytics())
        analytics->GameStarted(std::to_string(SaveLoadManager::GetLevel()));
    if (UIManager* ui = UIManager::Get())
        ui->OnGameStarted();
    PlayCinematic();
}

void GameManager::PlayCinematic() {
    GirlBehaviour* girl = GirlBehaviour::Get();
    if (girl)
        girl->PlayWalkAnimation();
    PlayerController* player = PlayerController::Get();
    if (player) {
        if (auto* animation = player->GetAnimationHandler())
            animation->PlayWalkAnimation();
        Platform::Tweens::MoveZ(player->GetTransform(), PlayerIntroZ, IntroDuration)
            .SetEase(Platform::Ease::Linear);
    }
    // Both tweens end on the same frame; only the girl's carries the completion.
    if (girl) {
        // Linear easing and the shared IntroDuration give steady walks that end together. From z 0
        // the girl would cover 10 units in 2.5 s, or 4 units per second.
        Platform::Tweens::MoveZ(girl->GetTransform(), GirlIntroZ, IntroDuration)
            .SetEase(Platform::Ease::Linear)
            .OnComplete(&GameManager::OnCinematicComplete);
    } else if (player) {
        // A level without its girl is broken data (logged); it still starts to play.
        Platform::Tweens::To(
            player->GetTransform(), [] { return 0.0f; }, [](float) {}, 1.0f, IntroDuration)
            .OnComplete(&GameManager::OnCinematicComplete);
    }
}

void GameManager::OnCinematicComplete() {
    if (TouchHandler* touch = TouchHandler::Get())
        touch->OnGameStarted();
    if (PlayerController* player = PlayerController::Get())
        player->OnGameStarted();
    if (GirlBehaviour* girl = GirlBehaviour::Get())
        girl->OnGameStarted();
    if (CameraController* camera = CameraController::Get())
        camera->OnGameStarted();
    // Set last, so the OnGameStarted calls above still see IsRunning as false.
    IsRunning = true;
}

void GameManager::OnLevelCompleted() {
    // The score is the level just played: the saved index advances only at the reload.
    if (Platform::Analytics* analytics = GetAnalytics())
        analytics->GameFinished(true, static_cast<float>(SaveLoadManager::GetLevel()));
    // After the report: a run stopped in between never moves on past an unreported win.
    SaveLoadManager::RecordWin();
    IsRunning = false;
    CanStart = false;
    if (UIManager* ui = UIManager::Get())
        ui->OnSuccess(true);
}

void GameManager::OnLevelFailed() {
    if (Platform::Analytics* analytics = GetAnalytics())
        analytics->GameFinished(false, static_cast<float>(SaveLoadManager::GetLevel()));
    IsRunning = false;
    CanStart = false;
    if (UIManager* ui = UIManager::Get())
        ui->OnFail();
}

void GameManager::ReloadScene(bool isSuccess) {
    // The index has to advance before the load, because LevelHandler picks the layout from the
    // saved value when the new scene starts: a win at index 4 loads with 5, a loss with 4.
    if (isSuccess)
        SaveLoadManager::IncreaseLevel();
    Platform::Runtime::Current().LoadScene("Game");
}

}  // namespace Game::Scripts::Core
