/*
 * Plays sounds through SDL_mixer on the sound device. MakeSdlMixerBackend starts SDL's audio and
 * opens the device, and the object it returns takes over closing both. Effects are scaled to the
 * bus level when loaded and music through its volume; SDL_mixer sums them, and PostMix then runs
 * the limiter over each buffer on the audio thread, while the other methods serve the game's
 * thread.
 */
#include "platform/audio/SdlMixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/audio/Limiter.h"
#include "platform/audio/MixBus.h"
#include "platform/audio/SoundBank.h"
#include "platform/log/Log.h"

namespace Platform {

namespace {

// SDL_mixer takes whole steps from 0 to MIX_MAX_VOLUME (128), so 0.5 becomes 64; gains outside 0
// to 1 are clamped first.
int ToMixerVolume(float gain) {
    return static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

class SdlMixerBackend final : public AudioBackend {
public:
    SdlMixerBackend(SdlMixerOptions options, int rate, int channels)
        : options_(std::move(options)),
          rate_(rate),
          channels_(channels),
          limiter_(rate, channels, MixBus::kMakeupGain, MixBus::kCeiling) {
        Mix_AllocateChannels(SoundBank::kMaxVoices);
        // The callback is handed this pointer, so the object must stay at one address until the
        // destructor takes the callback away.
        Mix_SetPostMix(&SdlMixerBackend::PostMix, this);
    }

    ~SdlMixerBackend() override {
        // Playback and the callback stop before what they use is released: chunks and music are
        // freed once halted, and the device closes after them. The last three calls undo what the
        // factory opened.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        Mix_SetPostMix(nullptr, nullptr);
        for (Sound& s : sounds_) {
            if (s.chunk)
                Mix_FreeChunk(s.chunk);
            if (s.music)
                Mix_FreeMusic(s.music);
        }
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool Load(int id, const SoundInfo& info, const std::filesystem::path& file) override {
        if (sounds_.size() <= static_cast<std::size_t>(id))
            sounds_.resize(static_cast<std::size_t>(id) + 1);
        Sound& sound = sounds_[static_cast<std::size_t>(id)];
        if (info.music) {
            sound.music = Mix_LoadMUS(file.c_str());
            if (!sound.music)
                Log::Error("cannot open the music '{}': {}", file.string(), Mix_GetError());
            return sound.music != nullptr;
        }
        sound.chunk = Mix_LoadWAV(file.c_str());
        if (!sound.chunk) {
            Log::Error("cannot decode '{}': {}", file.string(), Mix_GetError());
            return false;
        }
        // Chunks hold the device's float samples: scaled to the bus's level once, here.
        auto* samples = reinterpret_cast<float*>(sound.chunk->abuf);
        for (Uint32 i = 0; i < sound.chunk->alen / sizeof(float); ++i)
            samples[i] *= MixBus::kHeadroom;
        return true;
    }

    double GetLength(int id) const override {
        const Mix_Chunk* chunk = ChunkOf(id);
        // alen counts bytes over all channels: at 48000 Hz in stereo, 384000 bytes make 1 s.
        return chunk ? static_cast<double>(chunk->alen) / (sizeof(float) * channels_ * rate_) : 0;
    }

    void StartEffect(int id, float gain) override {
        Mix_Chunk* chunk = ChunkOf(id);
        if (!chunk)
            return;
        // -1 asks for any free channel. Its number is known only from the result, and a channel
        // keeps the volume of its previous sound, so the volume is set on each start.
        const int channel = Mix_PlayChannel(-1, chunk, 0);
        if (channel >= 0)
            Mix_Volume(channel, ToMixerVolume(gain));
    }

    void StopEffects() override { Mix_HaltChannel(-1); }

    void StartMusic(int id) override {
        if (id < 0 || static_cast<std::size_t>(id) >= sounds_.size() ||
            !sounds_[static_cast<std::size_t>(id)].music) {
            return;
        }
        if (Mix_PlayMusic(sounds_[static_cast<std::size_t>(id)].music, -1) != 0) {
            Log::Error("cannot play the music: {}", Mix_GetError());
            return;
        }
        // Mix_PlayMusic starts a track unpaused, so a hold already in force has to be applied
        // again.
        if (paused_)
            Mix_PauseMusic();
    }

    void StopMusic() override { Mix_HaltMusic(); }

    void SetMusicGain(float gain) override {
        // Streamed music has no samples to scale beforehand, so the headroom goes into its volume:
        // gain 0.8 becomes 0.2, step 26 of 128. Close gains can share a step, and the library call
        // is then skipped.
        const int volume = ToMixerVolume(gain * MixBus::kHeadroom);
        if (volume != musicVolume_) {
            musicVolume_ = volume;
            Mix_VolumeMusic(volume);
        }
    }

    void SetPaused(bool paused) override {
        if (paused == paused_)
            return;
        paused_ = paused;
        if (paused) {
            // This reaches the channels playing now; later starts are not covered, which works
            // because Audio::Play starts no effect while sound is held.
            Mix_Pause(-1);
            Mix_PauseMusic();
        } else {
            Mix_Resume(-1);
            Mix_ResumeMusic();
        }
    }

private:
    // At most one pointer is set, by the kind of sound; both stay null after a failed load, and
    // the methods test for that.
    struct Sound {
        Mix_Chunk* chunk = nullptr;
        Mix_Music* music = nullptr;
    };

    Mix_Chunk* ChunkOf(int id) const {
        if (id < 0 || static_cast<std::size_t>(id) >= sounds_.size())
            return nullptr;
        return sounds_[static_cast<std::size_t>(id)].chunk;
    }

    // On SDL's audio thread, with the mixed buffer.
    static void SDLCALL PostMix(void* self, Uint8* stream, int bytes) {
        auto* backend = static_cast<SdlMixerBackend*>(self);
        const std::span<float> samples(reinterpret_cast<float*>(stream),
                                       static_cast<std::size_t>(bytes) / sizeof(float));
        backend->limiter_.Process(samples);
        if (backend->options_.onMixed)
            backend->options_.onMixed(samples, backend->channels_);
    }

    SdlMixerOptions options_;
    int rate_;
    int channels_;
    Limiter limiter_;  // used on the audio thread only
    std::vector<Sound> sounds_;
    int musicVolume_ = -1;
    bool paused_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeSdlMixerBackend(SdlMixerOptions options) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("no sound: SDL's audio cannot start ({})", SDL_GetError());
        return nullptr;
    }
    (void)Mix_Init(MIX_INIT_OGG);
    // Float samples, so the bus's headroom costs no precision; the rate and the
    // channels are the device's if it has others.
    if (Mix_OpenAudioDevice(options.sampleRate, AUDIO_F32SYS, 2, options.bufferFrames, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) !=
        0) {
        Log::Warning("no sound: the sound device cannot be opened ({})", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    // Load and PostMix treat the samples as floats, so no other format may pass. The device is
    // open by this point, so closing it joins the steps to undo.
    if (Mix_QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_F32SYS) {
        Log::Warning("no sound: the sound device did not open in float samples");
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Log::Info("sound: {} Hz, {} channel(s), a buffer of {} frames", rate, channels,
              options.bufferFrames);
    return std::make_unique<SdlMixerBackend>(std::move(options), rate, channels);
}

}  // namespace Platform
