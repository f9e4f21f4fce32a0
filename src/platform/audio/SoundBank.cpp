/*
 * Turns a sound bank's JSON into a SoundBank, checking each value on the way. ReadSoundBank loads
 * the text, ParseSoundBank parses it and BankReader validates the document, appending problems to
 * the caller's LoadErrors with the place they occurred. A faulty sound costs only that sound, so a
 * bank can come back together with errors; no bank comes back when the file, the JSON or its outer
 * shape is unusable.
 */
#include "platform/audio/SoundBank.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/data/Json.h"
#include "platform/data/NearestName.h"

namespace Platform {

namespace {

const std::vector<std::string> kBankKeys = {"duckMusic", "sounds"};
const std::vector<std::string> kSoundKeys = {"file", "volume", "maxCopies", "minInterval", "music"};

// A file name in the bank's own folder: letters, digits, '_', '-' and '.', not
// starting with a dot, so no entry reaches outside the folder or a hidden file.
bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name.front() != '.' &&
           std::all_of(name.begin(), name.end(), [](char c) {
               // isalnum is undefined for negative values, which a plain char can hold for bytes
               // above 127, hence the cast.
               return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' ||
                      c == '.';
           });
}

// A finite number in [low, high].
bool ReadNumber(const Json& value, double low, double high, double& out) {
    if (!value.is_number())
        return false;
    // out is written before the range is tested, so a refused number is left in it; callers copy
    // it on only after true.
    out = value.get<double>();
    return std::isfinite(out) && out >= low && out <= high;
}

// Validates one document. errors_ refers to the caller's list, so a reader must not outlive it.
class BankReader {
public:
    BankReader(std::string shownName, LoadErrors& errors)
        : file_(std::move(shownName)), errors_(errors) {}

    void Fail(const std::string& path, const std::string& message) {
        errors_.push_back({file_, path, message});
    }

    std::optional<SoundInfo> ReadSound(const std::string& name, const Json& entry) {
        // Errors name the exact field by path: a bad volume of the sound "push" is reported at
        // "/sounds/push/volume".
        const std::string path = "/sounds/" + name;
        if (!entry.is_object()) {
            Fail(path, "a sound is an object with its \"file\"");
            return std::nullopt;
        }
        SoundInfo sound;
        sound.name = name;
        // Failures clear this flag instead of returning, so one pass reports every faulty field.
        // Optional fields that are absent keep SoundInfo's defaults.
        bool ok = true;
        for (const auto& [key, value] : entry.items()) {
            if (std::find(kSoundKeys.begin(), kSoundKeys.end(), key) == kSoundKeys.end()) {
                Fail(path + "/" + key,
                     "unknown field '" + key + "' of a sound" + DidYouMean(key, kSoundKeys));
                ok = false;
            }
        }
        const auto file = entry.find("file");
        if (file == entry.end() || !file->is_string() ||
            !IsPlainFileName(file->get<std::string>())) {
            Fail(path + "/file",
                 "expected the name of a file beside the bank (letters, digits, '_', '-', '.')");
            ok = false;
        } else {
            sound.file = file->get<std::string>();
        }
        double number = 0;
        if (const auto v = entry.find("volume"); v != entry.end()) {
            if (ReadNumber(*v, 0, 1, number)) {
                sound.volume = static_cast<float>(number);
            } else {
                Fail(path + "/volume", "expected a number from 0 to 1");
                ok = false;
            }
        }
        if (const auto v = entry.find("maxCopies"); v != entry.end()) {
            // The integer test refuses 2.5 although it lies in range, so the cast below loses
            // nothing.
            if (v->is_number_integer() && ReadNumber(*v, 1, SoundBank::kMaxVoices, number)) {
                sound.maxCopies = static_cast<int>(number);
            } else {
                Fail(path + "/maxCopies",
                     "expected a whole number from 1 to " + std::to_string(SoundBank::kMaxVoices));
                ok = false;
            }
        }
        if (const auto v = entry.find("minInterval"); v != entry.end()) {
            if (ReadNumber(*v, 0, 60, number)) {
                sound.minInterval = static_cast<float>(number);
            } else {
                Fail(path + "/minInterval", "expected seconds from 0 to 60");
                ok = false;
            }
        }
        if (const auto v = entry.find("music"); v != entry.end()) {
            // Only a JSON boolean counts: 1 or the string "true" is refused.
            if (v->is_boolean()) {
                sound.music = v->get<bool>();
            } else {
                Fail(path + "/music", "expected true or false");
                ok = false;
            }
        }
        // A sound with any faulty field is dropped whole, so Audio later treats its name as
        // unknown.
        if (!ok)
            return std::nullopt;
        return sound;
    }

    std::optional<SoundBank> Read(const Json& doc, const std::filesystem::path& folder) {
        if (!doc.is_object()) {
            Fail("", "a sound bank is an object with \"sounds\"");
            return std::nullopt;
        }
        SoundBank bank;
        bank.folder = folder;
        // Unlike in a sound, an unknown field here is reported but rejects nothing; a bad
        // duckMusic likewise leaves the default in place and the bank usable.
        for (const auto& [key, value] : doc.items()) {
            if (std::find(kBankKeys.begin(), kBankKeys.end(), key) == kBankKeys.end())
                Fail("/" + key, "unknown field '" + key + "'" + DidYouMean(key, kBankKeys));
        }
        double number = 0;
        if (const auto duck = doc.find("duckMusic"); duck != doc.end()) {
            if (ReadNumber(*duck, 0, 1, number))
                bank.duckMusic = static_cast<float>(number);
            else
                Fail("/duckMusic", "expected a number from 0 to 1");
        }
        const auto sounds = doc.find("sounds");
        if (sounds == doc.end() || !sounds->is_object()) {
            Fail("/sounds", "expected an object of sounds by name");
            return std::nullopt;
        }
        for (const auto& [name, entry] : sounds->items()) {
            if (name.empty()) {
                Fail("/sounds/", "a sound needs a name");
                continue;
            }
            // The order of this vector gives Audio its ids, and a rejected sound takes no place in
            // it, so the ids have no gaps.
            if (std::optional<SoundInfo> sound = ReadSound(name, entry))
                bank.sounds.push_back(std::move(*sound));
        }
        return bank;
    }

private:
    std::string file_;
    LoadErrors& errors_;
};

}  // namespace

// Searches in order and returns null when no name matches. The pointer leads into sounds, so
// adding or removing sounds can invalidate it.
const SoundInfo* SoundBank::Find(std::string_view name) const {
    const auto it = std::find_if(sounds.begin(), sounds.end(),
                                 [name](const SoundInfo& s) { return s.name == name; });
    return it == sounds.end() ? nullptr : &*it;
}

std::optional<SoundBank> ParseSoundBank(std::string_view text, const std::filesystem::path& folder,
                                        const std::string& shownName, LoadErrors& errors) {
    std::string problem;
    const std::optional<Json> doc = ParseJsonDocument(text, problem);
    if (!doc) {
        errors.push_back({shownName, "", problem});
        return std::nullopt;
    }
    return BankReader(shownName, errors).Read(*doc, folder);
}

std::optional<SoundBank> ReadSoundBank(const std::filesystem::path& file,
                                       const std::string& shownName, LoadErrors& errors) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        errors.push_back({shownName, "", "cannot be read"});
        return std::nullopt;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Sound files are looked up beside the bank: for "audio/sounds.json" the folder is "audio",
    // and a file "push.ogg" resolves to "audio/push.ogg".
    return ParseSoundBank(text, file.parent_path(), shownName, errors);
}

}  // namespace Platform
