/*
 * Adapts a canvas scaler and the main camera's field of view to the screen's shape. Start fits
 * once, and Update fits again when the width or height changes. The size and field-of-view
 * increase last applied are remembered between fits.
 */
#include "ui/CanvasFixer.h"

#include "platform/data/Reflect.h"
#include "platform/visual/Camera.h"
#include "platform/log/Log.h"
#include "platform/scene/Screen.h"
#include "platform/ui/CanvasScaler.h"

void CanvasFixer::Reflect(Platform::TypeBuilder<CanvasFixer>& t) {
    t.Field("cs", &CanvasFixer::cs);
}

CanvasFixer::Fit CanvasFixer::FitForRatio(float ratio) {
    // The comparisons are strict, so a ratio equal to a limit falls into the wider case.
    if (ratio < NarrowRatio)
        return {.matchWidthOrHeight = 0, .fieldOfViewIncrease = NarrowFieldOfViewIncrease};
    if (ratio < PhoneRatio)
        return {.matchWidthOrHeight = 0.5f, .fieldOfViewIncrease = 0};
    return {.matchWidthOrHeight = 1, .fieldOfViewIncrease = 0};
}

void CanvasFixer::Start() {
    cs = GetComponent<Platform::CanvasScaler>();
    FitToScreen();
}

void CanvasFixer::Update() {
    if (Platform::Screen::Width() != fittedWidth_ || Platform::Screen::Height() != fittedHeight_)
        FitToScreen();
}

void CanvasFixer::FitToScreen() {
    fittedWidth_ = Platform::Screen::Width();
    fittedHeight_ = Platform::Screen::Height();
    const float ratio = static_cast<float>(fittedWidth_) / static_cast<float>(fittedHeight_);
    const Fit fit = FitForRatio(ratio);
    if (fit.fieldOfViewIncrease != appliedFieldOfView_) {
        if (Platform::Camera* camera = Platform::Camera::Main()) {
            // Takes off the earlier increase before adding the new one, so refits don't pile up:
            // 70 with 10 applied returns to 60 when the new increase is 0.
            camera->SetFieldOfView(camera->GetFieldOfView() - appliedFieldOfView_ +
                                   fit.fieldOfViewIncrease);
            // Recorded only once a camera was changed, so a later refit can still apply it.
            appliedFieldOfView_ = fit.fieldOfViewIncrease;
        } else {
            Platform::Log::Error("the canvas fixer found no main camera to widen");
        }
    }
    if (Platform::CanvasScaler* scaler = cs.Get())
        scaler->SetMatchWidthOrHeight(fit.matchWidthOrHeight);
}
