/*
 * Turns feedback moments and UI clicks into named sounds. Init hooks up both sources once, for the
 * first instance. Their callbacks and PlayNamed all end in the static Play, which looks up the
 * audio service afresh on each call.
 */
#include "services/SoundPlayer.h"

#include "core/SaveLoadManager.h"
#include "platform/audio/Audio.h"
#include "platform/data/Reflect.h"
#include "platform/ui/UIEventSystem.h"
#include "services/FeedbackHub.h"

namespace {

Platform::Audio* GetAudio() {
    return Platform::Runtime::Current().GetService<Platform::Audio>();
}

}  // namespace

void SoundPlayer::Reflect(Platform::TypeBuilder<SoundPlayer>& t) {
    t.Operation("Play", &SoundPlayer::PlayNamed);
}

void SoundPlayer::Awake() {
    if (!I) {
        Init();
        return;
    }
    Platform::Destroy(GetGameObject());
}

void SoundPlayer::Init() {
    I = this;
    Platform::DontDestroyOnLoad(GetGameObject());
    Platform::Audio* audio = GetAudio();
    // With no audio service the instance still stays on as I, but it adds no listeners and
    // hubListener_ remains 0.
    if (!audio)
        return;
    audio->SetEnabled(SaveLoadManager::HasSound());
    audio->PlayMusic(kMusic);
    hubListener_ = FeedbackHub::AddListener([](FeedbackMoment moment, Platform::Vector3) {
        if (moment != FeedbackMoment::ButtonTap)
            (void)Play(GetMomentName(moment));
    });
    // The UI service lives as long as the runtime that owns this player's service.
    if (auto* ui = Platform::Runtime::Current().GetService<Platform::UIEventSystem>())
        ui->AddClickListener([] { Play(kButtonTap); });
}

// A duplicate removed in Awake never ran Init, so its id is 0 and the surviving player's listener
// is left in place.
void SoundPlayer::OnDestroy() {
    // The hub's listeners outlive scenes and runtimes: the one this added goes with it.
    if (hubListener_ != 0)
        FeedbackHub::RemoveListener(hubListener_);
    hubListener_ = 0;
}

bool SoundPlayer::Play(std::string_view name) {
    Platform::Audio* audio = GetAudio();
    return audio && audio->Play(name);
}

void SoundPlayer::PlayNamed(const std::string& name) {
    (void)Play(name);
}
