#pragma once
// UIManager: owns the game's screen panels. It cross-fades between them at the
// game's events (scene ready, started, won, lost), writes the level label,
// draws the haptics and sound toggles' states, lights the joystick's quadrant highlights
// and passes the buttons' actions on to the game core. No code adds a click
// action: the scene wires play to StartGame, the result buttons to
// ReloadScene and the toggles to ChangeHapticStatus and ChangeSoundStatus; the code only shows
// and hides the buttons' objects.
//
// Every fade lasts Configs::UI::FadeOutTime (0.2 s) with the project's default
// ease: a switch between two panels takes 0.4 s, the scene's first panel 0.2 s.

#include <vector>

#include "platform/scene/Component.h"
#include "platform/tween/Tween.h"
#include "core/Singleton.h"

namespace Platform {
class Button;
class CanvasGroup;
class Image;
class Text;
template <class T>
class TypeBuilder;
template <class S>
class StructBuilder;
}  // namespace Platform

class PrizeCanvas;

class UIManager : public Singleton<UIManager> {
public:
    struct Panels {
        Platform::Ref<Platform::CanvasGroup> mainMenu;
        Platform::Ref<Platform::CanvasGroup> gameIn;
        Platform::Ref<Platform::CanvasGroup> success;  // the prize meter is created inside it
        Platform::Ref<Platform::CanvasGroup> fail;
        Platform::Ref<Platform::CanvasGroup> holdTut;    // shown by nothing; scene data only
        Platform::Ref<Platform::CanvasGroup> RelaseTut;  // shown by nothing; scene data only
        static void Reflect(Platform::StructBuilder<Panels>& b);
    };
    struct Images {
        Platform::Ref<Platform::Image> taptoStart;  // main menu, when the start is not a button
        // One per joystick quadrant: 0 x>=0 y>=0, 1 x<0 y>=0, 2 x<0 y<0, 3 x>=0 y<0.
        std::vector<Platform::Ref<Platform::Image>> joystickHighlights;
        // The haptics toggle's icons: alpha 1 when haptics are on, 0.1 when off.
        std::vector<Platform::Ref<Platform::Image>> vibrations;
        // The sound toggle's pictures for on and off: only the one for the switch's state shows.
        Platform::Ref<Platform::Image> soundOn;
        Platform::Ref<Platform::Image> soundOff;
        static void Reflect(Platform::StructBuilder<Images>& b);
    };
    struct Buttons {
        Platform::Ref<Platform::Button> play;
        Platform::Ref<Platform::Button> nextLevel;
        // Replaced at start by the prize meter's receive button.
        Platform::Ref<Platform::Button> getPrize;
        static void Reflect(Platform::StructBuilder<Buttons>& b);
    };
    struct Texts {
        Platform::Ref<Platform::Text> level;  // "LEVEL " and the one-based level number
        static void Reflect(Platform::StructBuilder<Texts>& b);
    };

    static void Reflect(Platform::TypeBuilder<UIManager>& t);

    void Start() override;

    [[nodiscard]] Panels& GetPanel() { return pnl; }
    [[nodiscard]] Buttons& GetButtons() { return btn; }
    [[nodiscard]] Platform::CanvasGroup* GetActivePanel() const;

    // The level's input is set up: brings in the main menu, with the play
    // button when the start is button-driven, else the tap-to-start picture.
    void Initialize(bool isButtonDerived);
    void StartGame();
    void OnGameStarted();
    void OnFail();
    // Won: with the prize meter (true) the prize flow brings in the success
    // panel itself; without it (false), or in a scene without the prize
    // handler, the success panel and its next-level button come at once.
    void OnSuccess(bool hasPrize = true);
    // Brings in the success panel and, after 0.4 s, fills the meter.
    void OnPrizeShow(float percentage, PrizeCanvas* prizeCanvas);
    void ReloadScene(bool isSuccess);
    // Shows only the highlight at `area`; an index outside the list hides all.
    void ShowJoystickHighlights(int area);
    void UpdateTexts();
    void UpdateHapticStatus();
    void ChangeHapticStatus();
    void UpdateSoundStatus();
    void ChangeSoundStatus();
    // Whether this scene's menu asks for a tap anywhere (after RETRY or NEXT)
    // rather than a tap on PLAY.
    [[nodiscard]] static bool IsRestartingWithATap() { return restartWithTap; }
    // Forgets a RETRY or NEXT: the next scene's menu shows PLAY (a fresh start).
    static void ForgetRestart() { restartWithTap = false; }

    // "%" and the share times 100 rounded to at least two digits ("%05", "%100").
    [[nodiscard]] static std::string FormatPercentage(float share);

private:
    void FadeInAndOutPanels(Platform::CanvasGroup* _in);
    // Fills the meter from 0 to `percentage` over 2 s per full meter; the caller
    // attaches the completion.
    Platform::Tween AnimatePrize(float percentage, PrizeCanvas* prizeCanvas);
    // The end of the fill: a full meter glows, pulses and offers its prize.
    void OnPrizeFilled(float percentage, PrizeCanvas* prizeCanvas);

    Panels pnl;
    Images img;
    Buttons btn;
    Texts txt;
    Platform::Ref<Platform::CanvasGroup> activePanel;
    // Set by RETRY and NEXT for the scene they load: a player who has just
    // played goes on with one tap anywhere. Kept for the process, as the game
    // state is, since the reload rebuilds this component.
    inline static bool restartWithTap = false;
};
