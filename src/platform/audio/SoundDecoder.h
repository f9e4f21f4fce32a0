#pragma once
// SoundDecoder: turns a sound file (OGG Vorbis, WAVE) into mono float samples at
// a given rate, through SDL_mixer's own loaders, for the offline mixer. While one
// exists, SDL's audio runs on its "dummy" driver, which plays to no device: one
// decoder at a time, and none beside a device backend. A music file's loop is
// where its LOOPSTART and LOOPLENGTH (or LOOPEND) comments say, as SDL_mixer
// plays it on the device; the whole file without them.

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

    // Where a track's loop lies among its decoded samples: [start, end).
    struct Loop {
        std::size_t start = 0;
        std::size_t end = 0;
    };
    // The loop of the music `file` whose decoded samples number `length`.
    [[nodiscard]] Loop FindLoop(const std::filesystem::path& file, std::size_t length);

private:
    explicit SoundDecoder(int sampleRate) : rate_(sampleRate) {}

    int rate_;
};

}  // namespace Platform
