#pragma once
// PhysicsSettings: the project-wide physics configuration, read from the
// "physics" section of project.json:
//
//     "physics": {
//       "gravity": [0, -9.81, 0],          // world units per second squared
//       "queriesHitTriggers": true,        // whether ray casts and overlaps report triggers
//       "friction": 0.6,                   // every collider's friction (pairs multiply)
//       "bounciness": 0,                   // every collider's restitution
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
#include <string>

#include "platform/data/Json.h"
#include "platform/data/LoadError.h"
#include "platform/math/Vector3.h"

namespace Platform {

struct PhysicsSettings {
    Vector3 gravity{0, -9.81f, 0};
    bool queriesHitTriggers = true;
    float friction = 0.6f;
    float bounciness = 0;
    // Bit b of layerMasks[a]: layers a and b meet. Kept symmetric.
    std::array<unsigned, 32> layerMasks = Everything();

    [[nodiscard]] bool LayersMeet(int a, int b) const { return (layerMasks[a] >> b) & 1u; }
    void SetLayersMeet(int a, int b, bool meet);

    // The settings in force; Read replaces them.
    [[nodiscard]] static PhysicsSettings& Current();
    // Reads the "physics" section (null: defaults) into Current(); problems go to `errors`
    // with the file and JSON path, and their entries keep the defaults.
    static void Read(const Json& section, const std::string& file, LoadErrors& errors);

private:
    static std::array<unsigned, 32> Everything() {
        std::array<unsigned, 32> all{};
        all.fill(~0u);
        return all;
    }
};

}  // namespace Platform
