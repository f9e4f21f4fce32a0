#pragma once
// OfflineMixer: a backend that mixes to a WAVE file instead of a device, at the
// game's own frame time, so a run's sound can be checked sample by sample
// (--audio-out). Each frame writes round(time * rate) - written samples; an
// effect started in a frame begins at that frame's first sample. It mixes as
// the device backend does (MixBus levels, the same Limiter, mono), with the
// music's gain ramped across each frame rather than stepped; the music plays
// from its file's start and then round its loop (SoundDecoder::FindLoop).

#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/Limiter.h"
#include "platform/audio/SoundDecoder.h"
#include "platform/audio/WaveWriter.h"

namespace Platform {

class OfflineMixer final : public AudioBackend {
public:
    // Writes to `file` at `sampleRate`; null (logged) when the file cannot be created.
    [[nodiscard]] static std::unique_ptr<OfflineMixer> Open(const std::filesystem::path& file,
                                                            int sampleRate);
    ~OfflineMixer() override;

    bool Load(int id, const SoundInfo& info, const std::filesystem::path& file) override;
    [[nodiscard]] double GetLength(int id) const override;
    void StartEffect(int id, float gain) override;
    void StopEffects() override;
    void StartMusic(int id) override;
    void StopMusic() override;
    void SetMusicGain(float gain) override { musicGain_ = gain; }
    void SetPaused(bool paused) override { paused_ = paused; }
    void EndFrame(double seconds) override;
    bool Finish() override;

    // The decoded samples of sound `id` (empty when not loaded).
    [[nodiscard]] std::span<const float> GetSamples(int id) const;
    // Where music `id` loops among its samples.
    [[nodiscard]] SoundDecoder::Loop GetLoop(int id) const {
        return loops_.at(static_cast<std::size_t>(id));
    }
    [[nodiscard]] int GetSampleRate() const { return rate_; }

private:
    explicit OfflineMixer(int sampleRate);
    void Mix(std::size_t frames);

    struct Voice {
        int id = 0;
        std::size_t position = 0;
        float gain = 0;
    };

    int rate_;
    WaveWriter writer_;
    Limiter limiter_;
    std::unique_ptr<SoundDecoder> decoder_;  // while sounds are loading
    std::vector<std::vector<float>> sounds_;
    std::vector<SoundDecoder::Loop> loops_;  // of the music, by id
    std::vector<Voice> voices_;
    int music_ = -1;
    std::size_t musicPosition_ = 0;
    float musicGain_ = 0;
    float lastMusicGain_ = -1;  // the gain at the end of the last frame; -1: none yet
    bool paused_ = false;
    double time_ = 0;
    std::vector<float> block_;
};

}  // namespace Platform
