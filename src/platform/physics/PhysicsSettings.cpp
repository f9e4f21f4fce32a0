/*
 * Turns the project's physics section into the settings in force. Read fills a fresh object
 * through the fields Reflect registers, resolves layer names to indices, clears the excluded pairs
 * in the matrix and finally replaces Current().
 */
#include "platform/physics/PhysicsSettings.h"

#include "platform/data/ProjectSettings.h"
#include "platform/data/Reflect.h"

namespace Platform {

namespace {

// The layer a name in the matrix stands for, or -1 after reporting it.
int LayerNamed(const std::string& name, const ProjectSettings& project, ReadContext& ctx) {
    const int layer = project.NameToLayer(name);
    if (layer < 0)
        ctx.Error("unknown layer '" + name + "' (layers are listed in project.json)");
    return layer;
}

}  // namespace

void PhysicsSettings::Reflect(StructBuilder<PhysicsSettings>& s) {
    s.Name("PhysicsSettings");
    s.Field("gravity", &PhysicsSettings::gravity);
    s.Field("queriesHitTriggers", &PhysicsSettings::queriesHitTriggers);
    s.Field("friction", &PhysicsSettings::friction, AtLeast(0));
    s.Field("bounciness", &PhysicsSettings::bounciness, AtLeast(0));
    s.Field("sleepThreshold", &PhysicsSettings::sleepThreshold, AtLeast(0));
    s.Field("layerCollisions", &PhysicsSettings::layerCollisions, NotEmpty());
}

// Writes both rows so the matrix stays symmetric; an index outside 0 to 31 changes nothing.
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
    // Built with the defaults on first use, so calls made before Read still get usable values.
    static PhysicsSettings settings;
    return settings;
}

void PhysicsSettings::Read(const Json& section, const ProjectSettings& project, ReadContext& ctx) {
    PhysicsSettings s;
    if (!section.is_null())
        FieldCodec<PhysicsSettings>::Read(s, section, ctx);
    ReadContext::PathScope matrix(ctx, "layerCollisions");
    for (const auto& [name, meets] : s.layerCollisions) {
        ReadContext::PathScope entry(ctx, name);
        const int layer = LayerNamed(name, project, ctx);
        if (layer < 0)
            continue;
        unsigned mask = 0;
        for (std::size_t i = 0; i < meets.size(); ++i) {
            if (meets[i].empty())
                continue;  // reported as it was read
            ReadContext::PathScope item(ctx, i);
            if (const int other = LayerNamed(meets[i], project, ctx); other >= 0)
                mask |= 1u << other;
        }
        // Entries only clear bits, so their order does not matter and one layer's list cannot
        // restore a pair another excluded. If layer 3 lists only layer 0, mask is 1 and layer 3
        // loses 1 to 31, itself included; an empty list loses all 32.
        for (int other = 0; other < 32; ++other) {
            if (!((mask >> other) & 1u))
                s.SetLayersMeet(layer, other, false);
        }
    }
    Current() = s;
}

}  // namespace Platform
