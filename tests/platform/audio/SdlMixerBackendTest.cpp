// The device backend on SDL's "dummy" driver (a device that plays to nowhere but
// asks for buffers at the real rate): the game's sounds load, a started effect
// reaches the device's output under the ceiling, and a pause silences it.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/audio/Audio.h"
#include "platform/audio/MixBus.h"
#include "platform/audio/SdlMixerBackend.h"

namespace {

struct Heard {
    std::atomic<float> peak{0};
    std::atomic<int> buffers{0};
};

// Waits (a generous while, for a loaded machine) until `done` holds.
template <class F>
bool WaitFor(F done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST(SdlMixerBackendTest, PlaysTheGamesSoundsOnADevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Heard heard;
    Platform::SdlMixerOptions options;
    options.onMixed = [&heard](std::span<const float> samples, int) {
        float peak = 0;
        for (const float s : samples)
            peak = std::max(peak, std::fabs(s));
        heard.peak = std::max(heard.peak.load(), peak);
        ++heard.buffers;
    };
    std::unique_ptr<Platform::AudioBackend> backend = Platform::MakeSdlMixerBackend(options);
    ASSERT_TRUE(backend) << "SDL's dummy audio driver did not open";
    Platform::LoadErrors errors;
    auto bank = Platform::ReadSoundBank(
        std::filesystem::path(ROADGUARD_ASSETS_DIR) / "audio" / "sounds.json", "bank", errors);
    ASSERT_TRUE(bank);
    const std::size_t sounds = bank->sounds.size();
    Platform::Audio audio(std::move(backend), std::move(*bank));
    EXPECT_EQ(sounds, 16u);

    ASSERT_TRUE(WaitFor([&heard] { return heard.buffers > 2; }));
    EXPECT_EQ(heard.peak.load(), 0.0f);  // nothing asked for, nothing heard
    for (const char* name : {"boss_punch", "wall_break", "win", "splash", "hit", "push"})
        ASSERT_TRUE(audio.Play(name)) << name;
    audio.PlayMusic("music");
    EXPECT_TRUE(WaitFor([&heard] { return heard.peak > 0.1f; }));
    EXPECT_LE(heard.peak.load(), Platform::MixBus::kCeiling);

    audio.SetPaused(true);
    // A buffer being mixed when the pause came may still carry sound; the ones after do not.
    const int before = heard.buffers;
    ASSERT_TRUE(WaitFor([&] { return heard.buffers > before + 2; }));
    heard.peak = 0;
    const int quiet = heard.buffers;
    ASSERT_TRUE(WaitFor([&] { return heard.buffers > quiet + 3; }));
    EXPECT_EQ(heard.peak.load(), 0.0f);
    audio.SetPaused(false);
    EXPECT_TRUE(WaitFor([&heard] { return heard.peak > 0.01f; }));
}

}  // namespace
