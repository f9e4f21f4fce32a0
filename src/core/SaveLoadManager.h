#pragma once
// SaveLoadManager: the only code that touches the save. It keeps, in the
// runtime's persistent key-value store of integers, the index of the level to
// play next, the haptics switch and one taken mark per prize. Every read goes
// to the store and every write is committed at once; nothing is cached, and
// no key is ever deleted.
//
//   "levels"       zero-based index of the level to play; +1 per won level   (absent: 0)
//   "vibrator"     1 = haptics on, anything else = off                       (absent: 1)
//   "priozes_<id>" 1 = the prize at position id of the prize rules was taken (absent: 0)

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
    // The spelling is the save format's; changing it would forget every taken prize.
    static constexpr std::string_view KEY_PRIZES = "priozes_";

    static void Reflect(Platform::TypeBuilder<SaveLoadManager>& t);

    // The highest level index: its label ("LEVEL " and the index plus one)
    // still fits the save's 32-bit integers, and winning there stays there.
    static constexpr int MaxLevel = 2147483647 - 1;

    // The saved index within [0, MaxLevel]; a damaged value outside it reads
    // as the nearest end (logged once), and the file keeps what it holds.
    [[nodiscard]] static int GetLevel();
    // One level further, but never past MaxLevel.
    static void IncreaseLevel();
    // Writes the saved level index directly (the command line's --level N).
    static void SetLevel(int level);

    [[nodiscard]] static bool HasVibration();
    // Stores the switch, then redraws the UI's haptics icons.
    static void SetVibrationStatus(bool isEnabled);
    static void ChangeVibrationStatus();

    [[nodiscard]] static bool HasPrizeTaken(int id);
    static void SetPrizeTaken(int id);
    // "priozes_" followed by id in decimal digits (a minus sign if negative).
    [[nodiscard]] static std::string PrizeKey(int id);
};
