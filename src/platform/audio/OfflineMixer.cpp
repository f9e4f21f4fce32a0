/*
 * Decodes sounds to float samples at load, then renders them block by block into a wave file.
 * Calls made between frames only change state: which voices and music play, their gains, the
 * pause. EndFrame turns elapsed time into a number of samples, and Mix sums voices and music over
 * that many, limits the sum and writes it.
 */
#include "platform/audio/OfflineMixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/MixBus.h"
#include "platform/audio/SoundBank.h"
#include "platform/log/Log.h"

namespace Platform {

OfflineMixer::OfflineMixer(int sampleRate)
    : rate_(sampleRate), limiter_(sampleRate, 1, MixBus::kMakeupGain, MixBus::kCeiling) {}

OfflineMixer::~OfflineMixer() {
    (void)Finish();
}

std::unique_ptr<OfflineMixer> OfflineMixer::Open(const std::filesystem::path& file,
                                                 int sampleRate) {
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<OfflineMixer> mixer(new OfflineMixer(sampleRate));
    if (!mixer->writer_.Open(file, sampleRate, 1))
        return nullptr;
    return mixer;
}

bool OfflineMixer::Load(int id, const SoundInfo& info, const std::filesystem::path& file) {
    if (!decoder_)
        decoder_ = SoundDecoder::Open(rate_);
    if (!decoder_)
        return false;
    std::optional<std::vector<float>> samples = decoder_->Decode(file);
    if (!samples)
        return false;
    const auto index = static_cast<std::size_t>(id);
    // Slots are made only after a successful decode. For a failed id GetSamples gives an empty
    // span, with or without a slot, and the Start methods take that as nothing to play.
    if (sounds_.size() <= index) {
        sounds_.resize(index + 1);
        loops_.resize(index + 1);
    }
    if (info.music)
        loops_[index] = decoder_->FindLoop(file, samples->size());
    sounds_[index] = std::move(*samples);
    return true;
}

std::span<const float> OfflineMixer::GetSamples(int id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= sounds_.size())
        return {};
    return sounds_[static_cast<std::size_t>(id)];
}

double OfflineMixer::GetLength(int id) const {
    return static_cast<double>(GetSamples(id).size()) / rate_;
}

void OfflineMixer::StartEffect(int id, float gain) {
    if (!GetSamples(id).empty())
        voices_.push_back({id, 0, gain * MixBus::kHeadroom});
}

void OfflineMixer::StopEffects() {
    voices_.clear();
}

void OfflineMixer::StartMusic(int id) {
    if (GetSamples(id).empty())
        return;
    music_ = id;
    musicPosition_ = 0;
}

void OfflineMixer::StopMusic() {
    music_ = -1;
}

void OfflineMixer::EndFrame(double seconds) {
    // Every sound is loaded before the first frame ends; SDL's audio is not needed after.
    decoder_.reset();
    if (!writer_.IsOpen() || seconds <= 0)
        return;
    time_ += seconds;
    // Rounding the running total instead of each frame keeps errors from adding up: at 48000 Hz,
    // three frames of 1/144 s write 333, 334 and 333 samples.
    const auto target = static_cast<std::int64_t>(std::llround(time_ * rate_));
    const std::int64_t frames = target - writer_.GetFrameCount();
    if (frames > 0)
        Mix(static_cast<std::size_t>(frames));
}

void OfflineMixer::Mix(std::size_t frames) {
    block_.assign(frames, 0.0f);
    // Silence is written without moving any position, so the file keeps pace with time and the
    // sounds resume where they were held.
    if (paused_) {
        writer_.Write(block_);
        return;
    }
    for (Voice& voice : voices_) {
        const std::span<const float> sound = GetSamples(voice.id);
        // Finished voices are erased below and empty sounds never become voices, so the position
        // is under the size here and the subtraction cannot wrap.
        const std::size_t n = std::min(frames, sound.size() - voice.position);
        for (std::size_t i = 0; i < n; ++i)
            block_[i] += sound[voice.position + i] * voice.gain;
        voice.position += n;
    }
    std::erase_if(voices_,
                  [this](const Voice& v) { return v.position >= GetSamples(v.id).size(); });
    if (music_ >= 0) {
        const std::span<const float> music = GetSamples(music_);
        const SoundDecoder::Loop loop = loops_[static_cast<std::size_t>(music_)];
        // The ramp starts at the gain the last mixed block ended on and reaches the new one at
        // this block's last sample; the first block has no earlier gain and stays level.
        const float from = (lastMusicGain_ < 0 ? musicGain_ : lastMusicGain_) * MixBus::kHeadroom;
        const float to = musicGain_ * MixBus::kHeadroom;
        for (std::size_t i = 0; i < frames; ++i) {
            const float gain = from + (to - from) * static_cast<float>(i + 1) / frames;
            block_[i] += music[musicPosition_] * gain;
            if (++musicPosition_ >= loop.end)
                musicPosition_ = loop.start;
        }
    }
    lastMusicGain_ = musicGain_;
    limiter_.Process(block_);
    writer_.Write(block_);
}

bool OfflineMixer::Finish() {
    decoder_.reset();
    return writer_.Close();
}

}  // namespace Platform
