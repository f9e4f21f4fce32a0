/*
 * Gives the audio tests a way to make their own input sounds and to inspect what a mixer wrote.
 * Writing goes through the program's WaveWriter, while reading parses the bytes independently, so
 * header fields can be checked against the samples found.
 */
#pragma once
// Reads back the 16-bit PCM WAVE files the audio tests write, as floats.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/WaveWriter.h"

namespace RoadguardTest {

struct WaveFile {
    int channels = 0;
    int sampleRate = 0;
    int bits = 0;
    std::uint32_t riffSize = 0;
    std::uint32_t dataSize = 0;
    std::vector<float> samples;
};

inline WaveFile ReadWave(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    WaveFile w;
    // A file that is absent, shorter than the 44-byte header or not a WAVE gives the empty
    // default, with no samples and zero channels.
    if (d.size() < 44 || d.compare(0, 4, "RIFF") != 0 || d.compare(8, 4, "WAVE") != 0)
        return w;
    // Copied with memcpy because the offset need not be aligned for the type. The bytes are taken
    // in the machine's own order, which must be little-endian as in the file.
    auto u16 = [&d](std::size_t at) {
        std::uint16_t v;
        std::memcpy(&v, d.data() + at, 2);
        return v;
    };
    auto u32 = [&d](std::size_t at) {
        std::uint32_t v;
        std::memcpy(&v, d.data() + at, 4);
        return v;
    };
    // These offsets hold only for the plain layout with the data chunk straight after a 16-byte
    // format chunk; other chunks aren't searched for.
    w.riffSize = u32(4);
    w.channels = u16(22);
    w.sampleRate = static_cast<int>(u32(24));
    w.bits = u16(34);
    w.dataSize = u32(40);
    // Counted from the file's size and not from dataSize, so a test can compare the two and catch
    // a header that doesn't match.
    const std::size_t count = (d.size() - 44) / 2;
    w.samples.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        w.samples[i] = static_cast<std::int16_t>(u16(44 + 2 * i)) / 32767.0f;
    return w;
}

// Writes `samples` as a mono 16-bit file at `rate`, for a test's own sounds.
inline void WriteWave(const std::filesystem::path& file, std::span<const float> samples,
                      int rate = 48000) {
    Platform::WaveWriter writer;
    if (writer.Open(file, rate, 1)) {
        writer.Write(samples);
        (void)writer.Close();
    }
}

}  // namespace RoadguardTest
