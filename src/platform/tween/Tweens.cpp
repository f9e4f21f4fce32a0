/*
 * Builds tweens and hands them to the current engine. Each kind of tween is filled in the same
 * way: Begin sets the common fields, the function records the start value and the end value, and
 * Start passes the data to the engine for a handle. The start is read at the moment of the call,
 * not at the first step, so a change made in between is overwritten. Lists that a path or a shake
 * needs are worked out in full here, so that a step only has to interpolate.
 */
#include "platform/tween/Tweens.h"

#include <algorithm>
#include <cassert>

#include "platform/math/Quaternion.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Random.h"
#include "platform/tween/TweenEngine.h"

namespace Platform::Tweens {

namespace {

TweenData Begin(TweenKind kind, const Object& target, TweenTarget targetKind, float duration) {
    TweenData t;
    t.kind = kind;
    t.target = target.GetId();
    t.targetKind = targetKind;
    // A negative duration becomes 0, and such a tween finishes the first time it is advanced.
    t.duration = std::max(duration, 0.0f);
    // The default ease is fixed now; changing the engine's default later does not affect this
    // tween, but SetEase does.
    if (const TweenEngine* engine = TweenEngine::Current())
        t.ease = engine->GetDefaultEase();
    if (Runtime::HasCurrent())
        t.bornFrame = Runtime::Current().GetClock().frameCount;
    return t;
}

Tween Start(TweenData data) {
    TweenEngine* engine = TweenEngine::Current();
    assert(engine && "tweens need InstallTweens on the current runtime");
    // Where asserts are compiled out, a missing engine gives a null handle, on which chained calls
    // do nothing.
    return engine ? engine->Add(std::move(data)) : Tween{};
}

Tween MoveAxis(Transform& transform, int axis, float value, float duration) {
    TweenData t = Begin(TweenKind::PositionAxis, transform, TweenTarget::Component, duration);
    const Vector3 p = transform.GetPosition();
    t.axis = static_cast<std::uint8_t>(axis);
    // Whatever the axis, the values travel in the x fields; the engine uses `axis` only to choose
    // what to write.
    t.from.x = axis == 0 ? p.x : axis == 1 ? p.y : p.z;
    t.to.x = value;
    return Start(std::move(t));
}

Tween RotateTo(Transform& transform, Quaternion to, float duration) {
    TweenData t = Begin(TweenKind::Rotation, transform, TweenTarget::Component, duration);
    t.qFrom = transform.GetRotation();
    t.qTo = to;
    return Start(std::move(t));
}

// The engine casts the target by this answer without checking again, so it has to come from the
// real type.
TweenTarget KindOf(const Object& o) {
    return dynamic_cast<const GameObject*>(&o) ? TweenTarget::GameObject : TweenTarget::Component;
}

// A unit vector at most `degrees` away from `v`, turned about a random axis across it.
Vector3 Deviate(Vector3 v, float degrees) {
    // The cross product is perpendicular to v, whatever the random vector is. It shrinks to
    // nothing when that vector is tiny or lies along v, hence the fallbacks: for v = up the second
    // cross product is zero too, and Right is used. Without them Normalized would have no
    // direction to work with.
    Vector3 across = Vector3::Cross(
        v, {Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)});
    if (across.SqrMagnitude() < 1e-8f)
        across = Vector3::Cross(v, Vector3::Up());
    if (across.SqrMagnitude() < 1e-8f)
        across = Vector3::Right();
    return (Quaternion::AngleAxis(Random::Range(-degrees, degrees), across.Normalized()) * v)
        .Normalized();
}

}  // namespace

Tween Move(Transform& transform, Vector3 to, float duration) {
    TweenData t = Begin(TweenKind::Position, transform, TweenTarget::Component, duration);
    t.from = transform.GetPosition();
    t.to = to;
    return Start(std::move(t));
}

Tween MoveX(Transform& transform, float x, float duration) {
    return MoveAxis(transform, 0, x, duration);
}
Tween MoveY(Transform& transform, float y, float duration) {
    return MoveAxis(transform, 1, y, duration);
}
Tween MoveZ(Transform& transform, float z, float duration) {
    return MoveAxis(transform, 2, z, duration);
}

Tween MoveBody(Rigidbody& body, Vector3 to, float duration) {
    TweenData t = Begin(TweenKind::BodyPosition, body, TweenTarget::Component, duration);
    t.from = body.GetPosition();
    t.to = to;
    return Start(std::move(t));
}

Tween Rotate(Transform& transform, Vector3 eulerAngles, float duration) {
    // The angles collapse into one orientation, so whole turns are lost: 360 degrees about an axis
    // ends facing the same way as 0.
    return RotateTo(transform, Quaternion::Euler(eulerAngles), duration);
}

Tween LookAt(Transform& transform, Vector3 worldPoint, float duration, Vector3 up) {
    // The direction is taken once, so the turn does not follow a point or a transform that moves
    // afterwards.
    const Vector3 d = worldPoint - transform.GetPosition();
    // Facing a point where it already stands leaves the rotation as it is.
    const Quaternion to =
        d.SqrMagnitude() > 0 ? Quaternion::LookRotation(d, up) : transform.GetRotation();
    return RotateTo(transform, to, duration);
}

Tween Scale(Transform& transform, Vector3 to, float duration) {
    TweenData t = Begin(TweenKind::LocalScale, transform, TweenTarget::Component, duration);
    t.from = transform.GetLocalScale();
    t.to = to;
    return Start(std::move(t));
}

Tween Scale(Transform& transform, float to, float duration) {
    return Scale(transform, Vector3{to, to, to}, duration);
}

Tween Fade(const Object& group, const std::function<float()>& getAlpha,
           std::function<void(float)> setAlpha, float to, float duration) {
    return To(group, getAlpha, std::move(setAlpha), to, duration);
}

// The getter is called once, for the start value, and not kept; the setter is stored and called at
// each step. The owner is not written to: it only ends the tween when it is destroyed.
Tween To(const Object& owner, const std::function<float()>& getter,
         std::function<void(float)> setter, float to, float duration) {
    assert(getter && setter && "a float tween needs a getter and a setter");
    if (!getter || !setter)
        return {};
    TweenData t = Begin(TweenKind::Float, owner, KindOf(owner), duration);
    t.from.x = getter();
    t.to.x = to;
    t.extra = std::make_unique<TweenExtra>();
    t.extra->setter = std::move(setter);
    return Start(std::move(t));
}

Tween Path(Transform& transform, std::vector<Vector3> waypoints, float duration) {
    TweenData t = Begin(TweenKind::Path, transform, TweenTarget::Component, duration);
    t.extra = std::make_unique<TweenExtra>();
    auto& points = t.extra->points;
    points.reserve(waypoints.size() + 1);
    points.push_back(transform.GetPosition());
    points.insert(points.end(), waypoints.begin(), waypoints.end());
    // The engine interpolates between pairs of points, so there must be at least two.
    if (points.size() == 1)
        points.push_back(points.front());  // no waypoints: stay put
    auto& lengths = t.extra->lengths;
    lengths.resize(points.size());
    lengths[0] = 0;
    // Running totals: from x = 0 through x = 2 and x = 5 they are {0, 2, 5}. Progress is measured
    // against them, so speed does not depend on how the waypoints are spaced.
    for (std::size_t i = 1; i < points.size(); ++i) {
        lengths[i] = lengths[i - 1] + Vector3::Distance(points[i - 1], points[i]);
    }
    return Start(std::move(t));
}

Tween ShakeRotation(Transform& transform, const ShakeDesc& desc) {
    TweenData t = Begin(TweenKind::ShakeRotation, transform, TweenTarget::Component, desc.duration);
    t.qFrom = transform.GetLocalRotation();
    t.extra = std::make_unique<TweenExtra>();
    auto& offsets = t.extra->points;
    // A vibrato of 10 over 0.5 seconds gives 5 offsets. The minimum of 2 leaves one swing and the
    // return to rest.
    const int shakes =
        std::max(2, static_cast<int>(static_cast<float>(desc.vibrato) * desc.duration));
    const float randomness = std::clamp(desc.randomness, 0.0f, 180.0f);
    offsets.reserve(static_cast<std::size_t>(shakes));
    Vector3 direction = Deviate(Vector3::Up(), 180.0f);
    for (int i = 0; i < shakes - 1; ++i) {
        // With 5 shakes the weights are 1, 0.8, 0.6 and 0.4, and the closing zero offset completes
        // the fade.
        const float weight =
            desc.fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(shakes) : 1.0f;
        // Strength and weight go into the stored offset only; `direction` stays a unit vector, so
        // the fade does not compound from shake to shake.
        offsets.push_back(Vector3::Scale(direction, desc.strength) * weight);
        // Each shake swings back across the rest pose, give or take the randomness.
        direction = Deviate(-direction, randomness);
    }
    offsets.push_back(Vector3::Zero());  // and home again
    return Start(std::move(t));
}

}  // namespace Platform::Tweens
