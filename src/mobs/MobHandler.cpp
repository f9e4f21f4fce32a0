/*
 * Makes the texture path in text_dead settable from scene data.
 */
#include "mobs/MobHandler.h"

#include "platform/data/Reflect.h"

void MobHandler::Reflect(Platform::TypeBuilder<MobHandler>& t) {
    t.Field("text_dead", &MobHandler::text_dead);
}
