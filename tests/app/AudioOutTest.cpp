// The run's sound as --audio-out writes it: a bot's level gives a 16-bit file as
// long as the run, with sound in it and no clipping; the sound switch on the main
// menu silences everything, stays off across a restart and comes back when tapped
// again; a file that cannot be written fails the run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "RunProgram.h"
#include "platform/TempDir.h"
#include "platform/audio/WaveFile.h"
#include "platform/data/Json.h"

namespace {

namespace fs = std::filesystem;
using Platform::Json;
using RoadguardTest::ProgramResult;

Json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    return Json::parse(in);
}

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
        std::ofstream(input) << R"({"t": 0.5, "type": "down", "x": 376, "y": 64})"
                             << "\n"
                             << R"({"t": 0.55, "type": "up", "x": 376, "y": 64})"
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
