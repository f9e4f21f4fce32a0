#include "platform/audio/SoundDecoder.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/log/Log.h"

namespace Platform {

std::unique_ptr<SoundDecoder> SoundDecoder::Open(int sampleRate) {
    // Over SDL_AUDIODRIVER too: decoding must never open a real device.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    const bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!started) {
        Log::Error("cannot start SDL's audio to decode sounds: {}", SDL_GetError());
        return nullptr;
    }
    // No changes allowed: the chunks come out mono float at exactly this rate.
    if (Mix_OpenAudioDevice(sampleRate, AUDIO_F32SYS, 1, 1024, nullptr, 0) != 0) {
        Log::Error("cannot start SDL_mixer to decode sounds: {}", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::unique_ptr<SoundDecoder>(new SoundDecoder(sampleRate));
}

SoundDecoder::~SoundDecoder() {
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::optional<std::vector<float>> SoundDecoder::Decode(const std::filesystem::path& file) {
    Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
    if (!chunk) {
        Log::Error("cannot decode '{}': {}", file.string(), Mix_GetError());
        return std::nullopt;
    }
    std::vector<float> samples(chunk->alen / sizeof(float));
    std::memcpy(samples.data(), chunk->abuf, samples.size() * sizeof(float));
    Mix_FreeChunk(chunk);
    return samples;
}

SoundDecoder::Loop SoundDecoder::FindLoop(const std::filesystem::path& file, std::size_t length) {
    const Loop whole{0, length};
    Mix_Music* music = Mix_LoadMUS(file.c_str());
    if (!music)
        return whole;
    const double start = Mix_GetMusicLoopStartTime(music);
    const double end = Mix_GetMusicLoopEndTime(music);
    Mix_FreeMusic(music);
    if (start < 0 || end <= start)
        return whole;  // no loop comments: the whole file loops
    // The file's own rate was resampled to ours: the loop's ends land within half a sample.
    const auto at = [this, length](double seconds) {
        return std::min(length, static_cast<std::size_t>(std::llround(seconds * rate_)));
    };
    const Loop loop{at(start), at(end)};
    return loop.start < loop.end ? loop : whole;
}

}  // namespace Platform
