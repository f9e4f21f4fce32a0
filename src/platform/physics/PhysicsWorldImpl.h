#pragma once
// Private to platform/physics: the Bullet side of the world (WorldImpl, behind
// PhysicsWorld). Only the physics .cpp files include this header; nothing
// outside sees Bullet.

#include <btBulletDynamicsCommon.h>

#include <compare>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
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
#include "platform/scene/TransformWatch.h"
#include "platform/physics/AwakeSet.h"
#include "platform/physics/BodyPool.h"
#include "platform/physics/DirtySet.h"
#include "platform/physics/LayerCounts.h"
#include "platform/physics/ListingDispatcher.h"
#include "platform/physics/PairTable.h"
#include "platform/physics/ShapeCache.h"
#include "platform/physics/StaticIndex.h"
#include "platform/physics/TriggerQuery.h"

namespace Platform {

struct BodyState;
struct ColliderState;

// Reaches the world's slots in the components.
struct PhysicsAccess {
    static ColliderState*& State(Collider& c) { return c.state_; }
    static BodyState*& State(Rigidbody& b) { return b.state_; }
    static Vector3& StoredVelocity(Rigidbody& b) { return b.velocity_; }
    static Vector3& StoredAngularVelocity(Rigidbody& b) { return b.angularVelocity_; }
    // Whether the component's type overrides the hook (see Component::Hooks).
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
    ColliderState* collider = nullptr;  // Static and Trigger: their one collider; Body: its
                                        // one collider when it has no compound, else null
    int layer = 0;                      // the layer the broadphase filtered it by
    // Bullet's manifolds of this object, touching or not (kept by ListingDispatcher), so
    // that a step looks only at the manifolds of what is awake.
    std::vector<btPersistentManifold*> manifolds;
    long listed = -1;  // the last step it was taken among the awake objects
};

// Which event hooks the components of one object override, as last seen; valid
// while the object's component list keeps its length and last member, and taken
// without looking at the object while no component was added anywhere (a removed
// component leaves a bit set for nothing, which delivery sees). WorldImpl::Validate
// checks that a valid cache misses none of the hooks the object has.
struct ListenerCache {
    const GameObject* object = nullptr;
    std::size_t count = 0;
    ObjectId last;
    std::uint64_t added = 0;  // GameObject::GetComponentsAdded() when last checked
    std::uint64_t who = 0;    // bit per component (of the first 64) with any event hook
    std::uint8_t mask = 0;    // bit per EventType
};

// The object's event hooks by type (an EventType bit each), and in `who` which of its
// first 64 components have any (WorldEvents.cpp).
std::uint8_t ScanListeners(const GameObject& o, std::uint64_t& who);

// Marks a body or collider changed when its Transform (or one above it) or its
// object's layer changes, so a step visits only what code or tweens moved.
class StateWatch final : public TransformWatch {
public:
    BodyState* body = nullptr;          // set for a body's own watch
    ColliderState* collider = nullptr;  // set for a static or off-object collider's watch

protected:
    void OnWatchedChange() override;
    void OnWatchedLayerChange() override;

private:
    void MarkWatchedDirty();
};

// What each step's pass over the touching pairs reads comes first, in neighbouring
// memory: with thousands of awake colliders each costs a cache miss or two, not more.
struct ColliderState {
    Collider* component = nullptr;  // null while the slot is free
    WorldImpl* world = nullptr;
    std::uint32_t index = 0;       // slot, stable while in the world
    std::uint32_t generation = 0;  // bumped when the slot is freed
    bool trigger = false;
    bool onBodyObject = false;  // on the body's own object: its pose relative to the body is fixed
    // The layer and kind this collider is counted under in the world's body layers (-1: not).
    int countedLayer = -1;
    bool countedTrigger = false;
    bool dirty = false;   // static: listed in WorldImpl::dirty
    int childIndex = -1;  // child of the body's compound, -1 when the body uses the shape alone
    BodyState* body = nullptr;  // the body it moves with, or null when static
    std::vector<PairLink> pairs;
    // Who hears its events: its own object, then its body's object when another.
    GameObject* objects[2] = {nullptr, nullptr};
    ListenerCache listeners[2];                 // of objects[0] and objects[1]
    std::shared_ptr<btCollisionShape> shape;    // shared with colliders of the same shape
    std::unique_ptr<btCollisionObject> object;  // static and trigger colliders have their own
    ObjectRecord record;
    btTransform local;        // attached: relative to the body; standalone: the shape's offset
    std::uint64_t stamp = 0;  // ChainStamp of what `local` or the static pose was built from
    std::uint64_t order = 0;  // static: when it joined WorldImpl::statics (their order)
    Vector3 scale{1, 1, 1};   // lossy scale the shape was built for
    StateWatch watch;         // static and off-object colliders watch their Transform
    btDbvtNode* staticLeaf = nullptr;  // standalone without a body: its leaf in WorldImpl::statics
    // A trigger kept out of the broadphase (TriggerQuery): its place among the query's
    // triggers (-1: in the broadphase) and the broadphase id it stands in for.
    std::int32_t apartAt = -1;
    int apartId = 0;
};

// What each step reads of every awake body comes first, in neighbouring memory
// (with 10,000 awake bodies each extra cache line is felt); the rest follows.
struct BodyState {
    long awakeStep = -1;    // the last step it was awake after
    long placedStep = -1;   // the last step its triggers were placed
    long writtenStep = -1;  // the last step its pose was written back
    bool inWorld = false;
    bool removing = false;
    bool dynamic = true;
    bool turns = true;   // rotation not fully frozen
    bool wrote = false;  // wrote its pose to its Transform after the last step
    bool hasMovePosition = false;
    bool hasMoveRotation = false;
    bool kinematicListed = false;  // swept by WorldImpl::awake as a kinematic body
    std::vector<ColliderState*> triggers;
    ObjectRecord record;
    Transform* transform = nullptr;  // its object's, fixed for the body's life
    BodyPool::Handle body;
    std::uint64_t stamp = 0;
    btTransform synced;  // the pose the Transform shows, as last pushed or written
    StateWatch watch;
    Rigidbody* component = nullptr;
    WorldImpl* world = nullptr;
    std::unique_ptr<btCompoundShape> compound;  // used when there is not exactly one plain shape
    std::vector<ColliderState*> solids;         // in child order
    std::vector<ColliderState*> offObject;      // attached colliders on other objects
    std::size_t slot = 0;                       // in WorldImpl::bodies
    int id = 0;                                 // unique in the world, for the broadphase filter
    int joined = 0;                             // linked joints holding it
    long wokenStep = 0;  // the step of its last wake (kinematic bodies sleep by it)
    btVector3 movePosition;
    btQuaternion moveRotation;
};

// Inline: Bullet's pass over its bodies calls it for every awake one, each step.
inline void AwakeSet::Note(BodyState& b, long step) {
    if (b.awakeStep == step)
        return;
    if (b.awakeStep != step - 1)
        woken_.push_back(&b);
    b.awakeStep = step;
    awake_[step & 1].push_back(&b);
}

// Bullet's world, which tells ours which dynamic bodies are awake after each step: in
// the pass over its bodies it makes anyway, instead of one more over all of them.
class SleepingWorld final : public btDiscreteDynamicsWorld {
public:
    SleepingWorld(WorldImpl& owner, btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                  btConstraintSolver* solver, btCollisionConfiguration* configuration)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration), owner_(owner) {}
    void synchronizeMotionStates() override;
    // Bullet's collision detection, then the triggers kept out of its broadphase.
    void performDiscreteCollisionDetection() override;

private:
    WorldImpl& owner_;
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
    [[nodiscard]] bool Meet(const btCollisionObject& o0, const btCollisionObject& o1) const;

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

// The world behind PhysicsWorld: Bullet's objects, the components' states, and the
// caches a step keeps (each a class of its own with a Validate: PairTable, StaticIndex,
// AwakeSet, DirtySet, LayerCounts, TriggerQuery). Its methods span the files named at
// each group below, and WorldValidate.cpp checks them all.
struct WorldImpl {
    WorldImpl(PhysicsWorld& owner, const PhysicsSettings& s);
    ~WorldImpl();

    PhysicsWorld* owner;  // the service that owns this
    PhysicsSettings settings;
    float stepTime = 0.02f;
    btDefaultCollisionConfiguration configuration;
    ListingDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    SleepingWorld world{*this, &dispatcher, &broadphase, &solver, &configuration};
    LayerFilter filter{settings};

    ShapeCache shapes;  // before the colliders: their shapes leave it
    BodyPool bodyPool;  // before the bodies: they go back to it
    // The shape of a body without solid colliders yet (shared: it is never changed).
    btCompoundShape emptyShape{false};
    std::vector<std::unique_ptr<ColliderState>> colliders;  // slots; freed ones keep their memory
    std::vector<std::uint32_t> freeColliders;
    std::vector<std::unique_ptr<BodyState>> bodies;
    // Triggers whose layer meets few others, found by a query of their own (after the
    // colliders and bodies it reads, before them in teardown).
    TriggerQuery triggerQuery{*this};
    StaticIndex statics;                    // standalone colliders without a body, and their tree
    LayerCounts bodyLayers;                 // the layers of the colliders on bodies
    std::vector<BodyState*> pendingBodies;  // created, not yet in Bullet's world
    // After the bodies, so constraints go before the bodies they hold.
    std::vector<std::unique_ptr<JointState>> joints;
    // Removed bodies, kept until no step's list can name them any more (with the step).
    std::vector<std::pair<std::unique_ptr<BodyState>, long>> retired;
    // Bodies under another object, written back after the root ones, parents first.
    struct NestedWrite {
        int depth;
        BodyState* body;
    };
    std::vector<NestedWrite> nestedWrites;

    DirtySet dirty;            // what code moved since the last step
    bool writingBack = false;  // Transform changes are the world's own

    // Filled during the step: dynamic bodies by SleepingWorld, kinematic ones after it.
    AwakeSet awake;
    std::vector<BodyState*> moved;                 // MovePosition or MoveRotation this step
    std::vector<btCollisionObject*> awakeObjects;  // this step's, for the manifold search
    std::vector<const btPersistentManifold*> liveManifolds;
    bool scanAllManifolds = false;

    PairTable pairs;
    std::vector<PhysicsEvent> exits, triggerEnters, contacts;
    std::vector<ContactPoint> contactPoints;
    long steps = 0;
    double stepSeconds = 0;  // wall-clock time spent in Step
    int nextBodyId = 0;
    bool delivering = false;
    bool contactsCopied = false;  // every pending event's contacts copied in this delivery

    // --- membership (WorldMembership.cpp) ---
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
    // A body's trigger into the broadphase from its own query, or the other way round, as
    // the layer matrix now has it; its pairs stay (nothing wakes).
    void MoveTrigger(ColliderState& s);
    void AddBodyToWorld(BodyState& b);
    void ReenterBody(BodyState& b);  // filtered afresh (or settings only while pending)
    void AddPendingBodies();
    void RemoveBodyFromWorld(BodyState& b);
    btTransform WorldPose(const Transform& t) const;
    btTransform LocalToBody(const ColliderState& s) const;
    btTransform StandalonePose(const ColliderState& s) const;
    void PlaceStaticLeaf(ColliderState& s) { statics.Place(s); }  // its broadphase box changed
    void NoteLayer(ColliderState& s);     // a collider on a body: its layer may have changed
    void NoteLayers(const BodyState& b);  // the colliders on the body's own object
    void UncountLayer(ColliderState& s);

    // --- joints (WorldJoints.cpp) ---
    void LinkJoints();
    void Unlink(JointState& j);
    void UnlinkJointsOf(const BodyState& b);

    // --- sleep (WorldSleep.cpp) ---
    void MarkDirty(BodyState& b) { dirty.Mark(b.slot); }
    void MarkDirty(ColliderState& s) { dirty.Mark(s); }
    void MoveDirtyBit(std::size_t from, std::size_t to);  // a body changed slots
    void Wake(BodyState& b);
    // Wake for bodies driven every frame: awake already, only the rest timer restarts.
    void KeepAwake(BodyState& b) {
        if (b.body->getActivationState() == ACTIVE_TAG && (b.dynamic || b.kinematicListed)) {
            b.body->setDeactivationTime(0);
            b.wokenStep = steps;
            return;
        }
        Wake(b);
    }
    [[nodiscard]] static bool IsLive(const btPersistentManifold& m) {
        return m.getBody0()->isActive() || m.getBody1()->isActive();
    }
    void WakePartners(const ColliderState& s);         // the bodies of everything it touches
    void WakeJointPartners(const BodyState& b);        // the bodies joined to it
    void WakeOverlapping(const btCollisionObject& o);  // sleeping bodies in its box
    void NoteAwake(BodyState& b) { awake.Note(b, steps); }
    void SetTriggersAwake(BodyState& b, bool awake);
    void TrackAwake();  // after the step: who is awake, who fell asleep, who woke
    void FindLiveManifolds();
    [[nodiscard]] bool SleepsNow(const ColliderState& s) const;

    // --- steps ---
    void SyncIn();  // WorldSync.cpp
    void SyncBody(BodyState& b);
    void SyncStatic(ColliderState& s);
    void WriteBack();
    void WritePose(BodyState& b, Transform& t, bool root);
    void CollectEvents();  // WorldEvents.cpp
    void DeliverEvents();
    void CopyContacts(PhysicsEvent& e);
    // Called before anything that may free manifolds while events are delivered.
    void CopyPendingContacts();

    // --- invariants (WorldValidate.cpp) ---
    // "" while every cache the world keeps agrees with what it caches, else the first
    // problem found: the parts' own checks, then the colliders and bodies against them.
    [[nodiscard]] std::string Validate() const;

    [[nodiscard]] static ColliderState* ColliderOf(const btCollisionObject* o, int childIndex);
};

}  // namespace Platform
