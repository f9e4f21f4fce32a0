#pragma once
// Private to the physics library: the Bullet side of the world. Only the
// physics .cpp files include this header; nothing outside sees Bullet.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Transform.h"

namespace Platform {

struct BodyState;
struct ColliderState;

// Reaches the world's slots in the components.
struct PhysicsAccess {
    static ColliderState*& State(Collider& c) { return c.state_; }
    static BodyState*& State(Rigidbody& b) { return b.state_; }
    static Vector3& StoredVelocity(Rigidbody& b) { return b.velocity_; }
    static Vector3& StoredAngularVelocity(Rigidbody& b) { return b.angularVelocity_; }
    // False once the component's default (empty) hook has run: nothing to call.
    static bool ListensToTriggerEnter(const Component& c) { return c.hooks_.triggerEnter; }
    static bool ListensToTriggerExit(const Component& c) { return c.hooks_.triggerExit; }
    static bool ListensToCollisionEnter(const Component& c) { return c.hooks_.collisionEnter; }
    static bool ListensToCollisionStay(const Component& c) { return c.hooks_.collisionStay; }
    // Live and waiting for its Start: made during this step's events.
    static bool AwaitsStart(const Component& c) { return c.startQueued_ && !c.started_; }
};

inline btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

// What a Bullet collision object stands for (its user pointer).
struct ObjectRecord {
    enum class Kind { Body, Static, Trigger };
    Kind kind = Kind::Static;
    BodyState* body = nullptr;          // Body: itself; Trigger: the body it follows, or null
    ColliderState* collider = nullptr;  // Static and Trigger: their one collider
    int layer = 0;                      // the layer the broadphase filtered it by
};

// Another collider touching this one in a step. Each touching pair is kept by one
// of its colliders (see CollectEvents), so lookups stay in memory already at hand.
struct Partner {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    bool trigger = false;
};

// The partners of one step; a few fit inline, more spill to the heap.
class PartnerList {
public:
    long step = -1;

    void Reset(long s) {
        step = s;
        count_ = 0;
        more_.clear();
    }
    [[nodiscard]] std::size_t Size() const { return count_; }
    [[nodiscard]] const Partner& operator[](std::size_t i) const {
        return i < kInline ? inline_[i] : more_[i - kInline];
    }
    [[nodiscard]] const Partner* Find(std::uint32_t slot) const {
        for (std::size_t i = 0; i < count_; ++i) {
            if ((*this)[i].slot == slot)
                return &(*this)[i];
        }
        return nullptr;
    }
    void Add(const Partner& p) {
        if (count_ < kInline) {
            inline_[count_] = p;
        } else {
            more_.push_back(p);
        }
        ++count_;
    }

private:
    static constexpr std::size_t kInline = 6;
    std::size_t count_ = 0;
    Partner inline_[kInline];
    std::vector<Partner> more_;
};

// Which event hooks the components of one object may override, as last seen;
// valid while the object's component list keeps its length and last member.
struct ListenerCache {
    const GameObject* object = nullptr;
    std::size_t count = 0;
    ObjectId last;
    std::uint8_t mask = 0;  // bit per EventType
};

struct ColliderState {
    Collider* component = nullptr;  // null while the slot is free
    WorldImpl* world = nullptr;
    std::uint32_t index = 0;       // slot, stable while in the world
    std::uint32_t generation = 0;  // bumped when the slot is freed
    bool trigger = false;
    BodyState* body = nullptr;  // the body it moves with, or null when static
    int childIndex = -1;  // child of the body's compound, -1 when the body uses the shape alone
    bool onBodyObject = false;  // on the body's own object: its pose relative to the body is fixed
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // static and trigger colliders have their own
    ObjectRecord record;
    btTransform local;  // attached: relative to the body; standalone: the shape's offset
    PartnerList partners[2];
    // Who hears its events: its own object, then its body's object when another.
    GameObject* objects[2] = {nullptr, nullptr};
    ListenerCache listeners[2];  // by step parity: this step's and the last step's
    std::uint64_t stamp = 0;     // ChainStamp of what `local` or the static pose was built from
    Vector3 scale{1, 1, 1};      // lossy scale the shape was built for
};

struct BodyState {
    Rigidbody* component = nullptr;
    WorldImpl* world = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;  // used when there is not exactly one plain shape
    std::vector<ColliderState*> solids;         // in child order
    std::vector<ColliderState*> triggers;
    std::vector<ColliderState*> offObject;  // attached colliders on other objects
    ObjectRecord record;
    std::size_t slot = 0;  // in WorldImpl::bodies
    int id = 0;            // unique in the world, for the broadphase filter
    std::uint64_t stamp = 0;
    btTransform synced;  // the pose the Transform shows, as last pushed or written
    bool inWorld = false;
    bool removing = false;
    bool dynamic = true;
    bool turns = true;   // rotation not fully frozen
    bool wrote = false;  // wrote its pose to its Transform after the last step
    bool hasMovePosition = false;
    bool hasMoveRotation = false;
    btVector3 movePosition;
    btQuaternion moveRotation;
};

// A joint in the world; its Bullet constraint exists while both bodies are in.
struct JointState {
    Joint* component = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    BodyState* a = nullptr;  // the joint's own body, while linked
    BodyState* b = nullptr;  // the connected body, while linked
    bool dead = false;       // a body it joined is gone: destroyed at the end of the frame
};

// Identifies a Transform's world pose (or its pose relative to `stop`): it changes
// whenever a transform on the way up changes or the chain itself changes.
inline std::uint64_t ChainStamp(const Transform* t, const Transform* stop = nullptr) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    for (; t && t != stop; t = t->GetParent()) {
        h ^= (static_cast<std::uint64_t>(t->GetChangeCount()) << 32) ^
             static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(t));
        h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
        h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
        h ^= h >> 31;
    }
    return h;
}

// The filter word of a collision object (its user index): layer and kind bits, so
// that the broadphase filter reads nothing else; the user index 2 holds its body's id.
inline constexpr int kFilterLayer = 0xff;
inline constexpr int kFilterTrigger = 1 << 8;
inline constexpr int kFilterHasBody = 1 << 9;
inline constexpr int kFilterDynamic = 1 << 10;
void SetFilterWord(btCollisionObject& o, const ObjectRecord& r);

// Pairs meet when their layers do, they belong to different bodies and something
// on either side can react: a dynamic body for contacts, any body for triggers.
class LayerFilter final : public btOverlapFilterCallback {
public:
    explicit LayerFilter(const PhysicsSettings& settings) : settings_(settings) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

private:
    const PhysicsSettings& settings_;
};

inline constexpr std::uint32_t kContactsNotCopied = ~0u;

enum class EventType { TriggerExit, TriggerEnter, CollisionEnter, CollisionStay };

struct PhysicsEvent {
    EventType type = EventType::TriggerEnter;
    ColliderState* a = nullptr;
    ColliderState* b = nullptr;
    std::uint32_t genA = 0, genB = 0;
    // Contacts are copied from the manifold when a listener first needs them (or
    // before a handler's change could free the manifold): a's view; b's is made from it.
    const btPersistentManifold* manifold = nullptr;
    std::uint32_t contactOffset = kContactsNotCopied;
    std::uint32_t contactCount = 0;
};

struct WorldImpl {
    WorldImpl(PhysicsWorld& owner, const PhysicsSettings& s);
    ~WorldImpl();

    PhysicsWorld* owner;  // the service that owns this
    PhysicsSettings settings;
    float stepTime = 0.02f;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    LayerFilter filter{settings};

    std::vector<std::unique_ptr<ColliderState>> colliders;  // slots; freed ones keep their memory
    std::vector<std::uint32_t> freeColliders;
    std::vector<std::unique_ptr<BodyState>> bodies;
    std::vector<ColliderState*> statics;    // standalone colliders without a body
    std::vector<BodyState*> pendingBodies;  // created, not yet in Bullet's world
    // After the bodies, so constraints go before the bodies they hold.
    std::vector<std::unique_ptr<JointState>> joints;
    // Bodies under another object, written back after the root ones, parents first.
    struct NestedWrite {
        int depth;
        BodyState* body;
        bool turned;
    };
    std::vector<NestedWrite> nestedWrites;

    // Colliders that kept partners, by step parity, with their generation then.
    std::vector<std::pair<ColliderState*, std::uint32_t>> keepers[2];
    std::vector<PhysicsEvent> exits, triggerEnters, contacts;
    std::vector<ContactPoint> contactPoints;
    long steps = 0;
    int nextBodyId = 0;
    bool delivering = false;
    bool contactsCopied = false;  // every pending event's contacts copied in this delivery

    // --- membership (WorldSync.cpp) ---
    ColliderState& AllocCollider(Collider& c);
    void FreeCollider(ColliderState& s);
    BodyState* FindBody(const Transform& from) const;
    void Attach(ColliderState& s, BodyState* body);
    void Detach(ColliderState& s);
    void Reattach(ColliderState& s);
    void BuildShape(ColliderState& s);
    void RebuildBody(BodyState& b);
    void ApplyBodySettings(BodyState& b);
    void AddObject(ColliderState& s);
    void RemoveObject(ColliderState& s);
    void AddBodyToWorld(BodyState& b);
    void ReenterBody(BodyState& b);  // filtered afresh (or settings only while pending)
    void AddPendingBodies();
    void RemoveBodyFromWorld(BodyState& b);
    btTransform WorldPose(const Transform& t) const;
    btTransform LocalToBody(const ColliderState& s) const;
    btTransform StandalonePose(const ColliderState& s) const;

    // --- joints (WorldJoints.cpp) ---
    void LinkJoints();
    void Unlink(JointState& j);
    void UnlinkJointsOf(const BodyState& b);

    // --- steps ---
    void SyncIn();
    void WriteBack();
    void CollectEvents();  // WorldEvents.cpp
    void DeliverEvents();
    void CopyContacts(PhysicsEvent& e);
    // Called before anything that may free manifolds while events are delivered.
    void CopyPendingContacts();

    [[nodiscard]] static ColliderState* ColliderOf(const btCollisionObject* o, int childIndex);
};

}  // namespace Platform
