#pragma once
// SaveLoadManager: the only code that touches the save. It keeps, in the
// runtime's persistent key-value store of integers, the index of the level to
// play next, the haptics and sound switches and one taken mark per prize. Every read goes
// to the store and every write is committed at once; nothing is cached, and
// no key is ever deleted.
//
//   "levels"       zero-based index of the level to play; +1 per won level   (absent: 0)
//   "vibrator"     1 = haptics on, anything else = off                       (absent: 1)
//   "sound"        1 = music and sound effects on, anything else = off       (absent: 1)
//   "priozes_<id>" 1 = the prize at position id of the prize rules was taken (absent: 0)
//   "won"          the level index just won whose advance has not been made yet  (absent: -1)
//   "hint_<name>"  1 = the player has done what the hint <name> shows ("drag",
//                  "hold", "release"), so it is not shown again       (absent: 0)
//
// The saved level advances when the player moves on from the win panel (the
// prize meter reads the index of the level just won until then); the win
// itself is written when it happens, so a game closed on the win panel moves
// on at its next start instead of asking for the level again.

#include <string>
#include <string_view>

#include "platform/scene/Component.h"

namespace Platform {
template <class T>
class TypeBuilder;
}

class SaveLoadManager : public Platform::Component {
public:
    static constexpr std::string_view KEY_LEVEL = "levels";
    static constexpr std::string_view KEY_VIBRATION = "vibrator";
    static constexpr std::string_view KEY_SOUND = "sound";
    // The spelling is the save format's; changing it would forget every taken prize.
    static constexpr std::string_view KEY_PRIZES = "priozes_";
    static constexpr std::string_view KEY_WON = "won";
    static constexpr std::string_view KEY_HINTS = "hint_";
    // Under KEY_WON: no win waits for its advance.
    static constexpr int NoWin = -1;

    static void Reflect(Platform::TypeBuilder<SaveLoadManager>& t);

    // The highest level index: its label ("LEVEL " and the index plus one)
    // still fits the save's 32-bit integers, and winning there stays there.
    static constexpr int MaxLevel = 2147483647 - 1;

    // The saved index within [0, MaxLevel]; a damaged value outside it reads
    // as the nearest end (logged once), and the file keeps what it holds.
    [[nodiscard]] static int GetLevel();
    // One level further, but never past MaxLevel; a recorded win is then settled.
    static void IncreaseLevel();
    // Writes the saved level index directly (the command line's --level N) and
    // forgets a recorded win, which was for another level.
    static void SetLevel(int level);
    // Notes that the saved level has just been won; IncreaseLevel moves on from it.
    static void RecordWin();
    // At the game's start: a win recorded for the saved level whose advance never
    // came (the game closed on the win panel) gets it now. True when it advanced.
    // A win recorded for another level (the advance was made, the note not yet
    // cleared) is only cleared, so the level never moves twice for one win.
    static bool CompleteRecordedWin();

    [[nodiscard]] static bool HasVibration();
    // Stores the switch, then redraws the UI's haptics icons.
    static void SetVibrationStatus(bool isEnabled);
    static void ChangeVibrationStatus();

    [[nodiscard]] static bool HasSound();
    // Stores the switch, switches the sound service to it and redraws the UI's sound icons.
    static void SetSoundStatus(bool isEnabled);
    static void ChangeSoundStatus();

    [[nodiscard]] static bool HasPrizeTaken(int id);
    static void SetPrizeTaken(int id);
    // "priozes_" followed by id in decimal digits (a minus sign if negative).
    [[nodiscard]] static std::string PrizeKey(int id);

    // Whether the player has learnt what the hint `name` shows.
    [[nodiscard]] static bool HasLearntHint(std::string_view name);
    static void SetHintLearnt(std::string_view name);
};
