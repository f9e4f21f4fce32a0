// The sound service's rules, on a backend that records what it is asked: copies
// and spacing of one effect, the channel cap, the switch, pausing, the music's
// ducking, and names the bank does not know.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/log/Log.h"

namespace {

// Six of these frames make 0.1 s, the length of push and the interval of tick. The tests check
// after five or seven frames, not six, so rounding in the summed time can't decide a result.
constexpr double kFrame = 1.0 / 60.0;

// Records starts, stops and pauses as text lines, so a test can compare both what the service
// asked for and in which order. It plays nothing and never reports that an effect ended: the
// service can know that only from GetLength and the frame times.
class FakeBackend final : public Platform::AudioBackend {
public:
    // Keeps a reference to the caller's list, not a copy, so the list must outlive the backend.
    explicit FakeBackend(std::vector<std::string>& log) : log_(log) {}
    bool Load(int id, const Platform::SoundInfo& info, const std::filesystem::path&) override {
        if (info.file == "missing.ogg")
            return false;
        // Ids index both lists directly. An id that failed to load can leave a gap below a later
        // one, filled with length 0 and no name.
        if (lengths_.size() <= static_cast<std::size_t>(id)) {
            lengths_.resize(static_cast<std::size_t>(id) + 1);
            names_.resize(static_cast<std::size_t>(id) + 1);
        }
        // At 60 frames a second, "long" sounds for 60 frames and the other sounds for 6.
        lengths_[static_cast<std::size_t>(id)] = info.name == "long" ? 1.0 : 0.1;
        names_[static_cast<std::size_t>(id)] = info.name;
        return true;
    }
    double GetLength(int id) const override { return lengths_[static_cast<std::size_t>(id)]; }
    void StartEffect(int id, float gain) override {
        // std::to_string writes six decimals and the first four characters are kept, so a gain of
        // 0.5 is logged as "0.50".
        log_.push_back("start " + Name(id) + " " + std::to_string(gain).substr(0, 4));
    }
    void StopEffects() override { log_.push_back("stop effects"); }
    void StartMusic(int id) override { log_.push_back("music " + Name(id)); }
    void StopMusic() override { log_.push_back("stop music"); }
    // The gain is stored, not logged, so that the exact comparisons of the log aren't disturbed by
    // gain changes.
    void SetMusicGain(float gain) override { musicGain = gain; }
    void SetPaused(bool paused) override { log_.push_back(paused ? "pause" : "resume"); }
    void EndFrame(double seconds) override { frames += seconds; }

    float musicGain = -1;
    // The sum of the frame lengths in seconds, not a number of frames.
    double frames = 0;

private:
    std::string Name(int id) const { return names_.at(static_cast<std::size_t>(id)); }

    std::vector<std::string>& log_;
    std::vector<double> lengths_;
    std::vector<std::string> names_;
};

// push (0.1 s, 2 copies), tick (every 0.1 s), long (1 s, 16 copies), music, and broken,
// whose file does not load.
Platform::SoundBank MakeBank() {
    Platform::LoadErrors errors;
    auto bank = Platform::ParseSoundBank(R"({"duckMusic": 0.5, "sounds": {
        "push": {"file": "push.ogg", "volume": 0.5, "maxCopies": 2},
        "tick": {"file": "tick.ogg", "minInterval": 0.1},
        "long": {"file": "long.ogg", "maxCopies": 16},
        "music": {"file": "music.ogg", "volume": 0.4, "music": true},
        "broken": {"file": "missing.ogg"}}})",
                                         ".", "bank", errors);
    EXPECT_TRUE(errors.empty());
    return *bank;
}

class AudioTest : public ::testing::Test {
protected:
    // Clearing drops whatever the service asked of the backend while it was built, so each test
    // starts from an empty log.
    AudioTest() : audio(std::make_unique<FakeBackend>(log), MakeBank()) { log.clear(); }
    void RunFrames(int n) {
        for (int i = 0; i < n; ++i)
            audio.EndFrame(kFrame);
    }

    // Must stay declared before `audio`: members are built in order and destroyed in reverse, and
    // the backend inside `audio` refers to this list for its whole life.
    std::vector<std::string> log;
    Platform::Audio audio;
};

TEST_F(AudioTest, AnEffectStartsAtItsVolumeAndIsCounted) {
    EXPECT_TRUE(audio.Play("push"));
    EXPECT_EQ(log, std::vector<std::string>{"start push 0.50"});
    EXPECT_EQ(audio.GetPlayCounts().at("push"), 1);
    EXPECT_EQ(audio.CountVoices(), 1);
}

TEST_F(AudioTest, NoMoreCopiesThanTheBankAllowsUntilOneEnds) {
    EXPECT_TRUE(audio.Play("push"));
    RunFrames(3);
    EXPECT_TRUE(audio.Play("push"));
    EXPECT_FALSE(audio.Play("push"));
    EXPECT_EQ(audio.GetPlayCounts().at("push"), 2);
    // The first copy began at 0 s and the second at 0.05 s. At 7/60 = 0.117 s only the first is
    // past its 0.1 s, so one place is free: the next Play takes it and the one after is refused.
    RunFrames(4);  // 0.12 s after the first started: it has ended, the second has not
    EXPECT_TRUE(audio.Play("push"));
    EXPECT_FALSE(audio.Play("push"));
}

TEST_F(AudioTest, AnEffectWithAnIntervalWaitsForIt) {
    EXPECT_TRUE(audio.Play("tick"));
    // Five frames are 0.083 s, short of the 0.1 s interval; two more make 0.117 s. The refused
    // call in between neither counts as a play nor restarts the wait.
    RunFrames(5);
    EXPECT_FALSE(audio.Play("tick"));
    RunFrames(2);
    EXPECT_TRUE(audio.Play("tick"));
    EXPECT_EQ(audio.GetPlayCounts().at("tick"), 2);
}

TEST_F(AudioTest, NoMoreVoicesThanChannels) {
    // No frame runs in this loop, so no voice can end. The bank allows "long" 16 copies, which
    // must be at least kMaxVoices, or the copy limit would refuse a play before the channels ran
    // out.
    for (int i = 0; i < Platform::SoundBank::kMaxVoices; ++i)
        EXPECT_TRUE(audio.Play("long")) << i;
    // No copy of push is sounding, so only the channel cap can be what refuses it.
    EXPECT_FALSE(audio.Play("push"));
    EXPECT_EQ(audio.CountVoices(), Platform::SoundBank::kMaxVoices);
}

TEST_F(AudioTest, SwitchedOffStopsEffectsPlaysNothingAndHoldsTheMusic) {
    audio.PlayMusic("music");
    EXPECT_TRUE(audio.Play("long"));
    log.clear();
    audio.SetEnabled(false);
    // Effects are dropped for good, while the music is only paused: there is no "stop music" here,
    // and switching on again gives a "resume" and not a new start.
    EXPECT_EQ(log, (std::vector<std::string>{"stop effects", "pause"}));
    EXPECT_EQ(audio.CountVoices(), 0);
    EXPECT_FALSE(audio.Play("push"));
    // Looked up with count, because at() would throw for a name that was never played.
    EXPECT_EQ(audio.GetPlayCounts().count("push"), 0u);
    log.clear();
    audio.SetEnabled(true);
    EXPECT_EQ(log, std::vector<std::string>{"resume"});
    EXPECT_TRUE(audio.Play("push"));
}

TEST_F(AudioTest, PausedHoldsTheVoicesWhereTheyAre) {
    EXPECT_TRUE(audio.Play("push"));
    EXPECT_TRUE(audio.Play("push"));
    audio.SetPaused(true);
    EXPECT_FALSE(audio.Play("push"));
    // Sixty frames are ten times the length of push, so both copies would be gone if time ran for
    // them during the pause.
    RunFrames(60);  // a second out of sight: nothing sounded out
    audio.SetPaused(false);
    EXPECT_EQ(audio.CountVoices(), 2);
    EXPECT_FALSE(audio.Play("push"));
    RunFrames(7);
    EXPECT_EQ(audio.CountVoices(), 0);
    // The voices ran out by time alone: neither the refused Play nor their end sent a logged call
    // to the backend after the resume.
    EXPECT_EQ(log.back(), "resume");
}

TEST_F(AudioTest, TheMusicDucksUnderEffectsAndComesBack) {
    audio.PlayMusic("music");
    RunFrames(1);
    EXPECT_FLOAT_EQ(audio.GetMusicGain(), 0.4f);
    EXPECT_TRUE(audio.Play("long"));
    // Counted from the effect's start, the checks fall at 0.033 s (between the gains), 0.083 s
    // (fully ducked, 0.4 * 0.5 = 0.2), 1.083 s (the 1 s effect is over and the gain is rising) and
    // 1.583 s (back at 0.4).
    RunFrames(2);
    EXPECT_GT(audio.GetMusicGain(), 0.2f);  // on its way down, not a step
    EXPECT_LT(audio.GetMusicGain(), 0.4f);
    RunFrames(3);  // 0.08 s
    EXPECT_FLOAT_EQ(audio.GetMusicGain(), 0.2f);
    RunFrames(60);  // the effect has ended: on the way back up
    EXPECT_GT(audio.GetMusicGain(), 0.2f);
    RunFrames(30);
    EXPECT_FLOAT_EQ(audio.GetMusicGain(), 0.4f);
}

TEST_F(AudioTest, MusicStartsOnceAndStops) {
    audio.PlayMusic("music");
    audio.PlayMusic("music");
    audio.StopMusic();
    audio.StopMusic();
    // Comparing the whole log shows that neither the second PlayMusic nor the second StopMusic
    // reached the backend.
    EXPECT_EQ(log, (std::vector<std::string>{"music music", "stop music"}));
}

TEST_F(AudioTest, UnknownBrokenOrMisusedNamesPlayNothingAndLogOnce) {
    std::vector<std::string> lines;
    Platform::Log::SetCapture(
        [&lines](Platform::Log::Level, std::string_view line) { lines.emplace_back(line); });
    EXPECT_FALSE(audio.Play("nothing"));
    EXPECT_FALSE(audio.Play("nothing"));
    // The three refusals differ: "nothing" isn't in the bank, the file of "broken" failed to load,
    // and "music" is marked as music, which Play doesn't start. PlayMusic likewise refuses push,
    // an effect.
    EXPECT_FALSE(audio.Play("broken"));
    EXPECT_FALSE(audio.Play("music"));
    audio.PlayMusic("push");
    // The capture holds a reference to `lines`, so it is taken off before that list goes out of
    // scope.
    Platform::Log::SetCapture(nullptr);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(std::count_if(
                  lines.begin(), lines.end(),
                  [](const std::string& l) { return l.find("'nothing'") != std::string::npos; }),
              1);
    EXPECT_TRUE(audio.GetPlayCounts().empty());
}

TEST(AudioInstallTest, ABankThatCannotBeReadPlaysNothing) {
    Platform::Runtime runtime;
    std::vector<std::string> log;
    Platform::Audio& audio =
        Platform::InstallAudio(runtime, std::make_unique<FakeBackend>(log), "no/such/sounds.json");
    EXPECT_FALSE(audio.Play("push"));
    // The service is registered even when its bank can't be read, so code that asks the runtime
    // for it still gets one, whose plays are refused.
    EXPECT_EQ(runtime.GetService<Platform::Audio>(), &audio);
}

}  // namespace
