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
    Platform::CanvasGroup* success = ui ? ui->GetPanel().success.Get() : nullptr;
    if (!Platform::CheckPresent(success, "UIManager's success panel"))
        return;
    crntOne = Platform::Instantiate(prizeCanvasTemplate, &success->GetTransform());
    if (PrizeCanvas* canvas = crntOne.Get())
        ui->GetButtons().getPrize = canvas->btnReceivePrize;
}

PrizeCanvas* PrizeHandler::GetCanvas() const {
    return crntOne.Get();
}

void PrizeHandler::ShowPrizeProcess() {
    if (crntOne && prizeRule) {
        if (PrizeRule::Prize* prize = prizeRule->GetCurrentRule()) {
            AnimatePrize(*prize);
            return;
        }
    }
    if (UIManager* ui = UIManager::Get())
        ui->OnSuccess(false);
}

void PrizeHandler::AnimatePrize(PrizeRule::Prize& prize) {
    shownPrize = prizeRule->IndexOf(prize);
    PrizeCanvas& canvas = *crntOne;
    if (Platform::Image* bg = canvas.img_prizeBg.Get())
        bg->SetSprite(prize.sprite);
    if (Platform::Image* visible = canvas.img_prizeVisible.Get()) {
        visible->SetSprite(prize.sprite);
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
    if (handler && handler->shownPrize >= 0)
        SaveLoadManager::SetPrizeTaken(handler->shownPrize);
}
