/*
 * Routes texture offsets by name to the material's single stored offset.
 */
#include "platform/visual/Material.h"

#include "platform/log/Log.h"

namespace Platform {

namespace {

bool IsBaseMap(std::string_view name) {
    return name == "_BaseMap" || name == "_MainTex";
}

}  // namespace

void Material::SetTextureOffset(std::string_view name, Vector2 offset) {
    if (!IsBaseMap(name)) {
        Log::Warning("material has no texture named '{}'", name);
        return;
    }
    textureOffset = offset;
}

Vector2 Material::GetTextureOffset(std::string_view name) const {
    // Both accepted names read the one offset; an unknown name gives zero here without the warning
    // SetTextureOffset logs.
    return IsBaseMap(name) ? textureOffset : Vector2::Zero();
}

}  // namespace Platform
