#pragma once
// Joint: holds the Rigidbody on its own object to another body, so that the
// two hang together (a ragdoll's limbs on its body) instead of moving apart.
// The joint's point, `anchor`, is in its own object's local space (its scale
// applies); on the connected body the same point is found from where the two
// bodies stood when the joint was first switched on, so a joint keeps the
// placement it was made in (a ragdoll's rest pose) and its limits are measured
// from there. Angles are degrees.
//
//   Ball       the two bodies share the anchor point and turn freely about it
//   Hinge      they share the point and turn only about `axis`, between
//              `lowerLimit` and `upperLimit` (a knee, an elbow, a door)
//   ConeTwist  they share the point; `axis` (the limb's length) may lean up to
//              `swingLimit` from where it rested and twist about itself up to
//              ±`twistLimit` (a shoulder, a hip, a neck)
//
// The joint works while it is enabled and both bodies are in the physics
// world; a body that leaves the world (disabled, deactivated) lets go until it
// comes back. When either body is destroyed the joint is destroyed with it.
// The two bodies do not collide with each other unless `enableCollision`.
// Settings are read when the joint takes hold; change them by making a new one.

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Platform {

class Rigidbody;
struct JointState;
template <class T>
class TypeBuilder;

enum class JointType { Ball = 0, Hinge = 1, ConeTwist = 2 };

// What a joint made in code is made of (Joint::Add); the data fields have the same names.
struct JointDesc {
    JointType kind = JointType::Ball;
    Rigidbody* connectedBody = nullptr;
    Vector3 anchor{};         // in the joint's object's local space
    Vector3 axis{1, 0, 0};    // in the same space: the hinge's axis, the cone's twist axis
    float lowerLimit = -180;  // Hinge: degrees about the axis from the rest pose
    float upperLimit = 180;
    float swingLimit = 45;  // ConeTwist: the cone's half-angle, degrees
    float twistLimit = 20;  // ConeTwist: twist either way, degrees
    bool enableCollision = false;
};

class Joint final : public Component {
public:
    static void Reflect(TypeBuilder<Joint>& t);

    // Adds a joint to `object`, which must carry the joint's own Rigidbody.
    static Joint& Add(GameObject& object, const JointDesc& desc);

    // Whether it holds its two bodies in the physics world now.
    [[nodiscard]] bool IsLinked() const { return linked_; }
    // The anchor in world space as its own body places it, and as the connected body
    // places it: apart only while the joint is being pulled open.
    [[nodiscard]] Vector3 GetWorldAnchor() const;
    [[nodiscard]] Vector3 GetConnectedWorldAnchor() const;

    void OnEnable() override;
    void OnDisable() override;

    JointType kind = JointType::Ball;
    Ref<Rigidbody> connectedBody;
    Vector3 anchor;
    Vector3 axis{1, 0, 0};
    float lowerLimit = -180;
    float upperLimit = 180;
    float swingLimit = 45;
    float twistLimit = 20;
    bool enableCollision = false;

    // --- internal: for the physics world ---
    // The joint's frame in each body's space (units, unscaled; the frame's first axis for a
    // cone twist and third for a hinge runs along `axis`), fixed when it first took hold.
    struct Frames {
        Vector3 ownPivot;
        Quaternion ownBasis;
        Vector3 otherPivot;
        Quaternion otherBasis;
    };
    [[nodiscard]] const Frames& GetFrames() const { return frames_; }
    [[nodiscard]] bool HasFrames() const { return hasFrames_; }
    void SetLinked(bool linked) { linked_ = linked; }

private:
    bool CaptureFrames();

    Frames frames_;
    bool hasFrames_ = false;
    bool linked_ = false;
    bool reported_ = false;  // a set-up problem is logged once
};

}  // namespace Platform
