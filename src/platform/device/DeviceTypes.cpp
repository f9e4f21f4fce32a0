/*
 * Supplies the device layer's registration function, which registers nothing.
 */
#include "platform/device/DeviceTypes.h"

namespace Platform {

void RegisterDeviceTypes() {}

}  // namespace Platform
