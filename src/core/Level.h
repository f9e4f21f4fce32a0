#pragma once
// Level: marks the root of a level template (a file under levels/), so level
// templates can be listed and referenced by type. No fields, no behaviour; a
// file whose root carries it must hold the boy and the girl (an active object
// tagged "Player" and one tagged "Girl"), or it is a load error and no level.

#include "platform/scene/Component.h"

namespace Platform {
class AssetLibrary;
class ObjectTemplate;
template <class T>
class TypeBuilder;
}  // namespace Platform

class Level : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<Level>& t);

    // Whether a parsed file's root carries a Level; when not, adds the load error that says so.
    static bool CheckIsLevel(const Platform::ObjectTemplate& file, Platform::AssetLibrary& assets);
};
