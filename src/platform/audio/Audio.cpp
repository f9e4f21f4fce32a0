/*
 * Turns requests for sounds by name into calls on an AudioBackend, applying the bank's limits
 * first. A sound's position in loaded_ is the id shared with the backend, so that vector is filled
 * in the constructor and keeps its order. Play records a started effect in voices_ with its end
 * time on clock_; EndFrame moves that clock, drops ended voices and steers the music's gain by
 * whether any remain. InstallAudio reads the bank and hooks EndFrame to the render phase.
 */
#include "platform/audio/Audio.h"

#include <algorithm>

#include "platform/log/Log.h"

namespace Platform {

namespace {

// How fast the music ducks under effects and comes back, in seconds for the whole way.
constexpr double kDuckSeconds = 0.08;
constexpr double kUnduckSeconds = 0.5;

// Load succeeds and lengths are 0, so Play still counts effects and tells observers, while a voice
// is dropped at the next running EndFrame before it can duck the music.
class SilentAudioBackend final : public AudioBackend {
public:
    bool Load(int id, const SoundInfo&, const std::filesystem::path&) override {
        (void)id;
        return true;
    }
    double GetLength(int) const override { return 0; }
    void StartEffect(int, float) override {}
    void StopEffects() override {}
    void StartMusic(int) override {}
    void StopMusic() override {}
    void SetMusicGain(float) override {}
    void SetPaused(bool) override {}
};

}  // namespace

std::unique_ptr<AudioBackend> MakeSilentAudioBackend() {
    return std::make_unique<SilentAudioBackend>();
}

Audio::Audio(std::unique_ptr<AudioBackend> backend, SoundBank bank)
    : backend_(backend ? std::move(backend) : MakeSilentAudioBackend()), bank_(std::move(bank)) {
    for (const SoundInfo& info : bank_.sounds) {
        const int id = static_cast<int>(loaded_.size());
        if (!backend_->Load(id, info, bank_.folder / info.file)) {
            Log::Error("sound '{}': '{}' could not be loaded; it plays nothing", info.name,
                       info.file);
            // The slot stays, so the backend's ids keep matching; it never plays.
            loaded_.push_back({.info = info, .length = -1});
            continue;
        }
        // A length below 0 marks a failed load, which FindLoaded answers with -1. Music gets 0
        // because it never becomes a voice.
        loaded_.push_back({.info = info, .length = info.music ? 0 : backend_->GetLength(id)});
    }
}

Audio::~Audio() {
    (void)Finish();
}

int Audio::FindLoaded(std::string_view name) {
    for (std::size_t i = 0; i < loaded_.size(); ++i) {
        if (loaded_[i].info.name == name)
            return loaded_[i].length < 0 ? -1 : static_cast<int>(i);
    }
    if (unknown_.insert(std::string(name)).second)
        Log::Error("no sound '{}' in the sound bank; it plays nothing", name);
    return -1;
}

bool Audio::Play(std::string_view name) {
    const int id = FindLoaded(name);
    if (id < 0 || !enabled_ || paused_ || finished_)
        return false;
    Loaded& sound = loaded_[static_cast<std::size_t>(id)];
    if (sound.info.music) {
        Log::Error("'{}' is music; it plays through PlayMusic, not as an effect", name);
        return false;
    }
    // The clock moves only in EndFrame, so two calls within one frame are 0 s apart: with a
    // minInterval of 0.05 the second is refused, with 0 it passes.
    if (clock_ - sound.lastStart < sound.info.minInterval)
        return false;
    const auto copies =
        std::count_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
    if (copies >= sound.info.maxCopies || voices_.size() >= SoundBank::kMaxVoices)
        return false;
    backend_->StartEffect(id, sound.info.volume);
    voices_.push_back({id, clock_ + sound.length});
    sound.lastStart = clock_;
    ++counts_[sound.info.name];
    for (const auto& observer : observers_)
        observer(sound.info.name);
    return true;
}

void Audio::Subscribe(std::function<void(const std::string&)> observer) {
    observers_.push_back(std::move(observer));
}

// Neither the switch nor the pause is tested here: a track chosen while sound is held starts on
// the held backend and is heard once that is released.
void Audio::PlayMusic(std::string_view name) {
    const int id = FindLoaded(name);
    if (id < 0 || id == music_ || finished_)
        return;
    if (!loaded_[static_cast<std::size_t>(id)].info.music) {
        Log::Error("'{}' is an effect; only music loops", name);
        return;
    }
    music_ = id;
    // A new track comes in ducked as the effects of the moment have it.
    if (musicGain_ <= 0)
        musicGain_ = loaded_[static_cast<std::size_t>(id)].info.volume;
    // The gain carries over between tracks: when a track of volume 0.5 comes in at 0.8 with no
    // effects sounding, the next running EndFrame brings it to 0.5.
    backend_->SetMusicGain(musicGain_);
    backend_->StartMusic(id);
}

void Audio::StopMusic() {
    if (music_ < 0)
        return;
    music_ = -1;
    backend_->StopMusic();
}

void Audio::SetEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    if (!enabled_) {
        backend_->StopEffects();
        voices_.clear();
    }
    ApplyOutput();
}

void Audio::SetPaused(bool paused) {
    if (paused == paused_)
        return;
    paused_ = paused;
    ApplyOutput();
}

// Two reasons to hold share the backend's one flag, so lifting the pause while the switch is off
// keeps it held.
void Audio::ApplyOutput() {
    backend_->SetPaused(paused_ || !enabled_);
}

void Audio::EndFrame(double seconds) {
    if (finished_)
        return;
    const bool running = enabled_ && !paused_;
    if (running && seconds > 0) {
        clock_ += seconds;
        std::erase_if(voices_, [this](const Voice& v) { return v.end <= clock_; });
        if (music_ >= 0) {
            const float full = loaded_[static_cast<std::size_t>(music_)].info.volume;
            const float low = full * bank_.duckMusic;
            const float span = full - low;
            if (!voices_.empty()) {
                // With volume 0.8 and duckMusic 0.5 the gain moves between 0.4 and 0.8: a frame of
                // 0.016 s lowers it by 0.08, or raises it by 0.0128 once no effect sounds.
                musicGain_ =
                    std::max(low, musicGain_ - static_cast<float>(span * seconds / kDuckSeconds));
            } else {
                musicGain_ = std::min(
                    full, musicGain_ + static_cast<float>(span * seconds / kUnduckSeconds));
            }
            backend_->SetMusicGain(musicGain_);
        }
    }
    // Also reached while held, so the offline mixer can write silence for that time.
    backend_->EndFrame(seconds);
}

// The destructor calls this too; finished_ lets only the first call reach the backend.
bool Audio::Finish() {
    if (finished_)
        return true;
    finished_ = true;
    return backend_->Finish();
}

Audio& InstallAudio(Runtime& runtime, std::unique_ptr<AudioBackend> backend,
                    const std::filesystem::path& bankFile) {
    LoadErrors errors;
    std::optional<SoundBank> bank = ReadSoundBank(bankFile, bankFile.string(), errors);
    for (const LoadError& e : errors)
        Log::Error("{}", e.ToString());
    if (!bank)
        bank.emplace();
    Audio& audio =
        runtime.SetService(std::make_unique<Audio>(std::move(backend), std::move(*bank)));
    // The hook keeps references to the runtime and the service, so both must outlive it.
    runtime.AddPhaseHook(FramePhase::Render, [&runtime, &audio] {
        audio.EndFrame(runtime.GetClock().unscaledDeltaTime);
    });
    return audio;
}

}  // namespace Platform
