#pragma once
// GameManager: the game's flow. Three process-wide flags tell where a level
// is, and the static operations move it along:
//
//   state   CanStart IsRunning  entered by
//   Empty   false    false      process start; a scene without a level stays here
//   Menu    true     false      LevelHandler::CreateLevel
//   Intro   true     false      OnStartGame (the boy and the girl walk to z 13 and 10)
//   Playing true     true       the end of the intro
//   Ended   false    false      OnLevelCompleted / OnLevelFailed
//
// ReloadScene rebuilds the scene "Game"; the flags keep their values until the
// next level is created. The start and the end of each level are reported to
// the analytics service (the level index as text; success and the index as score).

#include "core/Singleton.h"

namespace Platform {
template <class T>
class TypeBuilder;
}

namespace Game::Scripts::Core {

class GameManager : public Singleton<GameManager> {
public:
    // A level is loaded and not yet ended: movement, camera and the girl's checks run.
    inline static bool CanStart = false;
    // The level is being played: touch input is accepted.
    inline static bool IsRunning = false;
    // Nothing sets it; the girl ignores mob contacts while it is true.
    inline static bool IsLevelEnd = false;

    // The intro's targets: absolute world z values, and its length in seconds.
    static constexpr float PlayerIntroZ = 13.0f;
    static constexpr float GirlIntroZ = 10.0f;
    static constexpr float IntroDuration = 2.5f;

    static void Reflect(Platform::TypeBuilder<GameManager>& t);

    // Starts the level: report, in-game panel, intro. Does nothing while
    // running or before a level exists.
    static void OnStartGame();
    // Ends the level as won (every call reports and switches the UI again).
    static void OnLevelCompleted();
    // Ends the level as lost (every call reports and switches the UI again).
    static void OnLevelFailed();
    // Advances the saved level on success, then loads the scene "Game" again.
    static void ReloadScene(bool isSuccess);

private:
    static void PlayCinematic();
    static void OnCinematicComplete();
};

}  // namespace Game::Scripts::Core
