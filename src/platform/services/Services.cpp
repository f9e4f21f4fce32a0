/*
 * Defines the registration hook for services, which registers nothing.
 */
#include "platform/services/Services.h"

namespace Platform {

void RegisterServicesTypes() {}

}  // namespace Platform
