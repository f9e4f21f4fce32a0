/*
 * Keeps the player's progress and settings as integers in the key-value store, with flags held as
 * 0 or 1. Every access goes through Read and Write, which look the store up anew each time. A win
 * takes two steps: RecordWin notes the level index, and IncreaseLevel later advances the level and
 * clears the note. CompleteRecordedWin finishes the second step when a note is still there for the
 * saved level.
 */
#include "core/SaveLoadManager.h"

#include <algorithm>
#include <cassert>

#include "platform/audio/Audio.h"
#include "platform/data/Reflect.h"
#include "platform/log/Log.h"
#include "platform/storage/KeyValueStore.h"
#include "ui/UIManager.h"

namespace {

// The app installs the store before the first scene loads; without one (a
// programmer's mistake) reads give the defaults and writes are dropped.
Platform::KeyValueStore* Store() {
    Platform::KeyValueStore* store =
        Platform::Runtime::HasCurrent()
            ? Platform::Runtime::Current().GetService<Platform::KeyValueStore>()
            : nullptr;
    // With NDEBUG defined the assert is gone and null reaches the callers, so they test for it.
    assert(store && "install the save store before the game reads or writes the save");
    return store;
}

int Read(std::string_view key, int defaultValue) {
    Platform::KeyValueStore* store = Store();
    return store ? store->GetInt(key, defaultValue) : defaultValue;
}

void Write(std::string_view key, int value) {
    if (Platform::KeyValueStore* store = Store())
        store->SetInt(key, value);
}

}  // namespace

void SaveLoadManager::Reflect(Platform::TypeBuilder<SaveLoadManager>& t) {
    t.Operation("IncreaseLevel", &SaveLoadManager::IncreaseLevel)
        .Operation("SetLevel", &SaveLoadManager::SetLevel)
        .Operation("SetVibrationStatus", &SaveLoadManager::SetVibrationStatus)
        .Operation("ChangeVibrationStatus", &SaveLoadManager::ChangeVibrationStatus)
        .Operation("SetSoundStatus", &SaveLoadManager::SetSoundStatus)
        .Operation("ChangeSoundStatus", &SaveLoadManager::ChangeSoundStatus)
        .Operation("SetPrizeTaken", &SaveLoadManager::SetPrizeTaken);
}

int SaveLoadManager::GetLevel() {
    const int saved = Read(KEY_LEVEL, 0);
    const int level = std::clamp(saved, 0, MaxLevel);
    // Holds the last bad value told, so repeated reads warn once; 0 can mean "none yet" because it
    // is in range.
    static int reported = 0;
    if (level != saved && saved != reported) {
        reported = saved;
        Platform::Log::Warning("the saved level {} is out of range; playing level index {}", saved,
                               level);
    }
    return level;
}

void SaveLoadManager::IncreaseLevel() {
    const int level = GetLevel();
    // The level goes first: clearing the note first would lose the win if the game stopped in
    // between. A saved -3 reads as 0 and becomes 1.
    Write(KEY_LEVEL, level < MaxLevel ? level + 1 : MaxLevel);
    // Two commits: a stop between them leaves a note for a level no longer saved,
    // which CompleteRecordedWin clears without moving on again.
    if (Read(KEY_WON, NoWin) != NoWin)
        Write(KEY_WON, NoWin);
}

// Stores the value unclamped; GetLevel limits it on reading.
void SaveLoadManager::SetLevel(int level) {
    Write(KEY_LEVEL, level);
    // A note left for the same index would make CompleteRecordedWin skip it: note 4 with level set
    // to 4 would move on to 5.
    if (Read(KEY_WON, NoWin) != NoWin)
        Write(KEY_WON, NoWin);
}

void SaveLoadManager::RecordWin() {
    Write(KEY_WON, GetLevel());
}

bool SaveLoadManager::CompleteRecordedWin() {
    const int won = Read(KEY_WON, NoWin);
    if (won == NoWin)
        return false;
    const int level = GetLevel();
    // With note 4 and level 5 the advance was already made, so only the note is cleared.
    if (won != level) {
        Write(KEY_WON, NoWin);
        return false;
    }
    Platform::Log::Debug(
        "level index {} was won but the game closed before moving on; the saved "
        "level advances now",
        level);
    IncreaseLevel();
    return true;
}

bool SaveLoadManager::HasVibration() {
    // A key never written reads as on; a stored value other than 1 reads as off.
    return Read(KEY_VIBRATION, 1) == 1;
}

void SaveLoadManager::SetVibrationStatus(bool isEnabled) {
    Write(KEY_VIBRATION, isEnabled ? 1 : 0);
    // The game scene always has its UI manager; a write made between scenes
    // has no icons to redraw.
    if (UIManager* ui = UIManager::I.Get())
        ui->UpdateHapticStatus();
}

void SaveLoadManager::ChangeVibrationStatus() {
    SetVibrationStatus(!HasVibration());
}

bool SaveLoadManager::HasSound() {
    return Read(KEY_SOUND, 1) == 1;
}

void SaveLoadManager::SetSoundStatus(bool isEnabled) {
    // Written before the audio is switched, because that step reads the setting back.
    Write(KEY_SOUND, isEnabled ? 1 : 0);
    // Silent (or back) at once, whoever flipped the switch.
    if (auto* audio = Platform::Runtime::Current().GetService<Platform::Audio>())
        audio->SetEnabled(HasSound());
    if (UIManager* ui = UIManager::I.Get())
        ui->UpdateSoundStatus();
}

void SaveLoadManager::ChangeSoundStatus() {
    SetSoundStatus(!HasSound());
}

bool SaveLoadManager::HasPrizeTaken(int id) {
    return Read(PrizeKey(id), 0) == 1;
}

void SaveLoadManager::SetPrizeTaken(int id) {
    Write(PrizeKey(id), 1);
}

std::string SaveLoadManager::PrizeKey(int id) {
    // Each id has its own key: id 3 gives KEY_PRIZES followed by "3".
    return std::string(KEY_PRIZES) + std::to_string(id);
}

bool SaveLoadManager::HasLearntHint(std::string_view name) {
    return Read(std::string(KEY_HINTS) + std::string(name), 0) == 1;
}

void SaveLoadManager::SetHintLearnt(std::string_view name) {
    Write(std::string(KEY_HINTS) + std::string(name), 1);
}
