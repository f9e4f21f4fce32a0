// bench_audio_latency: how long a sound the game asks for takes to reach the
// sound device. It opens the device backend as a windowed run does (SDL_mixer,
// 48 kHz, a buffer of 512 frames; SDL's "dummy" driver where the machine has no
// sound device, which asks for buffers at the device's pace), asks for an effect
// at a random moment, over and over, and notes when the first buffer holding it
// is handed to the device and where in that buffer it begins.
//
//   bench_audio_latency [RUNS] [BUFFER_FRAMES]      (default 200 runs, 512 frames)
//
// Prints, in milliseconds, the time from the call to the handover plus the sound's
// place in its buffer (what the mixer adds), then the same plus one buffer: the
// device plays a buffer handed over after the one it is playing, so that is the
// latest the sound can start.

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/SdlMixerBackend.h"
#include "platform/log/Log.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Probe {
    std::atomic<bool> waiting{false};
    std::atomic<bool> heard{false};
    Clock::time_point handedOver;
    int firstFrame = 0;  // the sound's first frame within the buffer
};

double Quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    const std::size_t i = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
    return v[i];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const int bufferFrames = argc > 2 ? std::max(64, std::atoi(argv[2])) : 512;
    Platform::Log::SetConsoleLevel(Platform::Log::Level::Warning);

    Probe probe;
    Platform::SdlMixerOptions options;
    options.bufferFrames = bufferFrames;
    int channels = 2;
    options.onMixed = [&probe, &channels](std::span<const float> samples, int deviceChannels) {
        if (!probe.waiting.load() || probe.heard.load())
            return;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            if (samples[i] != 0.0f) {
                probe.handedOver = Clock::now();
                probe.firstFrame = static_cast<int>(i) / deviceChannels;
                channels = deviceChannels;
                probe.heard = true;
                return;
            }
        }
    };
    std::unique_ptr<Platform::AudioBackend> backend = Platform::MakeSdlMixerBackend(options);
    const char* driver = "the default sound device";
    if (!backend) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        backend = Platform::MakeSdlMixerBackend(options);
        driver = "SDL's dummy driver (no sound device here)";
    }
    if (!backend) {
        std::fprintf(stderr, "bench_audio_latency: no sound device, not even SDL's dummy one\n");
        return 1;
    }
    Platform::LoadErrors errors;
    auto bank = Platform::ReadSoundBank(
        std::filesystem::path(ROADGUARD_ASSETS_DIR) / "audio" / "sounds.json", "bank", errors);
    if (!bank) {
        std::fprintf(stderr, "bench_audio_latency: the sound bank cannot be read\n");
        return 1;
    }
    Platform::Audio audio(std::move(backend), std::move(*bank));
    const double rate = 48000;
    const double bufferMs = 1000.0 * bufferFrames / rate;

    std::mt19937 random(1);
    std::uniform_real_distribution<double> pause(0, 2 * bufferMs);
    std::vector<double> mixed;
    for (int run = 0; run < runs; ++run) {
        // Past the sound's own length (a button tap is 60 ms), at a random point of the
        // device's cycle.
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(100 + pause(random)));
        audio.EndFrame(0.2);  // the service lets the last tap go
        probe.heard = false;
        probe.waiting = true;
        const Clock::time_point asked = Clock::now();
        if (!audio.Play("button_tap")) {
            std::fprintf(stderr, "bench_audio_latency: the tap did not start\n");
            return 1;
        }
        while (!probe.heard.load())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        probe.waiting = false;
        const double ms =
            std::chrono::duration<double, std::milli>(probe.handedOver - asked).count() +
            1000.0 * probe.firstFrame / rate;
        mixed.push_back(ms);
    }
    std::printf("%d runs, %s, a buffer of %d frames (%.1f ms) at 48 kHz, %d channel(s)\n", runs,
                driver, bufferFrames, bufferMs, channels);
    std::printf("asked -> in a buffer handed to the device: p50 %.1f  p99 %.1f  max %.1f ms\n",
                Quantile(mixed, 0.5), Quantile(mixed, 0.99), Quantile(mixed, 1.0));
    std::printf("asked -> heard (one more buffer):          p50 %.1f  p99 %.1f  max %.1f ms\n",
                Quantile(mixed, 0.5) + bufferMs, Quantile(mixed, 0.99) + bufferMs,
                Quantile(mixed, 1.0) + bufferMs);
    return 0;
}
