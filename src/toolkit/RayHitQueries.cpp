/*
 * Answers questions about what a ray hits, as a point, a yes or no, a hit record or a collider.
 * The public methods build their ray from a camera, aimed along its forward, through the mouse
 * pointer or at a target; the Ray argument is passed between overloads but never picks the
 * direction. The ray then goes through a cast helper and a tag or object test, and a missing ray
 * or hit travels on as an empty optional until the last step turns it into a zero vector, false,
 * null or an empty result. Shorter overloads fill in defaults and forward to the fullest one. No
 * state is kept between calls.
 */
#include "toolkit/RayExtentions.h"

#include <optional>
#include <string>

#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/math/VectorText.h"
#include "platform/physics/Physics.h"
#include "platform/scene/MissingReference.h"
#include "platform/scene/Transform.h"
#include "platform/visual/Camera.h"

namespace Velmo::Extentions::Rays {

namespace {

using Platform::Camera;
using Platform::Collider;
using Platform::LayerMask;
using Platform::Physics;
using Platform::Ray;
using Platform::RaycastHit;
using Platform::Transform;
using Platform::Vector3;

// May return null, so callers test the result before using it.
Camera* MainCamera() {
    return Platform::CheckPresent(Camera::Main(), "the main camera");
}

Ray PointerRay(const Camera& cam) {
    return cam.ScreenPointToRay(Platform::Input::MousePosition());
}

Ray ForwardRay(const Camera& cam) {
    const Transform& t = cam.GetTransform();
    return {t.GetPosition(), t.GetForward()};
}

// From the main camera towards the target; nothing when there is no main
// camera or the target sits where the camera is (no direction to cast in).
std::optional<Ray> RayToTarget(const Transform& target) {
    const Camera* cam = MainCamera();
    if (!cam)
        return std::nullopt;
    const Vector3 from = cam->GetTransform().GetPosition();
    // Normalising drops the length, so the target's distance does not bound the cast; the reach
    // given later does. From (0, 0, 0) to a target at (0, 0, 5) the direction is (0, 0, 1).
    const Vector3 direction = (target.GetPosition() - from).Normalized();
    if (direction == Vector3::Zero())
        return std::nullopt;
    return Ray(from, direction);
}

std::optional<Ray> MousePointerRay() {
    const Camera* cam = MainCamera();
    return cam ? std::optional<Ray>(PointerRay(*cam)) : std::nullopt;
}

// Folds "no ray" and "nothing hit" into one empty result, so callers need a single test for both.
std::optional<RaycastHit> CastFirst(const std::optional<Ray>& ray, float reach, LayerMask mask) {
    RaycastHit hit;
    // The ray is tested first because dereferencing an empty optional is undefined; hit is read
    // only after Raycast reports success.
    if (!ray || !Physics::Raycast(*ray, reach, mask, hit))
        return std::nullopt;
    return hit;
}

// The strict rule: an empty tag gets no special treatment and goes to CompareTag like any other.
// FirstTagged, AllTagged and the two hit-point queries that call this directly depend on it, so it
// is not interchangeable with TagMatchesOrEmpty.
bool TagMatches(const Collider& c, std::string_view tag) {
    return c.CompareTag(tag);
}

bool TagMatchesOrEmpty(const Collider& c, std::string_view tag) {
    return tag.empty() || c.CompareTag(tag);
}

// The empty-matches-any tag rule and the object rule on a first hit.
bool Passes(const std::optional<RaycastHit>& hit, std::string_view tag,
            const Platform::GameObject* go) {
    // The order matters: each test guards the dereference in the next. Objects are compared by
    // address, so another object with the same tag or name does not pass, and a null go accepts
    // whatever object was hit.
    return hit && hit->collider && TagMatchesOrEmpty(*hit->collider, tag) &&
           (!go || &hit->collider->GetGameObject() == go);
}

// Zero stands for "no accepted hit", so a real hit at the world origin reads the same. Record
// keeps the two apart through isHit.
Vector3 PointIfPasses(const std::optional<RaycastHit>& hit, std::string_view tag,
                      const Platform::GameObject* go) {
    return Passes(hit, tag, go) ? hit->point : Vector3::Zero();
}

// The fields are written only for an accepted hit; otherwise the record goes back as it was
// default-constructed.
RayExtentions::HitInfo Record(const std::optional<RaycastHit>& hit, std::string_view tag) {
    RayExtentions::HitInfo info;
    if (Passes(hit, tag, nullptr)) {
        info.isHit = true;
        info.hitPoint = hit->point;
        info.go = &hit->collider->GetGameObject();
    }
    return info;
}

// Only the first hit is judged. If an untagged wall stands before a tagged crate, the result is
// null, whereas AllTagged would still list the crate if the cast reports it.
Collider* FirstTagged(const std::optional<Ray>& ray, std::string_view tag, LayerMask mask) {
    const std::optional<RaycastHit> hit = CastFirst(ray, RayExtentions::SingleHitReach, mask);
    return hit && hit->collider && TagMatches(*hit->collider, tag) ? hit->collider : nullptr;
}

std::vector<Collider*> AllTagged(const std::optional<Ray>& ray, std::string_view tag,
                                 LayerMask mask) {
    std::vector<Collider*> out;
    if (!ray)
        return out;
    // Matches keep the order in which RaycastAll returns them; nothing is sorted here, so the
    // first entry must not be taken for the nearest.
    for (const RaycastHit& hit : Physics::RaycastAll(*ray, RayExtentions::AllHitsReach, mask)) {
        if (hit.collider && TagMatches(*hit.collider, tag))
            out.push_back(hit.collider);
    }
    return out;
}

}  // namespace

LayerMask RayExtentions::DefaultQueryMask() {
    // No layer is named "Everything": the lookup stands for all bits set.
    LayerMask mask = LayerMask::Everything();
    const int ignore = LayerMask::NameToLayer("Ignore Raycast");
    // A negative index means there is no such layer, and shifting by it would be undefined. For
    // index 2, 1u << 2 is 4, and the inverted mask clears just that bit.
    if (ignore >= 0)
        mask.value &= ~(1u << static_cast<unsigned>(ignore));
    return mask;
}

// ---- hit points ----

Vector3 RayExtentions::GetRayHitPointToObject(Ray /*ray*/, std::string_view _tag,
                                              const Transform& target) {
    // The target only aims the ray. Whatever is hit first supplies the point if its tag matches,
    // even when it is not the target.
    const std::optional<RaycastHit> hit =
        CastFirst(RayToTarget(target), SingleHitReach, Physics::DefaultRaycastLayers());
    return hit && hit->collider && TagMatches(*hit->collider, _tag) ? hit->point : Vector3::Zero();
}

Vector3 RayExtentions::GetRayHitPointOfMouse(Ray /*ray*/, std::string_view _tag) {
    const std::optional<Ray> sight = MousePointerRay();
    if (!sight)
        return Vector3::Zero();
    const std::optional<RaycastHit> hit =
        CastFirst(sight, SingleHitReach, Physics::DefaultRaycastLayers());
    // Each way to fail after the cast logs its own message, though the caller gets the same zero
    // vector for all of them.
    if (!hit) {
        Platform::Log::Info("No Hit Collision 2");
        return Vector3::Zero();
    }
    if (!hit->collider) {
        Platform::Log::Info("No Hit Collision");
        return Vector3::Zero();
    }
    if (TagMatches(*hit->collider, _tag)) {
        Platform::Log::Info("HIT FOUND :{} ====> {}", hit->collider->GetGameObject().GetName(),
                            Platform::ToString(hit->point));
        return hit->point;
    }
    Platform::Log::Info("Tag Not Matched");
    return Vector3::Zero();
}

Vector3 RayExtentions::GetRayHitPoint(Ray /*ray*/, std::string_view _tag, GameObject* go,
                                      Camera& cam) {
    // Casts along the camera's forward, not through the pointer; the other GetRayHitPoint
    // overloads all end here.
    return PointIfPasses(
        CastFirst(ForwardRay(cam), SingleHitReach, Physics::DefaultRaycastLayers()), _tag, go);
}

Vector3 RayExtentions::GetRayHitPoint(Ray ray, std::string_view _tag) {
    return GetRayHitPoint(ray, _tag, nullptr);
}

Vector3 RayExtentions::GetRayHitPoint(Ray ray, std::string_view _tag, GameObject* go) {
    Camera* cam = MainCamera();
    return cam ? GetRayHitPoint(ray, _tag, go, *cam) : Vector3::Zero();
}

Vector3 RayExtentions::GetRayHitPoint(Ray ray, std::string_view _tag, Camera& cam) {
    return GetRayHitPoint(ray, _tag, nullptr, cam);
}

Vector3 RayExtentions::GetRayHitPoint(Ray ray, GameObject* go) {
    return GetRayHitPoint(ray, "", go);
}

Vector3 RayExtentions::GetRayHitPoint(Ray ray, GameObject* go, Camera& cam) {
    return GetRayHitPoint(ray, "", go, cam);
}

// ---- pointer over an object ----

bool RayExtentions::IsMouseOverObject(Ray /*ray*/, std::string_view _tag, GameObject* go,
                                      Camera& cam) {
    // The object must be the first thing hit, so a collider in front of it on the default raycast
    // layers makes the answer false.
    return Passes(CastFirst(PointerRay(cam), PointerOverReach, Physics::DefaultRaycastLayers()),
                  _tag, go);
}

bool RayExtentions::IsMouseOverObject(Ray ray, std::string_view _tag) {
    return IsMouseOverObject(ray, _tag, nullptr);
}

bool RayExtentions::IsMouseOverObject(Ray ray, std::string_view _tag, GameObject* go) {
    Camera* cam = MainCamera();
    // Without a main camera the answer is false, and the short circuit keeps the null pointer from
    // being dereferenced.
    return cam && IsMouseOverObject(ray, _tag, go, *cam);
}

bool RayExtentions::IsMouseOverObject(Ray ray, std::string_view _tag, Camera& cam) {
    return IsMouseOverObject(ray, _tag, nullptr, cam);
}

bool RayExtentions::IsMouseOverObject(Ray ray, GameObject* go) {
    return IsMouseOverObject(ray, "", go);
}

bool RayExtentions::IsMouseOverObject(Ray ray, GameObject* go, Camera& cam) {
    return IsMouseOverObject(ray, "", go, cam);
}

// ---- hit records ----

RayExtentions::HitInfo RayExtentions::GetRayInfoToObject(Ray /*ray*/, std::string_view _tag,
                                                         const Transform& target, LayerMask layer) {
    // Passes the caller's mask on unchanged, so layers that DefaultQueryMask leaves out can be hit
    // if the mask includes them. The recorded object may be something in front of the target.
    return Record(CastFirst(RayToTarget(target), SingleHitReach, layer), _tag);
}

RayExtentions::HitInfo RayExtentions::GetRayInfoToObject(Ray ray, std::string_view _tag,
                                                         const Transform& target) {
    return GetRayInfoToObject(ray, _tag, target, DefaultQueryMask());
}

RayExtentions::HitInfo RayExtentions::GetRayInfoToObject(Ray ray, const Transform& target) {
    return GetRayInfoToObject(ray, "", target, DefaultQueryMask());
}

RayExtentions::HitInfo RayExtentions::GetRayInfoToObject(Ray ray, const Transform& target,
                                                         LayerMask layer) {
    return GetRayInfoToObject(ray, "", target, layer);
}

RayExtentions::HitInfo RayExtentions::GetRayHitInfo(Ray ray) {
    return GetRayHitInfo(ray, "", DefaultQueryMask());
}

RayExtentions::HitInfo RayExtentions::GetRayHitInfo(Ray ray, std::string_view _tag) {
    return GetRayHitInfo(ray, _tag, DefaultQueryMask());
}

RayExtentions::HitInfo RayExtentions::GetRayHitInfo(Ray /*ray*/, std::string_view _tag,
                                                    LayerMask mask) {
    // Uses the pointer ray, unlike GetRayHitPoint, which looks along the camera's forward; the two
    // can report different objects in the same frame.
    return Record(CastFirst(MousePointerRay(), SingleHitReach, mask), _tag);
}

// ---- components of what was hit ----

Collider* RayExtentions::FirstTaggedOfMouse(Ray /*ray*/, std::string_view _tag, LayerMask layer) {
    // Asks for the camera directly instead of through MainCamera, because this query logs its own
    // message when there is none.
    const Camera* cam = Camera::Main();
    if (!cam) {
        Platform::Log::Info("ITS NULL");
        return nullptr;
    }
    return FirstTagged(PointerRay(*cam), _tag, layer);
}

Collider* RayExtentions::FirstTaggedToObject(Ray /*ray*/, std::string_view _tag,
                                             const Transform& target, LayerMask layer) {
    return FirstTagged(RayToTarget(target), _tag, layer);
}

std::vector<Collider*> RayExtentions::AllTaggedOfMouse(Ray /*ray*/, std::string_view _tag,
                                                       LayerMask layer) {
    // With no main camera the ray is empty and AllTagged returns an empty list, so callers can
    // loop over the result without a check.
    return AllTagged(MousePointerRay(), _tag, layer);
}

std::vector<Collider*> RayExtentions::AllTaggedToObject(Ray /*ray*/, std::string_view _tag,
                                                        const Transform& target, LayerMask layer) {
    return AllTagged(RayToTarget(target), _tag, layer);
}

}  // namespace Velmo::Extentions::Rays
