// The run's sound as --audio-out writes it: a bot's level gives a 16-bit file as
// long as the run, with sound in it and no clipping; a push sounds from the first
// sample of the frame that pushed; the sound switch on the main menu silences
// everything, stays off across a restart and comes back when tapped again; the
// game out of sight is silent and goes on after; a file that cannot be written
// fails the run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "ReadJsonFile.h"
#include "RunProgram.h"
#include "app/GameHost.h"
#include "platform/TempDir.h"
#include "platform/audio/Audio.h"
#include "platform/audio/SoundDecoder.h"
#include "platform/audio/WaveFile.h"
#include "platform/input/PointerInput.h"
#include "platform/data/Json.h"

namespace {

namespace fs = std::filesystem;
using Platform::Json;
using RoadguardTest::ProgramResult;
using RoadguardTest::ReadJson;

float Peak(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    float peak = 0;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i)
        peak = std::max(peak, std::fabs(s[i]));
    return peak;
}

class AudioOutTest : public ::testing::Test {
protected:
    ProgramResult Run(const std::string& args) const {
        return RoadguardTest::RunRoadguard(dir_,
                                           "--headless --save " + save_.string() + " " + args);
    }
    // A tap on the main menu's sound toggle half a second in (the menu has faded in).
    fs::path WriteToggleTap() const {
        const fs::path input = dir_ / "toggle.jsonl";
        std::ofstream(input) << R"({"t": 0.5, "type": "down", "x": 476, "y": 162})"
                             << "\n"
                             << R"({"t": 0.55, "type": "up", "x": 476, "y": 162})"
                             << "\n";
        return input;
    }

    RoadguardTest::TempDir temp_;
    const fs::path dir_ = temp_.Path();
    const fs::path save_ = dir_ / "s.db";
    const fs::path report_ = dir_ / "r.json";
    const fs::path wav_ = dir_ / "a.wav";
};

TEST_F(AudioOutTest, ABotsLevelSoundsAsLongAsTheRunWithoutClipping) {
    const ProgramResult r = Run("--autoplay --levels 1 --max-seconds 120 --report " +
                                report_.string() + " --audio-out " + wav_.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const Json report = ReadJson(report_);
    const RoadguardTest::WaveFile wave = RoadguardTest::ReadWave(wav_);
    EXPECT_EQ(wave.bits, 16);
    EXPECT_EQ(wave.channels, 1);
    ASSERT_GT(wave.sampleRate, 0);
    const double seconds = static_cast<double>(wave.samples.size()) / wave.sampleRate;
    EXPECT_NEAR(seconds, report["frames"].get<double>() / 60.0, 1.0 / 60.0);
    EXPECT_NEAR(seconds, report["gameTime"].get<double>(), 1.0 / 60.0);
    const float peak = Peak(wave.samples);
    EXPECT_GT(peak, 0.1f) << "the music and the effects are heard";
    EXPECT_LE(peak, 0.97f);
    // Not one loud moment: every second of the run has sound in it.
    for (std::size_t s = 0; s + wave.sampleRate <= wave.samples.size(); s += wave.sampleRate)
        EXPECT_GT(Peak(wave.samples, s, s + wave.sampleRate), 0.02f) << "second " << s / 48000;
    const Json& sounds = report["sounds"];
    EXPECT_GE(sounds.size(), 3u) << sounds.dump();
    for (const char* name : {"button_tap", "push", "hit", "win", "confetti"})
        EXPECT_GE(sounds.value(name, 0), 1) << name << " in " << sounds.dump();
}

TEST_F(AudioOutTest, TheSoundSwitchSilencesTheGameAcrossARestartUntilTappedAgain) {
    const fs::path tap = WriteToggleTap();
    // Switched off half a second in: the music before it, silence after.
    ProgramResult r = Run("--input " + tap.string() + " --max-seconds 1.5 --report " +
                          report_.string() + " --audio-out " + wav_.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::vector<float> s = RoadguardTest::ReadWave(wav_).samples;
    ASSERT_EQ(s.size(), 72000u);
    EXPECT_GT(Peak(s, 0, 24000), 0.05f);
    EXPECT_EQ(Peak(s, 28000), 0.0f);
    EXPECT_TRUE(ReadJson(report_)["sounds"].empty()) << "the tap switched the sound off first";

    // A whole level on the same save: still off, not a sample of sound.
    r = Run("--autoplay --levels 1 --max-seconds 120 --report " + report_.string() +
            " --audio-out " + wav_.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    s = RoadguardTest::ReadWave(wav_).samples;
    EXPECT_GT(s.size(), 48000u * 10);
    EXPECT_EQ(Peak(s), 0.0f);
    EXPECT_TRUE(ReadJson(report_)["sounds"].empty());

    // Tapped again: on, with its tap heard.
    r = Run("--input " + tap.string() + " --max-seconds 1.5 --report " + report_.string() +
            " --audio-out " + wav_.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    s = RoadguardTest::ReadWave(wav_).samples;
    EXPECT_EQ(Peak(s, 0, 24000), 0.0f);
    EXPECT_GT(Peak(s, 26400), 0.05f);
    EXPECT_EQ(ReadJson(report_)["sounds"].value("button_tap", 0), 1);
}

// Where in `mix` the sound `part` lines up best, searching `reach` samples either side of
// `around`: the offset of the highest normalised correlation.
long BestAlignment(const std::vector<float>& mix, const std::vector<float>& part, long around,
                   long reach) {
    long best = 0;
    double bestScore = -2;
    for (long lag = -reach; lag <= reach; ++lag) {
        double dot = 0, energy = 0;
        for (std::size_t i = 0; i < part.size(); ++i) {
            const long at = around + lag + static_cast<long>(i);
            if (at < 0 || at >= static_cast<long>(mix.size()))
                continue;
            dot += part[i] * mix[static_cast<std::size_t>(at)];
            energy += mix[static_cast<std::size_t>(at)] * mix[static_cast<std::size_t>(at)];
        }
        const double score = energy > 0 ? dot / std::sqrt(energy) : 0;
        if (score > bestScore) {
            bestScore = score;
            best = lag;
        }
    }
    return best;
}

TEST_F(AudioOutTest, APushSoundsFromTheFirstSampleOfTheFrameThatPushed) {
    std::map<std::string, int> firstCounts;
    for (int run = 0; run < 2; ++run) {
        App::Options options;
        options.headless = true;
        options.savePath = (dir_ / ("run" + std::to_string(run) + ".db")).string();
        options.audioOutFile = wav_.string();
        App::GameHost host(options);
        ASSERT_TRUE(host.Setup());
        Platform::Runtime& runtime = host.GetRuntime();
        auto* audio = runtime.GetService<Platform::Audio>();
        auto* input = runtime.GetService<Platform::PointerInput>();
        ASSERT_NE(audio, nullptr);
        ASSERT_NE(input, nullptr);
        std::optional<double> pushedFrom;  // the start time of the frame that pushed
        std::optional<long> pushFrame;
        audio->Subscribe([&](const std::string& name) {
            if (name != "push" || pushedFrom)
                return;
            pushedFrom = runtime.GetClock().unscaledTime - runtime.GetClock().unscaledDeltaTime;
            pushFrame = runtime.GetClock().frameCount;
        });
        // PLAY, then a press held for a second and let go: the boy winds up and pushes.
        for (int frame = 0; frame < 540; ++frame) {
            if (frame == 30)
                input->PointerDown(270, 849);
            if (frame == 33)
                input->PointerUp(270, 849);
            if (frame == 420)
                input->PointerDown(270, 600);
            if (frame == 480)
                input->PointerUp(270, 600);
            host.RunFrame(1.0f / 60);
        }
        ASSERT_EQ(host.Finish(), 0);
        ASSERT_TRUE(pushedFrom) << ::testing::PrintToString(audio->GetPlayCounts());
        EXPECT_EQ(*pushFrame, 481) << "the frame that read the lift of the finger";
        if (run == 1) {
            // A second game in the same process hears each moment once, not once per game.
            EXPECT_EQ(audio->GetPlayCounts(), firstCounts);
            break;
        }
        firstCounts = audio->GetPlayCounts();

        const std::vector<float> mix = RoadguardTest::ReadWave(wav_).samples;
        std::optional<std::vector<float>> push;
        {
            std::unique_ptr<Platform::SoundDecoder> decoder = Platform::SoundDecoder::Open(48000);
            ASSERT_TRUE(decoder);
            push = decoder->Decode(fs::path(ROADGUARD_ASSETS_DIR) / "audio" / "push.ogg");
        }
        ASSERT_TRUE(push);
        const long start = std::lround(*pushedFrom * 48000);
        // Over the music, the push lines up exactly where its frame began, searched for
        // 0.1 s either way.
        EXPECT_EQ(BestAlignment(mix, *push, start, 4800), 0) << "frame start " << *pushedFrom;
        // And it is heard: the 0.1 s from there is louder than the 0.1 s before.
        EXPECT_GT(Peak(mix, start, start + 4800), 1.5f * Peak(mix, start - 4800, start));
    }
}

TEST_F(AudioOutTest, OutOfSightTheGameIsSilentAndItsSoundGoesOnAfter) {
    // A replay of a window's frames: a second in sight, half a second hidden, a second back.
    const fs::path input = dir_ / "frames.jsonl";
    {
        std::ofstream out(input);
        for (int frame = 0; frame < 150; ++frame) {
            out << R"({"t": 0, "type": "frame", "dt": 0.016666666666666666})"
                << "\n";
            if (frame == 60)
                out << R"({"t": 0, "type": "hide"})"
                    << "\n";
            if (frame == 90)
                out << R"({"t": 0, "type": "show"})"
                    << "\n";
        }
    }
    const ProgramResult r = Run("--input " + input.string() + " --audio-out " + wav_.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::vector<float> s = RoadguardTest::ReadWave(wav_).samples;
    ASSERT_EQ(s.size(), 150u * 800);
    EXPECT_GT(Peak(s, 0, 60 * 800), 0.05f);
    EXPECT_EQ(Peak(s, 60 * 800, 90 * 800), 0.0f);
    EXPECT_GT(Peak(s, 90 * 800), 0.05f);
}

TEST_F(AudioOutTest, AFileThatCannotBeWrittenFailsTheRun) {
    const ProgramResult r =
        Run("--max-seconds 0.5 --audio-out " + (dir_ / "no" / "such" / "a.wav").string());
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("--audio-out"), std::string::npos) << r.output;
}

TEST_F(AudioOutTest, AHeadlessRunWithoutItWritesNoSoundAndStillCountsIt) {
    const ProgramResult r =
        Run("--autoplay --levels 1 --max-seconds 120 --report " + report_.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_FALSE(fs::exists(wav_));
    EXPECT_GE(ReadJson(report_)["sounds"].value("button_tap", 0), 1);
}

}  // namespace
