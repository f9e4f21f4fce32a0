#pragma once
// AudioBackend: what plays the sounds the Audio service decides on. The service
// keeps every rule (which sound, how loud, how many at once, the music's
// ducking, the player's switch); a backend only loads, starts and mixes:
// SDL_mixer on a sound device (SdlMixerBackend.cpp), our own mixer writing a
// WAVE file at the game's frame time (OfflineMixer), or nothing at all.
//
// Sounds are known by the index the service gives them at Load; every call
// comes from the game's thread.

#include <filesystem>
#include <memory>

namespace Platform {

struct SoundInfo;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Decodes (an effect) or opens (music) sound `id` from `file`, once, and keeps
    // it; false, with the reason logged, when it cannot.
    [[nodiscard]] virtual bool Load(int id, const SoundInfo& info,
                                    const std::filesystem::path& file) = 0;
    // The length of loaded effect `id` in seconds.
    [[nodiscard]] virtual double GetLength(int id) const = 0;
    // Starts effect `id` on a free channel at `gain` (its volume, 0 to 1).
    virtual void StartEffect(int id, float gain) = 0;
    // Stops every effect at once.
    virtual void StopEffects() = 0;
    // Streams music `id`, looping, from its start; StopMusic ends it.
    virtual void StartMusic(int id) = 0;
    virtual void StopMusic() = 0;
    // The music's gain from now on (0 to 1).
    virtual void SetMusicGain(float gain) = 0;
    // While paused nothing sounds and nothing moves on; it resumes where it was.
    virtual void SetPaused(bool paused) = 0;
    // The end of a frame of `seconds` in which the calls above were made.
    virtual void EndFrame(double seconds) { (void)seconds; }
    // The run is over: a file being written is completed. False when it could not be.
    [[nodiscard]] virtual bool Finish() { return true; }
};

// A backend that plays nothing (headless runs without --audio-out).
[[nodiscard]] std::unique_ptr<AudioBackend> MakeSilentAudioBackend();

}  // namespace Platform
