#pragma once
// Rigidbody: puts its object under the physics world's control. A dynamic
// body is moved by the simulation, which writes its pose back to the
// Transform after every step (the visual pose follows physics); a kinematic
// body is moved only by code, tweens or MovePosition, and pushes dynamic bodies
// without being pushed. Units: kilograms, seconds, world units; forces in
// newtons.
//
// A body that stays slower than the physics settings' sleep threshold for two
// seconds falls asleep: it stops moving and costs nothing in a step, and pairs
// of sleeping bodies report no stays. It wakes when code writes its velocity,
// a force, its Transform (a teleport, a tween, a parent's move), its layer or
// any of its settings, when MovePosition or MoveRotation moves it, when an
// awake body touches it, when a pair with it begins (a trigger's volume
// included) and when a collider it rests on moves or leaves.
//
// Setting the Transform of a body moves it (a teleport) from the next step;
// MovePosition moves it during the next step, so triggers on the way fire.
// Values can be set before the body is in a world (while data is loaded) and
// apply when it enters one.

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

namespace Platform {

struct BodyState;
template <class T>
class TypeBuilder;

// Flags that stop motion along or about world axes; combine them with |.
struct RigidbodyConstraints {
    enum : int {
        None = 0,
        FreezePositionX = 2,
        FreezePositionY = 4,
        FreezePositionZ = 8,
        FreezeRotationX = 16,
        FreezeRotationY = 32,
        FreezeRotationZ = 64,
        FreezePosition = 14,
        FreezeRotation = 112,
        FreezeAll = 126,
    };
};

enum class ForceMode {
    Force = 0,           // newtons, acts during the next step, scaled by the step and the mass
    Impulse = 1,         // newton-seconds, changes the velocity at once, scaled by the mass
    VelocityChange = 2,  // added to the velocity at once
    Acceleration = 5,    // acts during the next step, whatever the mass
};

class Rigidbody final : public Component {
public:
    ~Rigidbody() override;
    static void Reflect(TypeBuilder<Rigidbody>& t);

    [[nodiscard]] float GetMass() const { return mass_; }
    void SetMass(float mass);
    // Linear drag: velocity shrinks by a factor 1 / (1 + drag × dt) each step.
    [[nodiscard]] float GetDrag() const { return drag_; }
    void SetDrag(float drag);
    [[nodiscard]] float GetAngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    [[nodiscard]] bool GetUseGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity);
    [[nodiscard]] bool GetIsKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool isKinematic);
    [[nodiscard]] int GetConstraints() const { return constraints_; }
    void SetConstraints(int constraints);
    [[nodiscard]] bool GetFreezeRotation() const {
        return (constraints_ & RigidbodyConstraints::FreezeRotation) ==
               RigidbodyConstraints::FreezeRotation;
    }
    void SetFreezeRotation(bool freeze);

    // World velocity; a write replaces the whole velocity.
    [[nodiscard]] Vector3 GetVelocity() const;
    void SetVelocity(Vector3 velocity);
    // World angular velocity, radians per second.
    [[nodiscard]] Vector3 GetAngularVelocity() const;
    void SetAngularVelocity(Vector3 velocity);

    // The body's pose in the world (its Transform's pose when it is not in a world).
    [[nodiscard]] Vector3 GetPosition() const;
    [[nodiscard]] Quaternion GetRotation() const;

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    // Moves the body to a world point during the next physics step; the last call
    // before the step wins. The Transform follows after the step.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    // Whether the body is asleep in its world (false when it is in none).
    [[nodiscard]] bool IsSleeping() const;
    void WakeUp();
    // Puts the body to sleep at once, still; any of the wake rules wakes it again.
    void Sleep();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct PhysicsAccess;

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    int constraints_ = RigidbodyConstraints::None;
    // Kept while the body is outside a world.
    Vector3 velocity_;
    Vector3 angularVelocity_;
    BodyState* state_ = nullptr;  // owned by the physics world while in it
};

}  // namespace Platform
