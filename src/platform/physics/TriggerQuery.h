#pragma once
// Private to platform/physics: triggers found by a query of their own instead
// of in Bullet's broadphase. A trigger on a body whose layer meets only a few
// layers (a mob's detection sphere, which looks for the girl alone) would meet
// every body and trigger of a crowd in the broadphase, each pair made only for
// the layer filter to throw it away. Such a trigger lies in a tree of its own
// instead, and in each step every object on a layer those triggers meet asks the
// tree for the triggers its box reaches. A pair found runs Bullet's own collision
// algorithm with a manifold from the world's dispatcher, as the broadphase's pair
// would, so the events are read from the same contact points in the same way.
//
// A trigger may be kept apart when it is on a body, its layer does not meet
// itself, meets at most kFewLayers layers, and none of those may be kept apart
// too (so a kept trigger's partners are always in Bullet's world). They are kept
// apart while the world holds a crowd of them, kCrowd or more (back in the
// broadphase at half that): a few dozen cost the broadphase little, and Bullet's
// solver takes its contacts in an order that follows every pair its broadphase
// has held, so a level's play, down to the last bit of every position, depends on
// where its triggers are. A kept trigger is placed like any trigger and keeps the
// broadphase id it had or would have had, so each pair's sides come in the
// broadphase's order.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace Platform {

struct ColliderState;
struct WorldImpl;

class TriggerQuery {
public:
    static constexpr int kFewLayers = 4;
    static constexpr int kCrowd = 64;

    explicit TriggerQuery(WorldImpl& world);
    ~TriggerQuery();
    TriggerQuery(const TriggerQuery&) = delete;
    TriggerQuery& operator=(const TriggerQuery&) = delete;

    // Whether the collider may be kept apart (a trigger on a body on such a layer, with
    // its record's layer set), and whether it is to be now.
    [[nodiscard]] bool MayKeep(const ColliderState& s) const { return enabled_ && Keepable(s); }
    [[nodiscard]] bool Keeps(const ColliderState& s) const { return crowd_ && MayKeep(s); }
    // Layers on which some trigger is kept apart now.
    [[nodiscard]] std::uint32_t HeldLayers() const { return heldLayers_; }
    [[nodiscard]] bool Holds(const ColliderState& s) const;
    // For tests: off keeps every trigger added from now on in the broadphase, as before.
    void SetEnabled(bool on) { enabled_ = on; }

    // Counts a collider the world adds or removes (before Add, after Remove).
    void NoteAdded(const ColliderState& s);
    void NoteRemoved(const ColliderState& s);
    // At the start of a step: when a crowd has gathered or thinned out, the triggers
    // that must change place (broadphase or tree).
    [[nodiscard]] std::vector<ColliderState*> Rebalance();
    // A body's trigger instead of the broadphase: its object is made and placed already.
    void Add(ColliderState& s) { Add(s, 0); }
    void Remove(ColliderState& s);
    // An object entered Bullet's world (its record's layer set), or is about to leave it.
    void NoteEntered(btCollisionObject& o);
    void NoteLeaving(const btCollisionObject& o);
    // The layer matrix changed: which layers are kept apart and who their partners are.
    // Returns the triggers whose place (broadphase or tree) must change.
    [[nodiscard]] std::vector<ColliderState*> NoteLayersChanged();
    // A body's trigger into the tree (its broadphase id kept) or the way back.
    void Add(ColliderState& s, int broadphaseId);

    // After Bullet's collision detection in a step: pairs found, their manifolds updated,
    // pairs no longer found ended (their manifolds released).
    void Find();

    // "" while the tree holds exactly the kept triggers (each knowing its place), the
    // layer bits agree with their counts and the pair index with the pairs, else the
    // first problem found (WorldImpl::Validate asks it).
    [[nodiscard]] std::string Validate() const;

    // Hands every kept trigger whose box (grown a little) meets [lo, hi] to `visit`.
    template <class Visit>
    void ForEachInBox(const btVector3& lo, const btVector3& hi, Visit&& visit) {
        if (members_.empty())
            return;
        Leaves<Visit> leaves(visit);
        tree_.collideTVNoStackAlloc(tree_.m_root, btDbvtVolume::FromMM(lo, hi), stack_, leaves);
    }
    // ... whose box the ray from `from` to `to` crosses.
    template <class Visit>
    void ForEachOnRay(const btVector3& from, const btVector3& to, Visit&& visit) const {
        if (members_.empty())
            return;
        Leaves<Visit> leaves(visit);
        btDbvt::rayTest(tree_.m_root, from, to, leaves);
    }

private:
    template <class Visit>
    struct Leaves final : btDbvt::ICollide {
        explicit Leaves(Visit& v) : visit(&v) {}
        void Process(const btDbvtNode* leaf) override {
            (*visit)(static_cast<ColliderState*>(leaf->data));
        }
        Visit* visit;
    };
    struct Member {
        ColliderState* trigger = nullptr;
        btDbvtNode* leaf = nullptr;
        btVector3 lo, hi;  // its box as the broadphase would hold it
    };
    struct Pair {
        ColliderState* trigger = nullptr;
        const btCollisionObject* partner = nullptr;
        btCollisionAlgorithm* algorithm = nullptr;
        long found = 0;  // the last pass that found it
    };

    [[nodiscard]] bool Keepable(const ColliderState& s) const;
    [[nodiscard]] std::vector<ColliderState*> Misplaced() const;
    void PlaceBox(Member& m);
    void Meet(ColliderState& trigger, const btCollisionObject& partner);
    void EndPairsIf(bool (*ends)(const Pair&, const void*), const void* with);
    void FreeAlgorithm(Pair& p);
    void RebuildPartners();
    [[nodiscard]] static std::uint64_t KeyOf(const ColliderState& trigger,
                                             const btCollisionObject& partner);

    WorldImpl& world_;
    bool enabled_ = true;
    bool crowd_ = false;             // kCrowd or more may be kept, and are
    int mayKeep_ = 0;                // colliders in the world that may be kept apart
    std::uint32_t apartLayers_ = 0;  // layers whose body triggers are kept apart
    std::uint32_t metLayers_ = 0;    // layers those meet: whose objects ask the tree
    std::uint32_t heldLayers_ = 0;   // layers of the triggers kept now (a bit per layer)
    std::uint32_t heldCounts_[32] = {};
    btDbvt tree_;
    btNodeStack stack_;
    std::vector<Member> members_;
    std::vector<const btCollisionObject*> partners_;  // in Bullet's world, on a met layer
    std::vector<Pair> pairs_;
    std::unordered_map<std::uint64_t, std::uint32_t> pairIndex_;  // KeyOf -> place in pairs_
    long pass_ = 0;
};

}  // namespace Platform
