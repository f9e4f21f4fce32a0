#pragma once
// AnalyticsHandler: the app-wide hook for the analytics and social services.
// Like Vibrator, the first instance survives scene loads and later copies
// remove themselves. Its event operations are deliberately empty (the level
// events go through the analytics service from the game manager); what it does
// is stop the game clock while the app is hidden.

#include <string>

#include "platform/scene/Component.h"

namespace Platform {
template <class T>
class TypeBuilder;
}

class AnalyticsHandler : public Platform::Component {
public:
    // The surviving instance; null until the first one's creation hook.
    inline static Platform::Ref<AnalyticsHandler> instance;

    static void Reflect(Platform::TypeBuilder<AnalyticsHandler>& t);

    void Awake() override;
    void OnApplicationQuit() override {}

    // The window's hidden/shown events call this (minimised or focus lost:
    // false; restored: true); it reaches the surviving instance, if any.
    static void OnAppVisibilityChanged(bool isGameShown);

    static void SendEvent(const std::string& s);
    static void SendEvent(const std::string& key, const std::string& label);
    void SendEventForOnce(const std::string& key, const std::string& label);

private:
    void Init();
    void InitCallback();
    // Game time runs at scale 1 while the game is shown and stands still at 0 while hidden.
    void OnHideApp(bool isGameShown);
};
