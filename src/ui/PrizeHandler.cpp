/*
 * Links the prize rules, the save and the meter panel after a won level. Start clones the panel
 * into the success group; UIManager::OnSuccess later calls ShowPrizeProcess, which takes the
 * current prize from the rules, dresses the clone and gives control back to UIManager::OnPrizeShow
 * for the fades and the filling. ReceivePrize uses the id kept in shownPrize to mark that prize in
 * the save.
 */
#include "ui/PrizeHandler.h"

#include "core/SaveLoadManager.h"
#include "platform/data/Instantiate.h"
#include "platform/data/Reflect.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/PrizeCanvas.h"
#include "ui/UIManager.h"

void PrizeCanvas::Reflect(Platform::TypeBuilder<PrizeCanvas>& t) {
    t.Field("canvasGroup", &PrizeCanvas::canvasGroup)
        .Field("img_prizeBg", &PrizeCanvas::img_prizeBg)
        .Field("img_prizeVisible", &PrizeCanvas::img_prizeVisible)
        .Field("img_sunShine", &PrizeCanvas::img_sunShine)
        .Field("txt_percentage", &PrizeCanvas::txt_percentage)
        .Field("btnReceivePrize", &PrizeCanvas::btnReceivePrize);
}

void PrizeHandler::Reflect(Platform::TypeBuilder<PrizeHandler>& t) {
    t.Field("prizeCanvasTemplate", &PrizeHandler::prizeCanvasTemplate)
        .Field("prizeRule", &PrizeHandler::prizeRule)
        .Field("crntOne", &PrizeHandler::crntOne)
        .Operation("ReceivePrize", &PrizeHandler::ReceivePrize);
}

void PrizeHandler::Start() {
    if (!prizeRule)
        return;
    UIManager* ui = UIManager::Get();
    // A success panel the data names but lacks was reported at load; without it
    // the meter has nowhere to go, and a won level shows the plain panel.
    Platform::CanvasGroup* success = ui ? ui->GetPanel().success.Get() : nullptr;
    if (!success)
        return;
    crntOne = Platform::Instantiate(prizeCanvasTemplate, &success->GetTransform());
    // UIManager shows and hides the receive button through its own getPrize reference, so that has
    // to point at the clone's button.
    if (PrizeCanvas* canvas = crntOne.Get())
        ui->GetButtons().getPrize = canvas->btnReceivePrize;
}

PrizeCanvas* PrizeHandler::GetCanvas() const {
    return crntOne.Get();
}

void PrizeHandler::ShowPrizeProcess() {
    PrizeCanvas* canvas = crntOne.Get();
    PrizeRule* rule = prizeRule.Get();
    if (canvas && rule) {
        if (PrizeRule::Prize* prize = rule->GetCurrentRule()) {
            AnimatePrize(*rule, *prize, *canvas);
            return;
        }
    }
    // The argument must be false: OnSuccess(true) calls this method again, and the two would
    // recurse without end.
    if (UIManager* ui = UIManager::Get())
        ui->OnSuccess(false);
}

void PrizeHandler::AnimatePrize(const PrizeRule& rule, PrizeRule::Prize& prize,
                                PrizeCanvas& canvas) {
    // IndexOf subtracts addresses, so `prize` must be an element of this rule's own vector, not a
    // copy.
    shownPrize = rule.IndexOf(prize);
    if (Platform::Image* bg = canvas.img_prizeBg.Get())
        bg->SetSprite(prize.sprite);
    if (Platform::Image* visible = canvas.img_prizeVisible.Get()) {
        visible->SetSprite(prize.sprite);
        // Emptied here because the tween first writes the fill only after OnPrizeShow's delay.
        visible->SetFillAmount(0);
    }
    if (Platform::CanvasGroup* group = canvas.canvasGroup.Get()) {
        group->SetAlpha(1);
        group->SetInteractable(true);
    }
    if (UIManager* ui = UIManager::Get())
        ui->OnPrizeShow(prize.percentage, &canvas);
}

void PrizeHandler::ReceivePrize() {
    PrizeHandler* handler = I.Get();
    // Id 0 is a real prize; -1 means that none has been shown.
    if (handler && handler->shownPrize >= 0)
        SaveLoadManager::SetPrizeTaken(handler->shownPrize);
}
