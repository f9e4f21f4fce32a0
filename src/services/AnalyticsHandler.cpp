/*
 * Keeps one surviving component, claimed by the first Awake, and passes app visibility changes
 * through its static reference to the game clock.
 */
#include "services/AnalyticsHandler.h"

#include "platform/data/Reflect.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Time.h"

void AnalyticsHandler::Reflect(Platform::TypeBuilder<AnalyticsHandler>& /*t*/) {}

void AnalyticsHandler::Awake() {
    if (!instance) {
        Init();
        return;
    }
    Platform::Destroy(GetGameObject());
}

void AnalyticsHandler::Init() {
    instance = this;
    Platform::DontDestroyOnLoad(GetGameObject());
}

void AnalyticsHandler::InitCallback() {}

void AnalyticsHandler::OnHideApp(bool isGameShown) {
    // Both values are absolute: coming back writes 1, whatever the scale was before hiding.
    Platform::Time::SetTimeScale(isGameShown ? 1.0f : 0.0f);
}

void AnalyticsHandler::OnAppVisibilityChanged(bool isGameShown) {
    // Before the first Awake the reference is null, and a visibility change leaves the clock
    // alone.
    if (AnalyticsHandler* handler = instance.Get())
        handler->OnHideApp(isGameShown);
}

void AnalyticsHandler::SendEvent(const std::string& /*s*/) {}

void AnalyticsHandler::SendEvent(const std::string& /*key*/, const std::string& /*label*/) {}

void AnalyticsHandler::SendEventForOnce(const std::string& /*key*/, const std::string& /*label*/) {}
