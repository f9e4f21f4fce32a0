#include "platform/physics/PhysicsSettings.h"

#include "platform/data/ProjectSettings.h"

namespace Platform {

namespace {

bool ReadNumber(const Json& v, float& out) {
    if (!v.is_number())
        return false;
    out = v.get<float>();
    return true;
}

}  // namespace

void PhysicsSettings::SetLayersMeet(int a, int b, bool meet) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32)
        return;
    if (meet) {
        layerMasks[a] |= 1u << b;
        layerMasks[b] |= 1u << a;
    } else {
        layerMasks[a] &= ~(1u << b);
        layerMasks[b] &= ~(1u << a);
    }
}

PhysicsSettings& PhysicsSettings::Current() {
    static PhysicsSettings settings;
    return settings;
}

void PhysicsSettings::Read(const Json& section, const std::string& file, LoadErrors& errors) {
    PhysicsSettings s;
    auto error = [&](const std::string& path, std::string message) {
        errors.push_back({file, "/physics" + path, std::move(message)});
    };
    if (section.is_null()) {
        Current() = s;
        return;
    }
    if (!section.is_object()) {
        error("", "expected an object of physics settings");
        Current() = s;
        return;
    }
    const ProjectSettings& project = ProjectSettings::Current();
    for (const auto& [key, v] : section.items()) {
        if (key == "gravity") {
            if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() ||
                !v[2].is_number()) {
                error("/gravity", "expected [x, y, z]");
            } else {
                s.gravity = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
            }
        } else if (key == "queriesHitTriggers") {
            if (!v.is_boolean()) {
                error("/queriesHitTriggers", "expected true or false");
            } else {
                s.queriesHitTriggers = v.get<bool>();
            }
        } else if (key == "friction" || key == "bounciness") {
            float f = 0;
            if (!ReadNumber(v, f) || f < 0) {
                error("/" + key, "expected a number of at least 0");
            } else {
                (key == "friction" ? s.friction : s.bounciness) = f;
            }
        } else if (key == "layerCollisions") {
            if (!v.is_object()) {
                error("/layerCollisions", "expected an object of layer names");
                continue;
            }
            for (const auto& [layerName, list] : v.items()) {
                const std::string at = "/layerCollisions/" + layerName;
                const int layer = project.NameToLayer(layerName);
                if (layer < 0) {
                    error(at, "unknown layer '" + layerName + "'");
                    continue;
                }
                if (!list.is_array()) {
                    error(at, "expected an array of the layer names it meets");
                    continue;
                }
                unsigned meets = 0;
                for (std::size_t i = 0; i < list.size(); ++i) {
                    const int other =
                        list[i].is_string() ? project.NameToLayer(list[i].get<std::string>()) : -1;
                    if (other < 0) {
                        error(at + "/" + std::to_string(i), "expected a layer name");
                        continue;
                    }
                    meets |= 1u << other;
                }
                for (int other = 0; other < 32; ++other) {
                    if (!((meets >> other) & 1u))
                        s.SetLayersMeet(layer, other, false);
                }
            }
        } else {
            error("/" + key, "unknown physics setting '" + key + "'");
        }
    }
    Current() = s;
}

}  // namespace Platform
