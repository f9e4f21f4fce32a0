// The offline mixer behind --audio-out: an effect starts on the first sample of
// the frame that asked for it, frames add up to the run's time without drift,
// a pause writes silence and holds the sounds, the music loops without a seam,
// and every one of the game's sounds at once stays under -1 dBFS.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/TempDir.h"
#include "platform/audio/Audio.h"
#include "platform/audio/MixBus.h"
#include "platform/audio/OfflineMixer.h"
#include "platform/audio/SoundBank.h"
#include "platform/audio/WaveFile.h"

using RoadguardTest::ReadWave;
using RoadguardTest::TempDir;
using RoadguardTest::WriteWave;

namespace {

constexpr int kRate = Platform::MixBus::kSampleRate;
constexpr double kFrame = 1.0 / 60.0;

// A bank of test sounds in `dir`: "step" holds 0.5 for 4800 samples; "music" is a sine whose
// period divides its length, so looping it is seamless.
Platform::SoundBank MakeBank(const std::filesystem::path& dir) {
    WriteWave(dir / "step.wav", std::vector<float>(4800, 0.5f));
    std::vector<float> music(12000);
    for (std::size_t i = 0; i < music.size(); ++i)
        music[i] = 0.8f * static_cast<float>(std::sin(2 * M_PI * static_cast<double>(i) / 240.0));
    WriteWave(dir / "music.wav", music);
    Platform::LoadErrors errors;
    auto bank = Platform::ParseSoundBank(R"({"duckMusic": 1, "sounds": {
        "step": {"file": "step.wav", "maxCopies": 4},
        "music": {"file": "music.wav", "volume": 0.5, "music": true}}})",
                                         dir, "bank", errors);
    EXPECT_TRUE(errors.empty());
    return *bank;
}

std::size_t FirstSound(const std::vector<float>& s, float above = 0.01f) {
    for (std::size_t i = 0; i < s.size(); ++i)
        if (std::fabs(s[i]) > above)
            return i;
    return s.size();
}

TEST(OfflineMixerTest, AnEffectStartsOnItsFramesFirstSample) {
    TempDir dir;
    const auto out = dir.Path() / "out.wav";
    {
        Platform::Audio audio(Platform::OfflineMixer::Open(out, kRate), MakeBank(dir.Path()));
        for (int frame = 0; frame < 60; ++frame) {
            if (frame == 37) {
                ASSERT_TRUE(audio.Play("step"));
            }
            audio.EndFrame(kFrame);
        }
        ASSERT_TRUE(audio.Finish());
    }
    const RoadguardTest::WaveFile wave = ReadWave(out);
    ASSERT_EQ(wave.samples.size(), static_cast<std::size_t>(kRate));
    const auto start = static_cast<std::size_t>(std::llround(37 * kFrame * kRate));
    EXPECT_EQ(FirstSound(wave.samples), start);
    EXPECT_NEAR(wave.samples[start], 0.5f, 0.002f);  // through the bus at unity
    EXPECT_NEAR(wave.samples[start + 4799], 0.5f, 0.002f);
    EXPECT_EQ(wave.samples[start + 4800], 0.0f);
}

TEST(OfflineMixerTest, TheFileHoldsTheRunsTimeExactlyWhateverTheFrameTime) {
    for (const double dt : {1.0 / 60.0, 1.0 / 7.0, 0.0173}) {
        TempDir dir;
        const auto out = dir.Path() / "out.wav";
        std::unique_ptr<Platform::OfflineMixer> mixer = Platform::OfflineMixer::Open(out, kRate);
        ASSERT_TRUE(mixer);
        double time = 0;
        for (int i = 0; i < 500; ++i) {
            mixer->EndFrame(dt);
            time += dt;
        }
        ASSERT_TRUE(mixer->Finish());
        const RoadguardTest::WaveFile wave = ReadWave(out);
        EXPECT_EQ(wave.samples.size(), static_cast<std::size_t>(std::llround(time * kRate))) << dt;
        EXPECT_EQ(wave.channels, 1);
        EXPECT_EQ(wave.sampleRate, kRate);
        EXPECT_EQ(wave.bits, 16);
        EXPECT_EQ(wave.dataSize, wave.samples.size() * 2);
        EXPECT_EQ(wave.riffSize, wave.dataSize + 36);
    }
}

TEST(OfflineMixerTest, APauseWritesSilenceAndTheSoundGoesOnAfter) {
    TempDir dir;
    const auto out = dir.Path() / "out.wav";
    {
        Platform::Audio audio(Platform::OfflineMixer::Open(out, kRate), MakeBank(dir.Path()));
        ASSERT_TRUE(audio.Play("step"));
        audio.EndFrame(kFrame);  // 800 of its 4800 samples
        audio.SetPaused(true);
        for (int i = 0; i < 30; ++i)
            audio.EndFrame(kFrame);
        audio.SetPaused(false);
        for (int i = 0; i < 30; ++i)
            audio.EndFrame(kFrame);
    }
    const std::vector<float> s = ReadWave(out).samples;
    ASSERT_EQ(s.size(), 61u * 800);
    const auto loud = [&s](std::size_t from, std::size_t to) {
        return std::all_of(s.begin() + from, s.begin() + to, [](float x) { return x > 0.49f; });
    };
    EXPECT_TRUE(loud(0, 800));
    EXPECT_TRUE(std::all_of(s.begin() + 800, s.begin() + 31 * 800, [](float x) { return x == 0; }));
    EXPECT_TRUE(loud(31 * 800, 31 * 800 + 4000));
    EXPECT_EQ(s[31 * 800 + 4000], 0.0f);
}

TEST(OfflineMixerTest, TheMusicLoopsWithoutASeam) {
    TempDir dir;
    const auto out = dir.Path() / "out.wav";
    {
        Platform::Audio audio(Platform::OfflineMixer::Open(out, kRate), MakeBank(dir.Path()));
        audio.PlayMusic("music");
        for (int i = 0; i < 60; ++i)  // 48000 samples: four times round the 12000
            audio.EndFrame(kFrame);
    }
    const std::vector<float> s = ReadWave(out).samples;
    ASSERT_EQ(s.size(), 48000u);
    float largestStep = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
    // A sine of 0.4 with a period of 240 samples moves at most 0.4 * 2 pi / 240 a sample.
    EXPECT_LT(largestStep, 0.4f * 2 * static_cast<float>(M_PI) / 240 * 1.05f);
    for (std::size_t i = 0; i < 200; ++i)
        ASSERT_NEAR(s[12000 + i], s[i], 0.0002f) << i;
}

TEST(OfflineMixerTest, EveryGameSoundAtOnceOverTheMusicStaysUnderMinusOneDb) {
    TempDir dir;
    const auto out = dir.Path() / "out.wav";
    Platform::LoadErrors errors;
    auto bank = Platform::ReadSoundBank(
        std::filesystem::path(ROADGUARD_ASSETS_DIR) / "audio" / "sounds.json", "bank", errors);
    ASSERT_TRUE(bank);
    std::vector<std::string> effects;
    for (const Platform::SoundInfo& s : bank->sounds)
        if (!s.music)
            effects.push_back(s.name);
    {
        Platform::Audio audio(Platform::OfflineMixer::Open(out, kRate), std::move(*bank));
        audio.PlayMusic("music");
        int most = 0;
        for (int frame = 0; frame < 180; ++frame) {
            // Every effect, as many copies as it may have, again and again.
            for (const std::string& name : effects)
                (void)audio.Play(name);
            most = std::max(most, audio.CountVoices());
            audio.EndFrame(kFrame);
        }
        EXPECT_EQ(most, Platform::SoundBank::kMaxVoices);
    }
    const std::vector<float> s = ReadWave(out).samples;
    ASSERT_EQ(s.size(), 3u * kRate);
    float peak = 0;
    for (const float x : s)
        peak = std::max(peak, std::fabs(x));
    EXPECT_LE(peak, Platform::MixBus::kCeiling + 1.0f / 32767);
    EXPECT_GT(peak, 0.5f);
}

TEST(OfflineMixerTest, TheGamesMusicLoopsInsideItsFileWithoutAClick) {
    TempDir dir;
    std::unique_ptr<Platform::OfflineMixer> mixer =
        Platform::OfflineMixer::Open(dir.Path() / "out.wav", kRate);
    ASSERT_TRUE(mixer);
    Platform::SoundInfo music{.name = "music", .file = "music.ogg", .music = true};
    ASSERT_TRUE(
        mixer->Load(0, music, std::filesystem::path(ROADGUARD_ASSETS_DIR) / "audio" / "music.ogg"));
    const std::span<const float> s = mixer->GetSamples(0);
    const Platform::SoundDecoder::Loop loop = mixer->GetLoop(0);
    // The file's comments put the loop a tenth of a second in, with as much after it.
    EXPECT_NEAR(static_cast<double>(loop.start), 0.1 * kRate, 2);
    EXPECT_NEAR(static_cast<double>(s.size() - loop.end), 0.1 * kRate, 2);
    EXPECT_GE(static_cast<double>(loop.end - loop.start), 30.0 * kRate) << "at least 30 s";
    // What follows the loop's end is its start again (as near as a lossy codec gets: its noise
    // differs from place to place, so the match is of the waveform's shape, not every sample) ...
    double dot = 0, a = 0, b = 0;
    for (std::size_t i = 0; i < 4000; ++i) {
        dot += s[loop.end + i] * s[loop.start + i];
        a += s[loop.end + i] * s[loop.end + i];
        b += s[loop.start + i] * s[loop.start + i];
    }
    EXPECT_GT(dot / std::sqrt(a * b), 0.95);
    // ... so the jump back is a step the music takes anyway: a click would stand far above
    // the largest one in a thousand.
    std::vector<float> steps;
    for (std::size_t i = 1; i < s.size(); ++i)
        steps.push_back(std::fabs(s[i] - s[i - 1]));
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
    EXPECT_LE(std::fabs(s[loop.start] - s[loop.end - 1]), steps[steps.size() * 999 / 1000]);
}

TEST(OfflineMixerTest, AFileThatCannotBeWrittenGivesNoMixer) {
    EXPECT_FALSE(Platform::OfflineMixer::Open("no/such/folder/out.wav", kRate));
}

}  // namespace
