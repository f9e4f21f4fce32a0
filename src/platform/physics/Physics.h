#pragma once
// Physics: queries against the current runtime's physics world, for game code.
// They see the world as of its last step, plus colliders added since. Without
// an installed world every query misses. Whether triggers are reported follows
// PhysicsSettings::queriesHitTriggers unless a query says otherwise. The functions
// live in Physics.cpp (layer settings) and PhysicsQueries.cpp (the queries).

#include <vector>

#include "platform/data/ProjectSettings.h"
#include "platform/math/Ray.h"
#include "platform/math/Vector3.h"

namespace Platform {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
    Vector3 point;   // world position of the hit
    Vector3 normal;  // surface normal there
    float distance = 0;
    Collider* collider = nullptr;  // valid until the end of the frame

    [[nodiscard]] GameObject* GetGameObject() const;
    [[nodiscard]] Transform* GetTransform() const;
    [[nodiscard]] Rigidbody* GetRigidbody() const;
};

class Physics {
public:
    // Every layer but "Ignore Raycast": the mask of queries that name none.
    [[nodiscard]] static LayerMask DefaultRaycastLayers();

    // The first hit within `maxDistance` on `mask`; false and `hit` untouched on a miss.
    static bool Raycast(const Ray& ray, float maxDistance, LayerMask mask, RaycastHit& hit,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) {
        return Raycast(ray, maxDistance, DefaultRaycastLayers(), hit);
    }
    // Every hit within `maxDistance` on `mask`, nearest first, one per collider.
    [[nodiscard]] static std::vector<RaycastHit> RaycastAll(
        const Ray& ray, float maxDistance, LayerMask mask,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    [[nodiscard]] static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance) {
        return RaycastAll(ray, maxDistance, DefaultRaycastLayers());
    }
    // The colliders on `mask` that overlap the sphere (pointers valid until the end of the frame).
    [[nodiscard]] static std::vector<Collider*> OverlapSphere(
        Vector3 center, float radius, LayerMask mask = LayerMask::Everything(),
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Whether any collider on `mask` overlaps the sphere; the ground check.
    [[nodiscard]] static bool CheckSphere(
        Vector3 center, float radius, LayerMask mask = LayerMask::Everything(),
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    [[nodiscard]] static Vector3 GetGravity();
    static void SetGravity(Vector3 gravity);
    // Switches a pair of layers off (or on again) in the running world's matrix.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    [[nodiscard]] static bool GetIgnoreLayerCollision(int layerA, int layerB);
};

}  // namespace Platform
