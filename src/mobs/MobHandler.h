#pragma once
// MobHandler: the scene's one holder of the mobs' shared look: the texture
// shown for a defeated mob, chosen in the scene. No game rule reads it yet.

#include "core/Singleton.h"
#include "platform/data/TemplateRef.h"

namespace Platform {
template <class T>
class TypeBuilder;
}

class MobHandler : public Singleton<MobHandler> {
public:
    static void Reflect(Platform::TypeBuilder<MobHandler>& t);

    Platform::AssetPath text_dead;
};
