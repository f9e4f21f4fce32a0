/*
 * Streams float samples to disk as 16-bit PCM behind a 44-byte header that is written twice. Open
 * writes it with a data size of 0 to reserve the room, Write appends converted blocks and counts
 * their frames, and Close goes back to the start and writes it again with the size that count
 * gives. A failure on the way sets failed_, which stays set until the next Open and decides what
 * Close returns.
 */
#include "platform/audio/WaveWriter.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/log/Log.h"

namespace Platform {

namespace {

// A WAVE file's sizes are 32-bit: the data stops growing where they would overflow.
constexpr std::int64_t kMaxDataBytes = std::numeric_limits<std::uint32_t>::max() - 64;

void PutLe(std::vector<unsigned char>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

WaveWriter::~WaveWriter() {
    (void)Close();
}

// An earlier file is finished first, while path_ and the frame count still describe it.
bool WaveWriter::Open(const std::filesystem::path& file, int sampleRate, int channels) {
    (void)Close();
    path_ = file;
    sampleRate_ = sampleRate;
    channels_ = channels;
    frames_ = 0;
    failed_ = false;
    file_ = std::fopen(file.c_str(), "wb");
    if (!file_) {
        Log::Error("cannot write the sound to '{}': {}", file.string(), std::strerror(errno));
        return false;
    }
    WriteHeader(0);
    return !failed_;
}

void WaveWriter::WriteHeader(std::uint32_t dataBytes) {
    std::vector<unsigned char> h;
    const auto blockAlign = static_cast<std::uint32_t>(channels_ * 2);
    h.insert(h.end(), {'R', 'I', 'F', 'F'});
    // This size counts what follows it: 36 is the 44 header bytes less the first 8. The 64 bytes
    // held back in kMaxDataBytes keep the sum within 32 bits.
    PutLe(h, 36 + dataBytes, 4);
    h.insert(h.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLe(h, 16, 4);  // the format chunk's size
    PutLe(h, 1, 2);   // PCM
    PutLe(h, static_cast<std::uint32_t>(channels_), 2);
    PutLe(h, static_cast<std::uint32_t>(sampleRate_), 4);
    PutLe(h, static_cast<std::uint32_t>(sampleRate_) * blockAlign, 4);
    PutLe(h, blockAlign, 2);
    PutLe(h, 16, 2);  // bits per sample
    h.insert(h.end(), {'d', 'a', 't', 'a'});
    PutLe(h, dataBytes, 4);
    if (std::fwrite(h.data(), 1, h.size(), file_) != h.size())
        failed_ = true;
}

void WaveWriter::Write(std::span<const float> samples) {
    if (!file_ || samples.empty())
        return;
    const std::int64_t frames = static_cast<std::int64_t>(samples.size()) / channels_;
    // A block that would cross the limit is dropped whole; failed_ keeps the message from
    // repeating.
    if ((frames_ + frames) * channels_ * 2 > kMaxDataBytes) {
        if (!failed_)
            Log::Error("'{}' reached the largest size a WAVE file can say; the rest is left out",
                       path_.string());
        failed_ = true;
        return;
    }
    std::vector<std::int16_t> pcm(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // NaN and infinity become silence: clamp would pass NaN on, and lround has no defined
        // result for it. 0.5 scales to 16383.5 and rounds to 16384; -1 gives -32767.
        const float s = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.0f, 1.0f) : 0.0f;
        pcm[i] = static_cast<std::int16_t>(std::lround(s * 32767.0f));
    }
    // WAVE is little-endian, as every machine the game runs on.
    if (std::fwrite(pcm.data(), sizeof(std::int16_t), pcm.size(), file_) != pcm.size())
        failed_ = true;
    frames_ += frames;
}

bool WaveWriter::Close() {
    // A repeated Close, such as the destructor's after an explicit one, only returns the earlier
    // result.
    if (!file_)
        return !failed_;
    const auto dataBytes = static_cast<std::uint32_t>(frames_ * channels_ * 2);
    if (std::fseek(file_, 0, SEEK_SET) != 0)
        failed_ = true;
    else
        WriteHeader(dataBytes);
    // fclose flushes what is still buffered, so a full disk may show only here.
    if (std::fclose(file_) != 0)
        failed_ = true;
    file_ = nullptr;
    if (failed_)
        Log::Error("writing the sound to '{}' failed", path_.string());
    return !failed_;
}

}  // namespace Platform
