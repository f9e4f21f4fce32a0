#pragma once
// The device services: analytics (Analytics.h), haptics (Haptics.h) and the
// globalisation data (Globalization.h). Each service header has its own
// install function.

namespace Platform {

// The services have no component types; present so every platform kind registers alike.
void RegisterDeviceTypes();

}  // namespace Platform
