/*
 * Turns a joint's settings into two fixed frames, one in each body's space, and hands the joint to
 * the current physics world when it is enabled. Settings come through the reflected fields or
 * through Add, which fills a new component before attaching it. Enabling captures the frames first
 * and registers the joint only if that succeeds. The frames then stay as captured, and the anchor
 * getters combine them with the bodies' current poses.
 */
#include "platform/physics/Joint.h"

#include <array>
#include <memory>

#include "platform/data/NamedEnumCodec.h"
#include "platform/data/Reflect.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Transform.h"

namespace Platform {

namespace {

constexpr std::array<std::string_view, 3> kJointTypeNames{"Ball", "Hinge", "ConeTwist"};

}  // namespace

template <>
struct FieldCodec<JointType> {
    using Codec = detail::NamedEnumCodec<JointType, 3>;
    static void Read(JointType& out, const Json& v, ReadContext& ctx) {
        Codec::Read(out, v, ctx, kJointTypeNames);
    }
    static Json Write(JointType t) { return Codec::Write(t, kJointTypeNames); }
};

void Joint::Reflect(TypeBuilder<Joint>& t) {
    t.Field("kind", &Joint::kind)
        .Field("connectedBody", &Joint::connectedBody)
        .Field("anchor", &Joint::anchor)
        .Field("axis", &Joint::axis)
        .Field("lowerLimit", &Joint::lowerLimit, Between(-180, 180))
        .Field("upperLimit", &Joint::upperLimit, Between(-180, 180))
        .Field("swingLimit", &Joint::swingLimit, Between(0, 180))
        .Field("twistLimit", &Joint::twistLimit, Between(0, 180))
        .Field("enableCollision", &Joint::enableCollision);
}

Joint& Joint::Add(GameObject& object, const JointDesc& desc) {
    // The settings are copied before the object takes ownership, so anything AddComponent sets off
    // already sees them.
    auto joint = Component::Make<Joint>();
    joint->kind = desc.kind;
    joint->connectedBody = desc.connectedBody;
    joint->anchor = desc.anchor;
    joint->axis = desc.axis;
    joint->lowerLimit = desc.lowerLimit;
    joint->upperLimit = desc.upperLimit;
    joint->swingLimit = desc.swingLimit;
    joint->twistLimit = desc.twistLimit;
    joint->enableCollision = desc.enableCollision;
    return static_cast<Joint&>(object.AddComponent(std::move(joint)));
}

// Succeeds at once when frames exist, so switching the joint off and on keeps the first placement.
// A failed attempt stores no frames, and the next enable tries again.
bool Joint::CaptureFrames() {
    if (hasFrames_)
        return true;
    const Rigidbody* own = GetComponent<Rigidbody>();
    const Rigidbody* other = connectedBody.Get();
    // The first problem found wins: with both bodies missing, only the joint's own is named. The
    // squared length is tested because Normalized below needs an axis with a direction.
    const char* problem = !own                           ? "has no Rigidbody on its own object"
                          : !other                       ? "has no connected body"
                          : other == own                 ? "connects its body to itself"
                          : axis.SqrMagnitude() < 1e-12f ? "has no axis"
                                                         : nullptr;
    if (problem) {
        if (!reported_)
            Log::Error("{}: the joint {}; it holds nothing", GetTransform().GetPath(), problem);
        reported_ = true;
        return false;
    }
    // Both frames from the bodies' poses now: the placement the joint keeps.
    const Transform& self = GetTransform();
    const Transform& body = other->GetTransform();
    const Vector3 worldAnchor = self.TransformPoint(anchor);
    const Quaternion selfRotation = self.GetRotation();
    const Quaternion selfInverse = selfRotation.Inverse();
    const Vector3 principal = kind == JointType::Hinge ? Vector3::Forward() : Vector3::Right();
    // Only position and rotation are undone, so the scale stays in the pivot: an anchor of (1, 0,
    // 0) on an object scaled by 2 gives (2, 0, 0).
    frames_.ownPivot = selfInverse * (worldAnchor - self.GetPosition());
    frames_.ownBasis = Quaternion::FromToRotation(principal, axis.Normalized());
    const Quaternion bodyInverse = body.GetRotation().Inverse();
    frames_.otherPivot = bodyInverse * (worldAnchor - body.GetPosition());
    // The same world orientation seen from the other body, so both bases coincide at capture and
    // the joint's angles start from zero.
    frames_.otherBasis = bodyInverse * selfRotation * frames_.ownBasis;
    hasFrames_ = true;
    return true;
}

void Joint::OnEnable() {
    if (!CaptureFrames())
        return;
    if (PhysicsWorld* w = PhysicsWorld::Current())
        w->Add(*this);
}

void Joint::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Current())
        w->Remove(*this);
}

Vector3 Joint::GetWorldAnchor() const {
    const Rigidbody* own = GetComponent<Rigidbody>();
    if (!own || !hasFrames_)
        return GetTransform().TransformPoint(anchor);
    return own->GetPosition() + own->GetRotation() * frames_.ownPivot;
}

Vector3 Joint::GetConnectedWorldAnchor() const {
    const Rigidbody* other = connectedBody.Get();
    // Falling back on the own anchor makes the two points equal, so a joint without a hold shows
    // no gap.
    if (!other || !hasFrames_)
        return GetWorldAnchor();
    return other->GetPosition() + other->GetRotation() * frames_.otherPivot;
}

}  // namespace Platform
