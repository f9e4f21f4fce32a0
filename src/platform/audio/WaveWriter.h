#pragma once
// WaveWriter: writes 16-bit PCM WAVE files as their samples arrive, so a run of
// any length keeps only one block in memory. The header's sizes are written at
// Close; a file never closed (the program killed) still holds its samples behind
// a header that says it is empty.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>

namespace Platform {

class WaveWriter {
public:
    WaveWriter() = default;
    ~WaveWriter();
    WaveWriter(const WaveWriter&) = delete;
    WaveWriter& operator=(const WaveWriter&) = delete;

    // Creates (or empties) `file`; false, with the reason logged, when it cannot.
    [[nodiscard]] bool Open(const std::filesystem::path& file, int sampleRate, int channels);
    // Appends interleaved samples in [-1, 1] (beyond it they are clamped), rounded to 16 bits.
    void Write(std::span<const float> samples);
    // Writes the header's sizes and closes; false when any write failed.
    [[nodiscard]] bool Close();

    [[nodiscard]] bool IsOpen() const { return file_ != nullptr; }
    // Frames (one sample per channel) written so far.
    [[nodiscard]] std::int64_t GetFrameCount() const { return frames_; }

private:
    void WriteHeader(std::uint32_t dataBytes);

    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
    int sampleRate_ = 0;
    int channels_ = 0;
    std::int64_t frames_ = 0;
    bool failed_ = false;
};

}  // namespace Platform
