#pragma once
// SoundBank: the game's sounds as its data file lists them (audio/sounds.json
// in the assets folder): each sound's name, file, volume and the rules of its
// playing. The game names sounds only by these names; which file and how loud
// is the data's business, so a designer retunes a sound without touching code.
//
//   {"duckMusic": 0.55,
//    "sounds": {"music": {"file": "music.ogg", "volume": 0.3, "music": true},
//               "push":  {"file": "push.ogg", "volume": 0.7, "maxCopies": 3,
//                         "minInterval": 0.05}}}
//
// volume is the sound's peak at the output relative to the file's own (0 to 1);
// maxCopies how many of it may sound at once (1 to 16, default 3); minInterval
// the least time in seconds between two starts (default 0); music marks a
// streamed, looping track. duckMusic is the music's gain while effects sound
// (0 to 1, default 0.55).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/LoadError.h"

namespace Platform {

struct SoundInfo {
    std::string name;
    std::string file;  // relative to the bank's folder
    float volume = 1;
    int maxCopies = 3;
    float minInterval = 0;
    bool music = false;
};

struct SoundBank {
    // The most effects that sound at once: the mixer's channels.
    static constexpr int kMaxVoices = 16;

    std::filesystem::path folder;  // where the sounds' files are
    std::vector<SoundInfo> sounds;
    float duckMusic = 0.55f;

    // The sound called `name`, or null.
    [[nodiscard]] const SoundInfo* Find(std::string_view name) const;
};

// Reads the bank at `file`. Every problem goes to `errors` (the file as named by
// `shownName`); a sound with a problem is left out, the rest is kept. None when
// the file cannot be read or is not a JSON object of the form above.
[[nodiscard]] std::optional<SoundBank> ReadSoundBank(const std::filesystem::path& file,
                                                     const std::string& shownName,
                                                     LoadErrors& errors);
// The same from the text of a bank, its sounds' files in `folder`.
[[nodiscard]] std::optional<SoundBank> ParseSoundBank(std::string_view text,
                                                      const std::filesystem::path& folder,
                                                      const std::string& shownName,
                                                      LoadErrors& errors);

}  // namespace Platform
