#pragma once
// Collision: what a contact hook receives (OnCollisionEnter, OnCollisionStay).
// It describes the other side of the contact as seen from the receiving
// object; its pointers and contact list are valid only during the hook.

#include <cstddef>
#include <span>

#include "platform/math/Vector3.h"

namespace Platform {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vector3 point;         // world position, midway between the two surfaces
    Vector3 normal;        // unit, from the other collider towards this one
    float separation = 0;  // negative while the shapes overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    Collider* collider = nullptr;      // the other collider, never null in a hook
    GameObject* gameObject = nullptr;  // the other collider's object (tag, layer)
    Rigidbody* rigidbody = nullptr;    // the other collider's body, or null for a static one
    Vector3 relativeVelocity;          // the other body's velocity minus this one's

    // The contact points, at most 4, deepest first. They are worked out when first asked
    // for: most hooks look only at what they touched, and a crowd makes thousands a step.
    [[nodiscard]] std::span<const ContactPoint> GetContacts() const {
        if (!contactsMade_) {
            contacts_ = source ? source->Contacts() : std::span<const ContactPoint>{};
            contactsMade_ = true;
        }
        return contacts_;
    }
    [[nodiscard]] std::size_t GetContactCount() const { return GetContacts().size(); }
    [[nodiscard]] const ContactPoint& GetContact(std::size_t i) const { return GetContacts()[i]; }
    [[nodiscard]] Transform& GetTransform() const;

    // Where the points come from (the physics world's, during the hook).
    class Source {
    public:
        virtual ~Source() = default;
        [[nodiscard]] virtual std::span<const ContactPoint> Contacts() const = 0;
    };
    const Source* source = nullptr;

private:
    mutable std::span<const ContactPoint> contacts_;
    mutable bool contactsMade_ = false;
};

}  // namespace Platform
