#pragma once
// PrizeHandler: the prize meter of the success panel. At start it clones the
// meter panel into the success panel group (when rules are set) and hands its
// receive button to the UI manager; after a won level ShowPrizeProcess shows
// the current prize filling up, or the plain success panel when there is no
// prize to show.

#include "core/Singleton.h"
#include "platform/data/TemplateRef.h"
#include "ui/PrizeRule.h"

namespace Platform {
template <class T>
class TypeBuilder;
}

class PrizeCanvas;

class PrizeHandler : public Singleton<PrizeHandler> {
public:
    static void Reflect(Platform::TypeBuilder<PrizeHandler>& t);

    void Start() override;

    // Runs the meter for the current prize, or falls back to UIManager::OnSuccess(false).
    void ShowPrizeProcess();
    // The receive button's action (wired in the meter template): marks the prize
    // being shown as taken. Does nothing before a prize has been shown.
    static void ReceivePrize();

    [[nodiscard]] PrizeCanvas* GetCanvas() const;
    // The id of the prize shown this level, or -1.
    [[nodiscard]] int GetShownPrize() const { return shownPrize; }

private:
    // Shows `prize` of `rule` filling up in `canvas` (the clone in use).
    void AnimatePrize(const PrizeRule& rule, PrizeRule::Prize& prize, PrizeCanvas& canvas);

    Platform::TemplateRef<PrizeCanvas> prizeCanvasTemplate;
    Platform::Ref<PrizeRule> prizeRule;  // unset: no meter is ever shown
    Platform::Ref<PrizeCanvas> crntOne;
    int shownPrize = -1;
};
