#pragma once
// SoundDecoder: turns a sound file (OGG Vorbis, WAVE) into mono float samples at
// a given rate, through SDL_mixer's own loaders, for the offline mixer. While one
// exists, SDL's audio runs on its "dummy" driver, which plays to no device: one
// decoder at a time, and none beside a device backend.

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace Platform {

class SoundDecoder {
public:
    // A decoder at `sampleRate`, or null (logged) when SDL_mixer cannot start.
    [[nodiscard]] static std::unique_ptr<SoundDecoder> Open(int sampleRate);
    ~SoundDecoder();
    SoundDecoder(const SoundDecoder&) = delete;
    SoundDecoder& operator=(const SoundDecoder&) = delete;

    // The file's samples, mono, or none (logged) when it cannot be read.
    [[nodiscard]] std::optional<std::vector<float>> Decode(const std::filesystem::path& file);

private:
    SoundDecoder() = default;
};

}  // namespace Platform
