/*
 * Moves the game between its screen panels. Each switch goes through FadeInAndOutPanels, which
 * works from activePanel; game events pick the panel, while the button operations hand the
 * player's request on to the game core or the save. A win can take a longer path: OnSuccess gives
 * way to the prize handler, OnPrizeShow brings in the success panel and waits, AnimatePrize fills
 * the meter, and OnPrizeFilled decides which buttons appear. The wait and the fill hold Refs and
 * look them up again when they run, so an object gone by then ends the chain quietly.
 */
#include "ui/UIManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/Configs.h"
#include "core/GameManager.h"
#include "core/SaveLoadManager.h"
#include "platform/data/Reflect.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/FeedbackHub.h"
#include "services/Vibrator.h"
#include "toolkit/ColorExtentions.h"
#include "toolkit/DelayedAction.h"
#include "ui/PrizeCanvas.h"
#include "ui/PrizeHandler.h"
#include "ui/TutorialHandler.h"

using Game::Scripts::Core::GameManager;
using Platform::CanvasGroup;
using Platform::Ref;
using Velmo::Extentions::Colors::ColorExtentions;
using Velmo::Toolkit::DelayedAction;

namespace {

// Shared by the panel fades and by the wait in OnPrizeShow, which counts on a switch lasting
// exactly two of these.
constexpr float kFade = Configs::UI::FadeOutTime;

// Switches the component's whole object, not just the component. An unset or dead Ref is skipped,
// so a scene may leave out a button or picture.
template <class C>
void SetObjectActive(const Ref<C>& component, bool active) {
    if (C* c = component.Get())
        c->GetGameObject().SetActive(active);
}

}  // namespace

void UIManager::Panels::Reflect(Platform::StructBuilder<Panels>& b) {
    b.Field("mainMenu", &Panels::mainMenu)
        .Field("gameIn", &Panels::gameIn)
        .Field("success", &Panels::success)
        .Field("fail", &Panels::fail)
        .Field("holdTut", &Panels::holdTut)
        .Field("RelaseTut", &Panels::RelaseTut);
}

void UIManager::Images::Reflect(Platform::StructBuilder<Images>& b) {
    b.Field("taptoStart", &Images::taptoStart)
        .Field("joystickHighlights", &Images::joystickHighlights)
        .Field("vibrations", &Images::vibrations)
        .Field("soundOn", &Images::soundOn)
        .Field("soundOff", &Images::soundOff);
}

void UIManager::Buttons::Reflect(Platform::StructBuilder<Buttons>& b) {
    b.Field("play", &Buttons::play)
        .Field("nextLevel", &Buttons::nextLevel)
        .Field("getPrize", &Buttons::getPrize);
}

void UIManager::Texts::Reflect(Platform::StructBuilder<Texts>& b) {
    b.Field("level", &Texts::level);
}

// The scene's buttons reach these operations by their string, so renaming one here also means
// changing the scene's wiring.
void UIManager::Reflect(Platform::TypeBuilder<UIManager>& t) {
    t.Field("pnl", &UIManager::pnl)
        .Field("img", &UIManager::img)
        .Field("btn", &UIManager::btn)
        .Field("txt", &UIManager::txt)
        .Field("activePanel", &UIManager::activePanel)
        .Operation("StartGame", &UIManager::StartGame)
        .Operation("ReloadScene", &UIManager::ReloadScene)
        .Operation("ChangeHapticStatus", &UIManager::ChangeHapticStatus)
        .Operation("ChangeSoundStatus", &UIManager::ChangeSoundStatus);
}

// Only draws the label and toggles from the save; the first panel waits for Initialize.
void UIManager::Start() {
    UpdateTexts();
    UpdateHapticStatus();
    UpdateSoundStatus();
}

CanvasGroup* UIManager::GetActivePanel() const {
    return activePanel.Get();
}

void UIManager::Initialize(bool isButtonDerived) {
    // After RETRY or NEXT the tap-to-start control covers the screen, so the
    // next try is one tap away wherever the finger lands.
    const bool button = isButtonDerived && !restartWithTap;
    // Exactly one of the two start controls shows. With a button-driven start after RETRY, button
    // is false, so PLAY is hidden and the tap-to-start picture takes its place.
    SetObjectActive(btn.play, button);
    SetObjectActive(img.taptoStart, !button);
    FadeInAndOutPanels(pnl.mainMenu.Get());
}

void UIManager::StartGame() {
    FeedbackHub::Play(FeedbackMoment::ButtonTap);
    // The flag outlives the scene, so it is cleared once the restart has been used; otherwise a
    // later menu would still ask for a tap anywhere.
    restartWithTap = false;
    GameManager::OnStartGame();
}

void UIManager::OnGameStarted() {
    FadeInAndOutPanels(pnl.gameIn.Get());
    // The hints are optional: a scene without them plays on.
    if (TutorialHandler* hints = TutorialHandler::I.Get())
        hints->OnGameStarted();
}

void UIManager::OnFail() {
    FeedbackHub::Play(FeedbackMoment::Lose);
    FadeInAndOutPanels(pnl.fail.Get());
}

void UIManager::OnSuccess(bool hasPrize) {
    // A scene without the prize handler still shows that the level is won.
    // The first call is the win itself; a second (no prize to show) only shows the panel.
    if (hasPrize)
        FeedbackHub::Play(FeedbackMoment::Win);
    PrizeHandler* prizes = hasPrize ? PrizeHandler::Get() : nullptr;
    if (prizes) {
        // Stays hidden while the prize flow runs; OnPrizeFilled brings it back when the meter has
        // stopped.
        SetObjectActive(btn.nextLevel, false);
        prizes->ShowPrizeProcess();
        return;
    }
    // An earlier call may have hidden this button for the prize flow, so it has to be shown again
    // here.
    SetObjectActive(btn.nextLevel, true);
    FadeInAndOutPanels(pnl.success.Get());
}

void UIManager::ReloadScene(bool isSuccess) {
    FeedbackHub::Play(FeedbackMoment::ButtonTap);
    // Set before the reload is asked for, so the new scene's Initialize finds it.
    restartWithTap = true;
    GameManager::ReloadScene(isSuccess);
}

// Runs the two fades one after the other: the old panel goes out fully, then the new one comes in.
// A null panel clears activePanel and starts no fade.
void UIManager::FadeInAndOutPanels(CanvasGroup* _in) {
    const Ref<CanvasGroup> previous = activePanel;
    // Changed before any fade runs, so GetActivePanel already gives the incoming panel while the
    // old one is still fading.
    activePanel = _in;
    if (!_in)
        return;
    const Ref<CanvasGroup> incoming = _in;
    // Holds a Ref because it may run only after the outgoing fade, when the panel could be gone.
    auto fadeIn = [incoming] {
        if (CanvasGroup* g = incoming.Get()) {
            Platform::Tweens::Fade(*g, 1.0f, kFade).OnComplete([incoming] {
                if (CanvasGroup* done = incoming.Get()) {
                    // Input is turned on only once the panel is fully visible.
                    done->SetInteractable(true);
                    done->SetBlocksRaycasts(true);
                }
            });
        }
    };
    CanvasGroup* out = previous.Get();
    // The first panel of a scene has nothing to wait for and fades in at once.
    if (!out) {
        fadeIn();
        return;
    }
    // The outgoing panel stops taking input at once, not when its fade ends.
    out->SetInteractable(false);
    out->SetBlocksRaycasts(false);
    Platform::Tweens::Fade(*out, 0.0f, kFade).OnComplete(fadeIn);
}

void UIManager::ShowJoystickHighlights(int area) {
    // The index is compared as an int, so an area of -1 matches no highlight instead of wrapping
    // to a huge unsigned value.
    for (std::size_t i = 0; i < img.joystickHighlights.size(); ++i)
        SetObjectActive(img.joystickHighlights[i], static_cast<int>(i) == area);
}

void UIManager::UpdateTexts() {
    if (Platform::Text* label = txt.level.Get())
        label->SetText("LEVEL " + std::to_string(SaveLoadManager::GetLevel() + 1));
}

void UIManager::UpdateHapticStatus() {
    for (const Ref<Platform::Image>& icon : img.vibrations) {
        if (Platform::Image* image = icon.Get()) {
            const float alpha = SaveLoadManager::HasVibration() ? 1.0f : 0.1f;
            // Only the alpha changes; the icon keeps its own tint.
            image->SetColor(ColorExtentions::SetAlpha(image->GetColor(), alpha));
        }
    }
}

void UIManager::ChangeHapticStatus() {
    // Through the haptics hook, so the service stops (or starts) playing at
    // once, not only from the next start of the app.
    Vibrator::ChangeVibrationStatus();
    // Comes after the switch, so the tap is answered under the new setting.
    FeedbackHub::Play(FeedbackMoment::ButtonTap);
}

void UIManager::UpdateSoundStatus() {
    const bool on = SaveLoadManager::HasSound();
    SetObjectActive(img.soundOn, on);
    SetObjectActive(img.soundOff, !on);
}

void UIManager::ChangeSoundStatus() {
    SaveLoadManager::ChangeSoundStatus();
}

std::string UIManager::FormatPercentage(float share) {
    // The "00" pattern: rounded half away from zero, at least two digits. A share
    // that is no number, or absurdly far out, must not reach lround (its result
    // would be unspecified).
    if (!std::isfinite(share))
        share = 0;
    // The clamp keeps the product within 1e8, which fits even a 32-bit long. A share of 0.125
    // gives 12.5 and so 13; -0.125 gives -13.
    const long value = std::lround(std::clamp(share, -1e6f, 1e6f) * 100.0f);
    // The sign is taken off before padding so that it doesn't count as a digit: -0.05 becomes 5,
    // then "05", then "%-05".
    std::string digits = std::to_string(std::labs(value));
    if (digits.size() < 2)
        digits.insert(0, "0");
    return std::string("%") + (value < 0 ? "-" : "") + digits;
}

void UIManager::OnPrizeShow(float percentage, PrizeCanvas* prizeCanvas) {
    // Both buttons are hidden before the panel appears, so neither can be tapped until the fill
    // has ended.
    SetObjectActive(btn.nextLevel, false);
    SetObjectActive(btn.getPrize, false);
    FadeInAndOutPanels(pnl.success.Get());
    const Ref<PrizeCanvas> canvas = prizeCanvas;
    const Ref<UIManager> self = this;
    // Waits out the panel switch, so the meter starts to move only when the success panel is fully
    // in view.
    DelayedAction(
        [self, percentage, canvas] {
            UIManager* ui = self.Get();
            PrizeCanvas* c = canvas.Get();
            if (!ui || !c)
                return;
            ui->AnimatePrize(percentage, c).OnComplete([self, percentage, canvas] {
                if (UIManager* filled = self.Get())
                    filled->OnPrizeFilled(percentage, canvas.Get());
            });
        },
        2 * kFade)
        .Execute(*this);
}

// Needs a canvas that is not null; OnPrizeShow checks it first. Time grows with the share, so the
// meter moves at one speed: 0.35 takes 0.7 s, a full meter 2 s.
Platform::Tween UIManager::AnimatePrize(float percentage, PrizeCanvas* prizeCanvas) {
    // Shared by the tween's getter, setter and update callback, which all run after this function
    // has returned.
    auto value = std::make_shared<float>(0.0f);
    const Ref<PrizeCanvas> canvas = prizeCanvas;
    return Platform::Tweens::To(
               *prizeCanvas, [value] { return *value; }, [value](float v) { *value = v; },
               // Shares at or below 0 only come from taken marks that disagree
               // with the level history: an empty meter, at once, rather than one
               // that runs backwards.
               std::max(0.0f, percentage), std::max(0.0f, 2 * percentage))
        .SetEase(Platform::Ease::Linear)
        .OnUpdate([value, canvas] {
            PrizeCanvas* c = canvas.Get();
            if (!c)
                return;
            if (Platform::Text* text = c->txt_percentage.Get())
                text->SetText(FormatPercentage(*value));
            if (Platform::Image* fill = c->img_prizeVisible.Get())
                fill->SetFillAmount(*value);
        });
}

void UIManager::OnPrizeFilled(float percentage, PrizeCanvas* prizeCanvas) {
    // Written as a negated test so that a NaN share counts as not full. At 0.6 the next-level
    // button shows at once; at 1.0 the prize button comes first.
    if (!(percentage >= 1) || !prizeCanvas) {
        SetObjectActive(btn.nextLevel, true);
        return;
    }
    SetObjectActive(btn.getPrize, true);
    SetObjectActive(prizeCanvas->img_sunShine, true);
    if (Platform::Image* bg = prizeCanvas->img_prizeBg.Get())
        bg->SetEnabled(false);
    if (Platform::Image* visible = prizeCanvas->img_prizeVisible.Get()) {
        // The pulse: up, down, up, rest, each step starting when the last ends.
        Platform::Transform* t = &visible->GetTransform();
        Platform::Tweens::Scale(*t, 1.1f, 0.2f).OnComplete([t] {
            Platform::Tweens::Scale(*t, 0.95f, 0.1f).OnComplete([t] {
                Platform::Tweens::Scale(*t, 1.05f, 0.1f).OnComplete([t] {
                    Platform::Tweens::Scale(*t, 1.0f, 0.3f);
                });
            });
        });
    }
    const Ref<Platform::Button> next = btn.nextLevel;
    // Leaves the prize button on its own for three seconds before the player is offered the next
    // level.
    DelayedAction([next] { SetObjectActive(next, true); }, 3.0f).Execute(*this);
}
