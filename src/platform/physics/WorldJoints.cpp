// Joints in the Bullet world: a constraint made when both of a joint's bodies
// are in the world, and taken out before either of them leaves it.

#include <algorithm>

#include "platform/math/Mathf.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/scene/Runtime.h"

namespace Platform {

namespace {

btTransform Frame(Quaternion basis, Vector3 pivot) {
    return btTransform(ToBt(basis), ToBt(pivot));
}

std::unique_ptr<btTypedConstraint> MakeConstraint(const Joint& j, btRigidBody& a, btRigidBody& b) {
    const Joint::Frames& f = j.GetFrames();
    switch (j.kind) {
        case JointType::Ball:
            return std::make_unique<btPoint2PointConstraint>(a, b, ToBt(f.ownPivot),
                                                             ToBt(f.otherPivot));
        case JointType::Hinge: {
            auto hinge = std::make_unique<btHingeConstraint>(a, b, Frame(f.ownBasis, f.ownPivot),
                                                             Frame(f.otherBasis, f.otherPivot));
            // A range of a whole turn or more is no limit at all.
            if (j.upperLimit - j.lowerLimit < 360 && j.lowerLimit <= j.upperLimit) {
                hinge->setLimit(j.lowerLimit * Mathf::Deg2Rad, j.upperLimit * Mathf::Deg2Rad);
            }
            return hinge;
        }
        case JointType::ConeTwist: {
            auto cone = std::make_unique<btConeTwistConstraint>(a, b, Frame(f.ownBasis, f.ownPivot),
                                                                Frame(f.otherBasis, f.otherPivot));
            const float swing = std::clamp(j.swingLimit, 0.0f, 180.0f) * Mathf::Deg2Rad;
            const float twist = std::clamp(j.twistLimit, 0.0f, 180.0f) * Mathf::Deg2Rad;
            cone->setLimit(swing, swing, twist);
            return cone;
        }
    }
    return nullptr;
}

// A reference that named something once and reads as null now: its target was destroyed.
bool WasDestroyed(const Ref<Rigidbody>& r) {
    return r.GetId().generation != 0 && !r.Get();
}

}  // namespace

void WorldImpl::LinkJoints() {
    for (const auto& jp : joints) {
        JointState& j = *jp;
        if (j.constraint || j.dead)
            continue;
        Joint& joint = *j.component;
        Rigidbody* own = joint.GetComponent<Rigidbody>();
        Rigidbody* other = joint.connectedBody.Get();
        if (!own || WasDestroyed(joint.connectedBody)) {
            // It held a body that is gone: the joint goes with it.
            j.dead = true;
            Runtime::Current().Destroy(joint);
            continue;
        }
        if (!other)
            continue;
        BodyState* a = PhysicsAccess::State(*own);
        BodyState* b = PhysicsAccess::State(*other);
        if (!a || !b || !a->inWorld || !b->inWorld)
            continue;  // until both are back
        j.constraint = MakeConstraint(joint, *a->body, *b->body);
        if (!j.constraint)
            continue;
        j.a = a;
        j.b = b;
        ++a->joined;
        ++b->joined;
        world.addConstraint(j.constraint.get(), !joint.enableCollision);
        joint.SetLinked(true);
        // A joint taking hold changes both bodies: neither may sleep through it.
        Wake(*a);
        Wake(*b);
    }
}

void WorldImpl::Unlink(JointState& j) {
    if (!j.constraint)
        return;
    CopyPendingContacts();  // the pair's contacts may come back or go
    world.removeConstraint(j.constraint.get());
    j.constraint.reset();
    // What the joint held may now fall.
    for (BodyState* b : {j.a, j.b}) {
        --b->joined;
        if (!b->removing)
            Wake(*b);
    }
    j.a = j.b = nullptr;
    j.component->SetLinked(false);
}

void WorldImpl::UnlinkJointsOf(const BodyState& b) {
    for (const auto& j : joints) {
        if (j->a == &b || j->b == &b)
            Unlink(*j);
    }
}

void WorldImpl::WakeJointPartners(const BodyState& b) {
    for (const auto& j : joints) {
        if (j->a == &b) {
            Wake(*j->b);
        } else if (j->b == &b) {
            Wake(*j->a);
        }
    }
}

void PhysicsWorld::Add(Joint& joint) {
    WorldImpl& w = *impl_;
    for (const auto& j : w.joints) {
        if (j->component == &joint)
            return;
    }
    auto state = std::make_unique<JointState>();
    state->component = &joint;
    w.joints.push_back(std::move(state));
}

void PhysicsWorld::Remove(Joint& joint) {
    WorldImpl& w = *impl_;
    const auto it = std::find_if(w.joints.begin(), w.joints.end(),
                                 [&joint](const auto& j) { return j->component == &joint; });
    if (it == w.joints.end())
        return;
    w.Unlink(**it);
    w.joints.erase(it);
}

}  // namespace Platform
