#pragma once
// Audio: the sound service. The game asks for a sound by its name in the sound
// bank (audio/sounds.json) and this decides whether and how it plays:
//
// - an effect starts at its volume unless maxCopies of it still sound, it
//   started less than its minInterval ago, or every channel is taken; a sound
//   the bank does not know is logged once and plays nothing;
// - the music loops; while effects sound its gain falls to the bank's
//   duckMusic share (in 0.08 s) and comes back when they end (in 0.5 s);
// - switched off (the player's sound switch), effects stop at once and
//   nothing plays; the music waits and resumes when switched on;
// - paused (the game out of sight), everything holds and resumes where it was.
//
// The sounds are loaded once, at install, and kept. A played effect is counted
// by name (the run report's "sounds"). At the end of each frame (the render
// phase) the service ends the backend's frame, where the offline mixer writes
// the frame's samples.
//
// Game code reaches it as a Runtime service:
//     Runtime::Current().GetService<Platform::Audio>()->Play("push");

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/SoundBank.h"
#include "platform/scene/Runtime.h"

namespace Platform {

class Audio final : public Service {
public:
    // Loads every sound of `bank` into `backend` (one that fails is left out, logged).
    Audio(std::unique_ptr<AudioBackend> backend, SoundBank bank);
    ~Audio() override;

    // Starts the effect `name`; whether it started (see above).
    bool Play(std::string_view name);
    // Loops the music track `name` (a no-op when it already plays).
    void PlayMusic(std::string_view name);
    void StopMusic();

    // The player's sound switch; on at first.
    void SetEnabled(bool enabled);
    [[nodiscard]] bool IsEnabled() const { return enabled_; }
    // Out of sight: everything holds; resumes when false again.
    void SetPaused(bool paused);
    [[nodiscard]] bool IsPaused() const { return paused_; }

    // Effects started so far, by name.
    [[nodiscard]] const std::map<std::string, int>& GetPlayCounts() const { return counts_; }
    // `observer` hears the name of every effect that starts, from now on.
    void Subscribe(std::function<void(const std::string&)> observer);
    // Effects sounding now.
    [[nodiscard]] int CountVoices() const { return static_cast<int>(voices_.size()); }
    // The music's gain as set on the backend last.
    [[nodiscard]] float GetMusicGain() const { return musicGain_; }

    // The end of a frame of `seconds`: ducking, finished voices, the backend's frame.
    void EndFrame(double seconds);
    // Completes what the backend writes; false when it could not.
    [[nodiscard]] bool Finish();

private:
    struct Voice {
        int id = 0;
        double end = 0;  // the service's clock when it has sounded out
    };
    struct Loaded {
        SoundInfo info;
        double length = 0;
        double lastStart = -1e9;
    };

    [[nodiscard]] int FindLoaded(std::string_view name);
    void ApplyOutput();

    std::unique_ptr<AudioBackend> backend_;
    SoundBank bank_;
    std::vector<Loaded> loaded_;  // index: the backend's id
    std::vector<Voice> voices_;
    std::map<std::string, int> counts_;
    std::vector<std::function<void(const std::string&)>> observers_;
    std::set<std::string, std::less<>> unknown_;  // names already logged
    int music_ = -1;
    float musicGain_ = 0;
    double clock_ = 0;  // seconds of frames while not paused
    bool enabled_ = true;
    bool paused_ = false;
    bool finished_ = false;
};

// Reads the bank at `bankFile` (errors logged; a bank that cannot be read plays
// nothing) and installs Audio on `backend`, ending its frames in the render phase.
Audio& InstallAudio(Runtime& runtime, std::unique_ptr<AudioBackend> backend,
                    const std::filesystem::path& bankFile);

}  // namespace Platform
