/*
 * Enters four service components in the shared type registry, each class paired with a string
 * name, so one call makes them all known to it.
 */
#include "services/ServicesTypes.h"

#include "platform/data/Reflect.h"
#include "services/AnalyticsHandler.h"
#include "services/FeedbackHub.h"
#include "services/SoundPlayer.h"
#include "services/Vibrator.h"

namespace Game {

void RegisterServicesTypes() {
    auto& registry = Platform::TypeRegistry::Instance();
    registry.Register<Vibrator>("Vibrator");
    registry.Register<AnalyticsHandler>("AnalyticsHandler");
    registry.Register<FeedbackHub>("FeedbackHub");
    registry.Register<SoundPlayer>("SoundPlayer");
}

}  // namespace Game
