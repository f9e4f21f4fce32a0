#pragma once
// PhysicsSettings: the project-wide physics configuration, read from the
// "physics" section of project.json:
//
//     "physics": {
//       "gravity": [0, -9.81, 0],          // world units per second squared
//       "queriesHitTriggers": true,        // whether ray casts and overlaps report triggers
//       "friction": 0.6,                   // every collider's friction (pairs multiply)
//       "bounciness": 0,                   // every collider's restitution
//       "sleepThreshold": 0.1,             // bodies slower than this (units/s, radians/s)
//                                          // for 2 s fall asleep; 0: they never sleep
//       "layerCollisions": {               // layers named here meet only the layers listed;
//         "NotGroundedEnemy": [],          // layers not named meet every layer
//         "IgnorePlayer": ["Default", "Ground"]
//       }
//     }
//
// Two layers meet when neither side's list excludes the other. Layers that do
// not meet neither collide nor report triggers. The world reads these values
// when it is installed; a layer change of an object applies from the next step.

#include <array>
#include <map>
#include <string>
#include <vector>

#include "platform/data/Json.h"
#include "platform/math/Vector3.h"

namespace Platform {

class ProjectSettings;
class ReadContext;
template <class S>
class StructBuilder;

struct PhysicsSettings {
    Vector3 gravity{0, -9.81f, 0};
    bool queriesHitTriggers = true;
    float friction = 0.6f;        // at least 0
    float bounciness = 0;         // at least 0
    float sleepThreshold = 0.1f;  // at least 0
    // As written: a layer's name and the names of the layers it meets.
    std::map<std::string, std::vector<std::string>> layerCollisions;
    // Bit b of layerMasks[a]: layers a and b meet. Kept symmetric; built from layerCollisions.
    std::array<unsigned, 32> layerMasks = Everything();

    [[nodiscard]] bool LayersMeet(int a, int b) const { return (layerMasks[a] >> b) & 1u; }
    void SetLayersMeet(int a, int b, bool meet);

    static void Reflect(StructBuilder<PhysicsSettings>& s);

    // The settings in force; Read replaces them.
    [[nodiscard]] static PhysicsSettings& Current();
    // Reads the "physics" section (null: defaults) into Current(), naming layers by
    // `project`'s list; problems go to `ctx`, and their entries keep the defaults.
    static void Read(const Json& section, const ProjectSettings& project, ReadContext& ctx);

private:
    static std::array<unsigned, 32> Everything() {
        std::array<unsigned, 32> all{};
        all.fill(~0u);
        return all;
    }
};

}  // namespace Platform
