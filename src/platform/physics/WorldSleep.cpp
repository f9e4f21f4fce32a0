// Sleeping: bodies at rest fall asleep as Bullet decides (below the settings'
// sleep threshold for two seconds) and cost nothing in a step until something
// wakes them. The world learns what changed from watches on Transforms, what
// is awake from Bullet's own pass over its bodies, and which manifolds to look at
// from the awake objects' own manifold lists.

#include <algorithm>

#include "platform/physics/PhysicsWorldImpl.h"

namespace Platform {

// --- what changed ---

void StateWatch::OnWatchedChange() {
    // Written-back poses never change a collider's place on its body (and the body's own
    // watch is muted while the world writes its pose back).
    if (!body && collider->world->writingBack)
        return;
    MarkWatchedDirty();
}

void StateWatch::OnWatchedLayerChange() {
    if (body) {
        body->world->NoteLayers(*body);
    } else if (collider->body) {
        collider->world->NoteLayer(*collider);
    }
    MarkWatchedDirty();
}

void StateWatch::MarkWatchedDirty() {
    if (body) {
        body->world->MarkDirty(*body);
    } else if (collider->body) {
        collider->world->MarkDirty(*collider->body);
    } else {
        collider->world->MarkDirty(*collider);
    }
}

void WorldImpl::MoveDirtyBit(std::size_t from, std::size_t to) {
    const bool set = dirty.IsMarked(from);
    dirty.Unmark(from);
    dirty.Unmark(to);
    if (set && bodies.size() > to && bodies[to]) {
        MarkDirty(*bodies[to]);
    }
}

// --- waking ---

void WorldImpl::Wake(BodyState& b) {
    // What Bullet's forced activate does, without a call while the body is awake already
    // (bodies driven by code are woken every frame).
    btRigidBody& body = *b.body;
    if (body.getActivationState() != ACTIVE_TAG && settings.sleepThreshold > 0) {
        body.forceActivationState(ACTIVE_TAG);
        SetTriggersAwake(b, true);
        // Bodies joined to it move with it (Bullet wakes only joined dynamic bodies).
        if (b.joined != 0)
            WakeJointPartners(b);
    }
    body.setDeactivationTime(0);
    b.wokenStep = steps;
    awake.ListKinematic(b);
}

void WorldImpl::WakePartners(const ColliderState& s) {
    for (const PairLink& link : s.pairs) {
        const ColliderState& other = *colliders[link.other];
        if (other.body && !other.body->removing)
            Wake(*other.body);
    }
}

void WorldImpl::WakeOverlapping(const btCollisionObject& o) {
    struct Waker final : btBroadphaseAabbCallback {
        WorldImpl* world = nullptr;
        int layer = 0;
        bool process(const btBroadphaseProxy* proxy) override {
            const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const auto* r = static_cast<const ObjectRecord*>(other->getUserPointer());
            if (r && r->body && !r->body->removing && !other->isActive() &&
                world->settings.LayersMeet(layer, r->layer))
                world->Wake(*r->body);
            return true;
        }
    } waker;
    waker.world = this;
    waker.layer = static_cast<const ObjectRecord*>(o.getUserPointer())->layer;
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    broadphase.aabbTest(lo, hi, waker);
    // The triggers kept out of the broadphase wake their bodies the same way.
    triggerQuery.ForEachInBox(lo, hi, [&](ColliderState* t) {
        if (t->body && !t->body->removing && !t->object->isActive() &&
            settings.LayersMeet(waker.layer, t->record.layer))
            Wake(*t->body);
    });
}

void WorldImpl::SetTriggersAwake(BodyState& b, bool on) {
    for (ColliderState* t : b.triggers) {
        if (t->object && t->object->isActive() != on)
            t->object->forceActivationState(on ? ACTIVE_TAG : ISLAND_SLEEPING);
    }
}

void SleepingWorld::performDiscreteCollisionDetection() {
    btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
    owner_.triggerQuery.Find();
}

void SleepingWorld::synchronizeMotionStates() {
    // Bullet's own pass here moves motion states, which the world does not use.
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        const btRigidBody* b = m_nonStaticRigidBodies[i];
        if (b->isActive())
            owner_.NoteAwake(*static_cast<ObjectRecord*>(b->getUserPointer())->body);
    }
}

bool WorldImpl::SleepsNow(const ColliderState& s) const {
    const btCollisionObject* o = s.object ? s.object.get() : s.body->body.get();
    return !o->isActive();
}

template <class Stays>
void AwakeSet::SweepKinematic(Stays&& stays) {
    for (std::size_t i = 0; i < kinematic_.size();) {
        BodyState& b = *kinematic_[i];
        if (stays(b)) {
            ++i;
            continue;
        }
        b.kinematicListed = false;
        kinematic_[i] = kinematic_.back();
        kinematic_.pop_back();
    }
}

void WorldImpl::TrackAwake() {
    // Kinematic bodies stay awake while code moves them and sleep when left alone as long as
    // a dynamic body must rest (Bullet leaves them to us). Awake, they wake what they touch.
    const long restSteps = stepTime > 0 ? static_cast<long>(gDeactivationTime / stepTime) : 100;
    awake.SweepKinematic([&](BodyState& b) {
        if (b.inWorld && !b.dynamic && b.body->isActive() && settings.sleepThreshold > 0 &&
            steps - b.wokenStep > restSteps) {
            b.body->forceActivationState(ISLAND_SLEEPING);
        }
        if (b.inWorld && !b.dynamic && b.body->isActive()) {
            NoteAwake(b);
            return true;
        }
        return false;
    });
    // Fell asleep in this step: their triggers sleep with them.
    for (BodyState* b : awake.After(steps - 1)) {
        if (b->awakeStep != steps)
            SetTriggersAwake(*b, false);
    }
    for (BodyState* b : awake.GetWoken())
        SetTriggersAwake(*b, true);
}

// The manifolds of every object awake after this step, touching or not, in Bullet's
// order (so events come in the same order whichever way they are found). With most of
// the world awake, a pass over Bullet's list is cheaper than gathering and sorting:
// then the list stays empty and `scanAllManifolds` says so.
void WorldImpl::FindLiveManifolds() {
    liveManifolds.clear();
    scanAllManifolds = awake.After(steps).size() * 4 >= bodies.size();
    if (scanAllManifolds)
        return;
    awakeObjects.clear();
    auto take = [&](btCollisionObject* o) {
        auto* r = static_cast<ObjectRecord*>(o->getUserPointer());
        if (!o->isActive() || r->listed == steps)
            return;
        r->listed = steps;
        awakeObjects.push_back(o);
    };
    for (BodyState* b : awake.After(steps)) {
        take(b->body.get());
        for (ColliderState* t : b->triggers)
            take(t->object.get());
    }
    for (const btCollisionObject* o : awakeObjects) {
        for (const btPersistentManifold* m :
             static_cast<ObjectRecord*>(o->getUserPointer())->manifolds) {
            // A manifold of two awake objects is taken by the first of them.
            const btCollisionObject* taker =
                m->getBody0()->isActive() ? m->getBody0() : m->getBody1();
            if (taker == o)
                liveManifolds.push_back(m);
        }
    }
    std::sort(liveManifolds.begin(), liveManifolds.end(),
              [](const btPersistentManifold* a, const btPersistentManifold* b) {
                  return a->m_index1a < b->m_index1a;
              });
#ifndef NDEBUG
    // Both ways must find the same manifolds.
    std::size_t expected = 0;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
        expected += IsLive(*dispatcher.getManifoldByIndexInternal(i));
    assert(expected == liveManifolds.size() && "an awake object was left out of the search");
#endif
}

}  // namespace Platform
