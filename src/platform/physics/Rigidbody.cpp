/*
 * Keeps a body's settings in plain fields and passes changes on to Bullet while the body has a
 * state_. Nothing here assigns state_; it belongs to the physics world, and null means the body is
 * in none. A setting is stored either way and followed by Refresh when there is a state.
 * Velocities live in the Bullet body while there is one, in the fields otherwise. Forces go
 * straight to Bullet, while MovePosition and MoveRotation leave a target for the step.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "platform/data/Reflect.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace Platform {

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
    t.Property("mass", &Rigidbody::GetMass, &Rigidbody::SetMass, Above(0));
    t.Property("drag", &Rigidbody::GetDrag, &Rigidbody::SetDrag, AtLeast(0));
    t.Property("angularDrag", &Rigidbody::GetAngularDrag, &Rigidbody::SetAngularDrag, AtLeast(0));
    t.Property("useGravity", &Rigidbody::GetUseGravity, &Rigidbody::SetUseGravity);
    t.Property("isKinematic", &Rigidbody::GetIsKinematic, &Rigidbody::SetIsKinematic);
    // Shares its bits with freezeRotation below: writing either property changes what the other
    // reads.
    t.Property("constraints", &Rigidbody::GetConstraints, &Rigidbody::SetConstraints,
               Between(0, RigidbodyConstraints::FreezeAll));
    t.Property("freezeRotation", &Rigidbody::GetFreezeRotation, &Rigidbody::SetFreezeRotation);
    t.Property("velocity", &Rigidbody::GetVelocity, &Rigidbody::SetVelocity);
    t.Property("angularVelocity", &Rigidbody::GetAngularVelocity, &Rigidbody::SetAngularVelocity);
}

// Frees nothing: state_ is a raw pointer to an object the physics world owns, given up through
// OnDisable.
Rigidbody::~Rigidbody() = default;

void Rigidbody::OnEnable() {
    if (auto* w = PhysicsWorld::Current())
        w->Add(*this);
}

// Leaves through the world recorded in state_, not PhysicsWorld::Current(), so the body goes from
// the world it joined even if another is current by now.
void Rigidbody::OnDisable() {
    if (state_)
        state_->world->owner->Remove(*this);
}

void Rigidbody::SetMass(float mass) {
    // Bullet takes a mass of 0 for a static body; a Rigidbody always moves, so a mass
    // of 0 or less becomes a very light body.
    mass = std::max(mass, 1e-7f);
    // Compared after the clamp, so setting 0 twice stores 1e-7 once and the second call skips
    // Refresh.
    if (mass == mass_)
        return;
    mass_ = mass;
    if (state_)
        state_->world->owner->Refresh(*this);
}

void Rigidbody::SetDrag(float drag) {
    drag = std::max(drag, 0.0f);
    if (drag == drag_)
        return;
    drag_ = drag;
    if (state_)
        state_->world->owner->Refresh(*this);
}

void Rigidbody::SetAngularDrag(float drag) {
    drag = std::max(drag, 0.0f);
    if (drag == angularDrag_)
        return;
    angularDrag_ = drag;
    if (state_)
        state_->world->owner->Refresh(*this);
}

void Rigidbody::SetUseGravity(bool useGravity) {
    if (useGravity == useGravity_)
        return;
    useGravity_ = useGravity;
    if (state_)
        state_->world->owner->Refresh(*this);
}

void Rigidbody::SetIsKinematic(bool isKinematic) {
    if (isKinematic == isKinematic_)
        return;
    isKinematic_ = isKinematic;
    if (state_)
        state_->world->owner->Refresh(*this);
}

void Rigidbody::SetConstraints(int constraints) {
    // Drops bits that name no axis: 17 (16 + 1) becomes 16, as FreezeAll is 126 and has no bit 0.
    constraints &= RigidbodyConstraints::FreezeAll;
    if (constraints == constraints_)
        return;
    constraints_ = constraints;
    if (state_)
        state_->world->owner->Refresh(*this);
}

// Switches all three rotation bits together and leaves the position bits alone. From 18 (position
// X, rotation X), true gives 114 and false gives 2, so an axis frozen on its own is released too.
void Rigidbody::SetFreezeRotation(bool freeze) {
    SetConstraints(freeze ? constraints_ | RigidbodyConstraints::FreezeRotation
                          : constraints_ & ~RigidbodyConstraints::FreezeRotation);
}

Vector3 Rigidbody::GetVelocity() const {
    return state_ ? FromBt(state_->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(Vector3 velocity) {
    if (state_) {
        // Bullet's velocity setters do not wake a sleeping body, so it is woken first.
        state_->world->KeepAwake(*state_);
        // Frozen axes stay frozen whatever code asks.
        state_->body->setLinearVelocity(ToBt(velocity) * state_->body->getLinearFactor());
    } else {
        velocity_ = velocity;
    }
}

Vector3 Rigidbody::GetAngularVelocity() const {
    return state_ ? FromBt(state_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 velocity) {
    if (state_) {
        state_->world->KeepAwake(*state_);
        // Bullet stores the velocity as given; the factor is what cancels turning about an axis
        // whose factor is 0.
        state_->body->setAngularVelocity(ToBt(velocity) * state_->body->getAngularFactor());
    } else {
        angularVelocity_ = velocity;
    }
}

// Reads Bullet's pose rather than the Transform's. MovePosition only stores a target, so it does
// not change this result by itself.
Vector3 Rigidbody::GetPosition() const {
    return state_ ? FromBt(state_->body->getWorldTransform().getOrigin())
                  : GetTransform().GetPosition();
}

Quaternion Rigidbody::GetRotation() const {
    return state_ ? FromBt(state_->body->getWorldTransform().getRotation())
                  : GetTransform().GetRotation();
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    // Outside a world, or on a body that is not dynamic, the force is dropped, not kept for later.
    if (!state_ || !state_->dynamic)
        return;
    state_->world->KeepAwake(*state_);
    btRigidBody& b = *state_->body;
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            b.applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides by the mass, so multiplying first cancels it: an acceleration of 3 on
            // a mass of 2 is applied as a force of 6.
            b.applyCentralForce(f * mass_);
            break;
        case ForceMode::Impulse:
            b.applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // The same cancelling, but an impulse changes the velocity at once instead of adding
            // to the force for the next step.
            b.applyCentralImpulse(f * mass_);
            break;
    }
}

void Rigidbody::MovePosition(Vector3 position) {
    if (!state_) {
        GetTransform().SetPosition(position);
        return;
    }
    // Position and rotation have a flag each, so one step can take both targets, or one without
    // the other.
    state_->hasMovePosition = true;
    state_->movePosition = ToBt(position);
    state_->world->MarkDirty(*state_);
}

void Rigidbody::MoveRotation(Quaternion rotation) {
    if (!state_) {
        GetTransform().SetRotation(rotation);
        return;
    }
    state_->hasMoveRotation = true;
    // Only a target for the step is normalized here; without a state the Transform gets the
    // rotation as passed.
    state_->moveRotation = ToBt(rotation.Normalized());
    state_->world->MarkDirty(*state_);
}

bool Rigidbody::IsSleeping() const {
    // A state can exist while its body is not in Bullet's world, and such a body does not count as
    // asleep.
    return state_ && state_->inWorld && !state_->body->isActive();
}

void Rigidbody::WakeUp() {
    if (state_)
        state_->world->KeepAwake(*state_);
}

void Rigidbody::Sleep() {
    // With a sleep threshold of 0 or less this call does nothing.
    if (!state_ || state_->world->settings.sleepThreshold <= 0)
        return;
    btRigidBody& b = *state_->body;
    // Speed and gathered forces are cleared so that the body does not carry on with them when it
    // wakes.
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    b.clearForces();
    // The plain setActivationState is ignored by Bullet while deactivation is disabled on a body;
    // the forced one is not.
    b.forceActivationState(ISLAND_SLEEPING);
    state_->world->SetTriggersAwake(*state_, false);
}

}  // namespace Platform
