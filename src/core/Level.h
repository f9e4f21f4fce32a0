#pragma once
// Level: marks the root of a level template (a file under levels/), so level
// templates can be listed and referenced by type. No fields, no behaviour.

#include "platform/scene/Component.h"

namespace Platform {
template <class T>
class TypeBuilder;
}

class Level : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<Level>& t);
};
