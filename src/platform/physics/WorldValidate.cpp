// The world's invariants: what each of its caches must agree with, checked part by part
// and then across them (the colliders and bodies against the pairs, the static index,
// the moved set and the layer counts). The physics tests check after every step; a
// debug build of the game does when ROADGUARD_VALIDATE_PHYSICS=1 (PhysicsWorld.h).

#include <array>
#include <string>

#include "platform/physics/PhysicsWorldImpl.h"

namespace Platform {

namespace {

// What a listener cache may claim: every hook the object's components have now.
std::string ValidateListeners(const ColliderState& s) {
    for (int t = 0; t < 2; ++t) {
        const ListenerCache& cache = s.listeners[t];
        const GameObject* o = s.objects[t];
        if (!o || cache.object != o || cache.added != GameObject::GetComponentsAdded())
            continue;  // looked at again before its next use
        const auto& components = o->GetComponents();
        if (cache.count != components.size() || !(cache.last == components.back()->GetId()))
            continue;
        std::uint64_t who = 0;
        const std::uint8_t mask = ScanListeners(*o, who);
        if ((mask & ~cache.mask) != 0 || (who & ~cache.who) != 0)
            return "collider " + std::to_string(s.index) +
                   "'s listener cache misses a hook its object has";
    }
    return "";
}

}  // namespace

std::string WorldImpl::Validate() const {
    for (std::string problem :
         {pairs.Validate(), statics.Validate(), awake.Validate(steps), dirty.Validate(),
          bodyLayers.Validate(), dispatcher.Validate(), triggerQuery.Validate()}) {
        if (!problem.empty())
            return problem;
    }
    std::array<std::array<std::uint32_t, 32>, 2> counted{};  // solid, trigger
    std::size_t standalone = 0;
    for (const auto& c : colliders) {
        const ColliderState& s = *c;
        if (!s.component) {
            if (!s.pairs.empty())
                return "free collider slot " + std::to_string(s.index) + " still has pairs";
            continue;
        }
        if (std::string problem = pairs.ValidateLinks(s); !problem.empty())
            return problem;
        if (s.countedLayer >= 0) {
            if (!s.body)
                return "collider " + std::to_string(s.index) + " is counted on a body it lacks";
            ++counted[s.countedTrigger ? 1 : 0][static_cast<std::size_t>(s.countedLayer)];
        }
        if (s.dirty && !dirty.Lists(s))
            return "collider " + std::to_string(s.index) + " is marked moved but not listed";
        if (!s.body)
            ++standalone;
        if (std::string problem = ValidateListeners(s); !problem.empty())
            return problem;
    }
    for (int layer = 0; layer < 32; ++layer) {
        for (int trigger = 0; trigger < 2; ++trigger) {
            if (bodyLayers.GetCount(layer, trigger != 0) !=
                counted[static_cast<std::size_t>(trigger)][static_cast<std::size_t>(layer)])
                return "layer " + std::to_string(layer) +
                       "'s count of colliders on bodies is not what the colliders say";
        }
    }
    if (standalone != statics.GetColliders().size())
        return "the static index lists " + std::to_string(statics.GetColliders().size()) +
               " colliders for " + std::to_string(standalone) + " standalone ones";
    return "";
}

}  // namespace Platform
