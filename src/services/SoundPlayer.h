#pragma once
// SoundPlayer: the game's way to the sound service for the whole run of the app.
// The first instance links the saved sound switch to the service, starts the
// music loop, plays the sound of every feedback moment (FeedbackHub: the sound
// bank has one of the same name for each) and the tap after every click a button
// fires; the copy each reloaded scene brings removes itself. The tap comes from
// the UI's clicks rather than the hub's button_tap moment so that every button
// sounds, the toggles and the prize's too, and none twice. Other code plays a
// sound by its name in the sound bank (assets/audio/sounds.json):
// SoundPlayer::Play("win"); scene events can too ("SoundPlayer.Play" with the
// name as its argument).

#include <string>
#include <string_view>

#include "platform/scene/Component.h"

namespace Platform {
template <class T>
class TypeBuilder;
}

class SoundPlayer : public Platform::Component {
public:
    // The sound bank's names of the music and of the tap after a button's click.
    static constexpr std::string_view kMusic = "music";
    static constexpr std::string_view kButtonTap = "button_tap";

    // The surviving instance; null until the first one's creation hook.
    inline static Platform::Ref<SoundPlayer> I;

    static void Reflect(Platform::TypeBuilder<SoundPlayer>& t);

    void Awake() override;
    void OnDestroy() override;

    // Plays the effect `name` where there is a sound service; whether it started.
    static bool Play(std::string_view name);

private:
    void Init();
    static void PlayNamed(const std::string& name);

    int hubListener_ = 0;  // the surviving instance's listener on the feedback hub
};
