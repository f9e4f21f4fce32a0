// The sound bank: the game's own bank names a sound for every moment and all its
// files exist; a broken entry is reported where it is and left out, the rest kept.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/audio/SoundBank.h"

namespace {

// The game's real bank, not a test's copy, so a change to the assets can fail the test that reads
// it. The build supplies the folder through the macro.
const std::filesystem::path kBank =
    std::filesystem::path(ROADGUARD_ASSETS_DIR) / "audio" / "sounds.json";

TEST(SoundBankTest, TheGamesBankHasEveryMomentAndItsFiles) {
    Platform::LoadErrors errors;
    const auto bank = Platform::ReadSoundBank(kBank, "audio/sounds.json", errors);
    ASSERT_TRUE(bank);
    // A bank can come back together with errors, since broken entries are left out and the rest
    // kept. Each error is added as its own failure, so one run lists them all.
    for (const Platform::LoadError& e : errors)
        ADD_FAILURE() << e.ToString();
    for (const char* name : {"push", "hit", "splash", "diamond", "bad_diamond", "brick_pickup",
                             "brick_land", "girl_caught", "lose", "win", "boss_punch", "wall_break",
                             "score_tick", "confetti", "button_tap"}) {
        // Find gives a null pointer for a name the bank lacks, so this is asserted before the
        // fields are read. The music flag matters because Audio::Play refuses a sound that has it
        // set.
        const Platform::SoundInfo* sound = bank->Find(name);
        ASSERT_NE(sound, nullptr) << name;
        EXPECT_FALSE(sound->music) << name;
        EXPECT_TRUE(std::filesystem::is_regular_file(bank->folder / sound->file)) << sound->file;
    }
    const Platform::SoundInfo* music = bank->Find("music");
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->music);
    EXPECT_TRUE(std::filesystem::is_regular_file(bank->folder / music->file));
}

TEST(SoundBankTest, ReadsEveryFieldAndDefaults) {
    Platform::LoadErrors errors;
    const auto bank = Platform::ParseSoundBank(
        R"({"duckMusic": 0.4, "sounds": {
              "a": {"file": "a.ogg"},
              "b": {"file": "b_1-x.ogg", "volume": 0.5, "maxCopies": 1, "minInterval": 0.25},
              "m": {"file": "m.ogg", "music": true}}})",
        "here", "bank", errors);
    ASSERT_TRUE(bank);
    EXPECT_TRUE(errors.empty());
    EXPECT_FLOAT_EQ(bank->duckMusic, 0.4f);
    ASSERT_EQ(bank->sounds.size(), 3u);
    // Entry "a" gives only its file, so the values checked on it are the defaults: full volume, 3
    // copies, no interval. Entry "b" sets values that all differ from those, so a field that
    // wasn't read would show.
    const Platform::SoundInfo& a = *bank->Find("a");
    EXPECT_EQ(a.file, "a.ogg");
    EXPECT_FLOAT_EQ(a.volume, 1.0f);
    EXPECT_EQ(a.maxCopies, 3);
    EXPECT_FLOAT_EQ(a.minInterval, 0.0f);
    const Platform::SoundInfo& b = *bank->Find("b");
    EXPECT_FLOAT_EQ(b.volume, 0.5f);
    EXPECT_EQ(b.maxCopies, 1);
    EXPECT_FLOAT_EQ(b.minInterval, 0.25f);
    EXPECT_TRUE(bank->Find("m")->music);
    EXPECT_EQ(bank->folder, std::filesystem::path("here"));
}

// One way to break an entry, and the single error it must give.
struct BrokenEntry {
    const char* entry;    // the sound "x"'s entry
    const char* path;     // where the error is
    const char* message;  // part of what it says
};

TEST(SoundBankTest, ABrokenSoundIsReportedAndLeftOut) {
    // The numbers lie outside the allowed range or are of the wrong kind: maxCopies fails at 0 and
    // 17, on either side of 1 to 16, and at 2.5 for not being whole. A missing file and one of the
    // wrong type give the same message. A misspelt key costs the sound its place in the bank too,
    // even though its file is valid.
    const BrokenEntry cases[] = {
        {R"({"file": "../secret.ogg"})", "/sounds/x/file", "beside the bank"},
        {R"({"file": "sub/x.ogg"})", "/sounds/x/file", "beside the bank"},
        {R"({"file": ".hidden.ogg"})", "/sounds/x/file", "beside the bank"},
        {R"({"file": 3})", "/sounds/x/file", "beside the bank"},
        {R"({"volume": 0.5})", "/sounds/x/file", "beside the bank"},
        {R"({"file": "x.ogg", "volume": 1.5})", "/sounds/x/volume", "0 to 1"},
        {R"({"file": "x.ogg", "volume": "loud"})", "/sounds/x/volume", "0 to 1"},
        {R"({"file": "x.ogg", "maxCopies": 0})", "/sounds/x/maxCopies", "1 to 16"},
        {R"({"file": "x.ogg", "maxCopies": 2.5})", "/sounds/x/maxCopies", "1 to 16"},
        {R"({"file": "x.ogg", "maxCopies": 17})", "/sounds/x/maxCopies", "1 to 16"},
        {R"({"file": "x.ogg", "minInterval": -1})", "/sounds/x/minInterval", "0 to 60"},
        {R"({"file": "x.ogg", "music": "yes"})", "/sounds/x/music", "true or false"},
        {R"({"file": "x.ogg", "volum": 0.5})", "/sounds/x/volum", "did you mean 'volume'"},
        {R"("x.ogg")", "/sounds/x", "an object"},
    };
    for (const BrokenEntry& c : cases) {
        Platform::LoadErrors errors;
        // The entry is pasted in as raw JSON, so it need not be an object: the last case gives
        // {"sounds": {"ok": {"file": "ok.ogg"}, "x": "x.ogg"}}. The two closing braces end the
        // list of sounds and the document.
        const std::string text =
            std::string(R"({"sounds": {"ok": {"file": "ok.ogg"}, "x": )") + c.entry + "}}";
        const auto bank = Platform::ParseSoundBank(text, ".", "audio/sounds.json", errors);
        ASSERT_TRUE(bank) << c.entry;
        EXPECT_NE(bank->Find("ok"), nullptr) << c.entry;
        EXPECT_EQ(bank->Find("x"), nullptr) << c.entry;
        // Exactly one error: a broken entry must not set off further ones, and its neighbour "ok"
        // must give none.
        ASSERT_EQ(errors.size(), 1u) << c.entry;
        EXPECT_EQ(errors[0].file, "audio/sounds.json");
        EXPECT_EQ(errors[0].jsonPath, c.path) << c.entry;
        EXPECT_NE(errors[0].message.find(c.message), std::string::npos)
            << c.entry << ": " << errors[0].message;
    }
}

TEST(SoundBankTest, ABankThatIsNoBankGivesNone) {
    // Here the document itself or its "sounds" object is wrong or absent, so there is nothing to
    // keep and no bank is returned, unlike a single broken entry, which costs only itself.
    for (const char* text : {"", "not json", "[]", R"({"sounds": []})", R"({"duckMusic": 1})"}) {
        Platform::LoadErrors errors;
        EXPECT_FALSE(Platform::ParseSoundBank(text, ".", "bank", errors)) << text;
        EXPECT_FALSE(errors.empty()) << text;
    }
    Platform::LoadErrors errors;
    EXPECT_FALSE(Platform::ReadSoundBank("no/such/bank.json", "bank", errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].message.find("cannot be read"), std::string::npos);
}

TEST(SoundBankTest, ABadDuckOrUnknownKeyIsReportedAndTheSoundsKept) {
    Platform::LoadErrors errors;
    const auto bank = Platform::ParseSoundBank(
        R"({"duckMusic": 3, "sonds": 1, "sounds": {"a": {"file": "a.ogg"}}})", ".", "b", errors);
    ASSERT_TRUE(bank);
    EXPECT_NE(bank->Find("a"), nullptr);
    // The value 3 is rejected, not clamped, and 0.55 stands in its place. The second error is for
    // the key "sonds"; neither costs the bank its sounds.
    EXPECT_FLOAT_EQ(bank->duckMusic, 0.55f);
    ASSERT_EQ(errors.size(), 2u);
}

}  // namespace
