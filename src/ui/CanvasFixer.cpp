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
    if (ratio < NarrowRatio)
        return {.matchWidthOrHeight = 0, .fieldOfViewIncrease = NarrowFieldOfViewIncrease};
    if (ratio < PhoneRatio)
        return {.matchWidthOrHeight = 0.5f, .fieldOfViewIncrease = 0};
    return {.matchWidthOrHeight = 1, .fieldOfViewIncrease = 0};
}

void CanvasFixer::Start() {
    cs = GetComponent<Platform::CanvasScaler>();
    const float ratio = static_cast<float>(Platform::Screen::Width()) /
                        static_cast<float>(Platform::Screen::Height());
    const Fit fit = FitForRatio(ratio);
    if (fit.fieldOfViewIncrease != 0) {
        if (Platform::Camera* camera = Platform::Camera::Main())
            camera->SetFieldOfView(camera->GetFieldOfView() + fit.fieldOfViewIncrease);
        else
            Platform::Log::Error("the canvas fixer found no main camera to widen");
    }
    if (Platform::CanvasScaler* scaler = cs.Get())
        scaler->SetMatchWidthOrHeight(fit.matchWidthOrHeight);
}
