#pragma once
// RayExtentions: the pointer's and the camera's lines of sight, two ways: the
// projections (RayExtentions.cpp) find where the pointer's line of sight meets
// a plane fixed on one axis, the hit queries (RayHitQueries.cpp) ask physics
// what such a line hits. Each projection ignores the ray it is given (callers pass an empty
// one): it casts its own from the main camera through the pointer's current
// position and returns the world point where that line, extended both ways,
// meets the plane. A pointer looking away from the plane gives a point behind
// the camera; a line of sight parallel to the plane gives the camera ray's own
// origin. Without a main camera the scene is broken: that is reported once and
// every projection returns the world origin.
//
// The world projections use the planes x = const, y = const and z = const;
// the local ones the plane through the given transform's coordinate on that
// axis, perpendicular to the camera's own right, up or forward direction.
//
// The hit queries: physics queries along a ray from the camera, reporting
// what it hits, filtered by tag, by object and by layers. Like the
// projections they ignore the ray they are given and build their own:
//   pointer ray          from the camera through the pointer's position
//   camera-to-target     from the main camera's position towards `target`'s
//   camera-forward       from the camera's position along its view axis
// A query without `cam` uses the main camera.
//
// Reach: 1000 units for the single-hit queries, 100 for IsMouseOverObject
// and for the all-hits lists. Layers: the queries with a mask parameter
// default to DefaultQueryMask(); those without one use the physics default.
// Both leave out "Ignore Raycast". Triggers count as physics queries' setting
// says (PhysicsSettings::queriesHitTriggers).
//
// Tags: the hit point and record queries and IsMouseOverObject let an empty
// `_tag` match any object; GetRayHitPointToObject, GetRayHitPointOfMouse and
// the component queries need the tag to match (an empty one matches only
// objects tagged ""). `go`, when given, must be the object hit.
//
// Nothing is reported as an error: a miss or a filtered-out hit gives (0, 0,
// 0), false, a record with isHit false, null or an empty list. A scene without
// a main camera gives those results too and is told once that it lacks one
// (GetObjectWithMouseRay also writes "ITS NULL", every call).
// GetRayHitPointOfMouse writes to the log what it found, every call.

#include <string_view>
#include <vector>

#include "platform/data/ProjectSettings.h"
#include "platform/math/Ray.h"
#include "platform/math/Vector3.h"
#include "platform/physics/Collider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace Platform {
class Camera;
class Transform;
}  // namespace Platform

namespace Velmo::Extentions::Rays {

struct RayExtentions {
    using Ray = Platform::Ray;
    using Vector3 = Platform::Vector3;
    using Transform = Platform::Transform;
    using GameObject = Platform::GameObject;
    using Camera = Platform::Camera;
    using LayerMask = Platform::LayerMask;

    // Below this magnitude the line of sight counts as parallel to the plane:
    // eight times the smallest positive float, a far tighter test than
    // Mathf::Approximately, so a nearly grazing ray still finds its far point.
    static constexpr float ParallelEpsilon = 8.0f * 1.401298464e-45f;

    [[nodiscard]] static Vector3 GetWorldPositionOnPlaneX(Ray ray, float x);
    [[nodiscard]] static Vector3 GetWorldPositionOnPlaneX(Ray ray, const Transform& t);
    [[nodiscard]] static Vector3 GetWorldPositionOnPlaneY(Ray ray, float y);
    [[nodiscard]] static Vector3 GetWorldPositionOnPlaneY(Ray ray, const Transform& t);
    [[nodiscard]] static Vector3 GetWorldPositionOnPlaneZ(Ray ray, float z);
    [[nodiscard]] static Vector3 GetWorldPositionOnPlaneZ(Ray ray, const Transform& t);
    [[nodiscard]] static Vector3 GetWorlPositionOnXLocal(Ray ray, const Transform& t);
    [[nodiscard]] static Vector3 GetWorlPositionOnYLocal(Ray ray, const Transform& t);
    [[nodiscard]] static Vector3 GetWorlPositionOnZLocal(Ray ray, const Transform& t);

    // Where `sight` meets the plane through `point` with `normal` (any length but
    // zero): sight.origin + sight.direction × e, e = 0 when they are parallel.
    [[nodiscard]] static Vector3 IntersectPlane(const Ray& sight, Vector3 normal, Vector3 point);

    // ----- hit queries (RayHitQueries.cpp) -----

    // What a hit record query found; made anew by each query, owned by the caller.
    struct HitInfo {
        bool isHit = false;
        Vector3 hitPoint;              // (0, 0, 0) unless isHit
        Platform::Ref<GameObject> go;  // the object whose collider was hit, else null
    };

    static constexpr float SingleHitReach = 1000;
    static constexpr float PointerOverReach = 100;
    static constexpr float AllHitsReach = 100;

    // Every layer but "Ignore Raycast", worked out anew at each call from the
    // project's layers (every layer when the project has no "Ignore Raycast").
    [[nodiscard]] static LayerMask DefaultQueryMask();

    // --- hit points ---
    // Camera-to-target; the tag must match.
    [[nodiscard]] static Vector3 GetRayHitPointToObject(Ray ray, std::string_view _tag,
                                                        const Transform& target);
    // The main camera's pointer ray; the tag must match. Logs "No Hit Collision 2" on a
    // miss, "HIT FOUND :<name> ====> (x, y, z)" on a match, else "Tag Not Matched".
    [[nodiscard]] static Vector3 GetRayHitPointOfMouse(Ray ray, std::string_view _tag);
    // Along the camera's view axis: what is at the centre of the view, wherever the pointer is.
    [[nodiscard]] static Vector3 GetRayHitPoint(Ray ray, std::string_view _tag, GameObject* go,
                                                Camera& cam);
    [[nodiscard]] static Vector3 GetRayHitPoint(Ray ray, std::string_view _tag);
    [[nodiscard]] static Vector3 GetRayHitPoint(Ray ray, std::string_view _tag, GameObject* go);
    [[nodiscard]] static Vector3 GetRayHitPoint(Ray ray, std::string_view _tag, Camera& cam);
    [[nodiscard]] static Vector3 GetRayHitPoint(Ray ray, GameObject* go);
    [[nodiscard]] static Vector3 GetRayHitPoint(Ray ray, GameObject* go, Camera& cam);

    // --- pointer over an object (reach 100) ---
    [[nodiscard]] static bool IsMouseOverObject(Ray ray, std::string_view _tag, GameObject* go,
                                                Camera& cam);
    [[nodiscard]] static bool IsMouseOverObject(Ray ray, std::string_view _tag);
    [[nodiscard]] static bool IsMouseOverObject(Ray ray, std::string_view _tag, GameObject* go);
    [[nodiscard]] static bool IsMouseOverObject(Ray ray, std::string_view _tag, Camera& cam);
    [[nodiscard]] static bool IsMouseOverObject(Ray ray, GameObject* go);
    [[nodiscard]] static bool IsMouseOverObject(Ray ray, GameObject* go, Camera& cam);

    // --- hit records ---
    [[nodiscard]] static HitInfo GetRayInfoToObject(Ray ray, std::string_view _tag,
                                                    const Transform& target, LayerMask layer);
    [[nodiscard]] static HitInfo GetRayInfoToObject(Ray ray, std::string_view _tag,
                                                    const Transform& target);
    [[nodiscard]] static HitInfo GetRayInfoToObject(Ray ray, const Transform& target);
    [[nodiscard]] static HitInfo GetRayInfoToObject(Ray ray, const Transform& target,
                                                    LayerMask layer);
    [[nodiscard]] static HitInfo GetRayHitInfo(Ray ray);
    [[nodiscard]] static HitInfo GetRayHitInfo(Ray ray, std::string_view _tag);
    [[nodiscard]] static HitInfo GetRayHitInfo(Ray ray, std::string_view _tag, LayerMask mask);

    // --- components of what was hit; the tag must match ---
    // The T on the object the main camera's pointer ray hits first, else null.
    template <class T>
    [[nodiscard]] static T* GetObjectWithMouseRay(Ray ray, std::string_view _tag, LayerMask layer) {
        return ComponentOf<T>(FirstTaggedOfMouse(ray, _tag, layer));
    }
    template <class T>
    [[nodiscard]] static T* GetObjectWithMouseRay(Ray ray, std::string_view _tag) {
        return GetObjectWithMouseRay<T>(ray, _tag, DefaultQueryMask());
    }
    template <class T>
    [[nodiscard]] static T* GetObjectWithRayToObject(Ray ray, std::string_view _tag,
                                                     const Transform& target, LayerMask layer) {
        return ComponentOf<T>(FirstTaggedToObject(ray, _tag, target, layer));
    }
    template <class T>
    [[nodiscard]] static T* GetObjectWithRayToObject(Ray ray, std::string_view _tag,
                                                     const Transform& target) {
        return GetObjectWithRayToObject<T>(ray, _tag, target, DefaultQueryMask());
    }
    // The T of every hit within 100 units whose tag matches, nearest first; hits
    // without a T are left out.
    template <class T>
    [[nodiscard]] static std::vector<T*> GetObjectsWithMouseRay(Ray ray, std::string_view _tag,
                                                                LayerMask layer) {
        return ComponentsOf<T>(AllTaggedOfMouse(ray, _tag, layer));
    }
    template <class T>
    [[nodiscard]] static std::vector<T*> GetObjectsWithMouseRay(Ray ray, std::string_view _tag) {
        return GetObjectsWithMouseRay<T>(ray, _tag, DefaultQueryMask());
    }
    template <class T>
    [[nodiscard]] static std::vector<T*> GetObjectsWithRayToObject(Ray ray, std::string_view _tag,
                                                                   const Transform& target,
                                                                   LayerMask layer) {
        return ComponentsOf<T>(AllTaggedToObject(ray, _tag, target, layer));
    }
    template <class T>
    [[nodiscard]] static std::vector<T*> GetObjectsWithRayToObject(Ray ray, std::string_view _tag,
                                                                   const Transform& target) {
        return GetObjectsWithRayToObject<T>(ray, _tag, target, DefaultQueryMask());
    }

private:
    // The collider hit first when its tag is `_tag`, else null (pointers valid this frame).
    static Platform::Collider* FirstTaggedOfMouse(Ray ray, std::string_view _tag, LayerMask layer);
    static Platform::Collider* FirstTaggedToObject(Ray ray, std::string_view _tag,
                                                   const Transform& target, LayerMask layer);
    // Every collider within reach tagged `_tag`, nearest first.
    static std::vector<Platform::Collider*> AllTaggedOfMouse(Ray ray, std::string_view _tag,
                                                             LayerMask layer);
    static std::vector<Platform::Collider*> AllTaggedToObject(Ray ray, std::string_view _tag,
                                                              const Transform& target,
                                                              LayerMask layer);

    template <class T>
    static T* ComponentOf(const Platform::Collider* c) {
        return c ? c->GetComponent<T>() : nullptr;
    }
    template <class T>
    static std::vector<T*> ComponentsOf(const std::vector<Platform::Collider*>& colliders) {
        std::vector<T*> out;
        for (const Platform::Collider* c : colliders) {
            if (T* t = c->GetComponent<T>())
                out.push_back(t);
        }
        return out;
    }
};

}  // namespace Velmo::Extentions::Rays
