// Bullet's bodies in chunks of neighbouring memory (see BodyPool.h): a freed slot is
// reused before a new one is taken.

#include <new>

#include "platform/physics/BodyPool.h"

namespace Platform {

BodyPool::~BodyPool() = default;

BodyPool::Handle BodyPool::Make(const btRigidBody::btRigidBodyConstructionInfo& info) {
    Slot* slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        if (usedInLast_ == kChunk) {
            chunks_.push_back(std::make_unique<Slot[]>(kChunk));
            usedInLast_ = 0;
        }
        slot = &chunks_.back()[usedInLast_++];
    }
    return Handle(new (slot->bytes) btRigidBody(info), Release{this});
}

void BodyPool::Free(btRigidBody* b) {
    b->~btRigidBody();
    free_.push_back(reinterpret_cast<Slot*>(b));
}

}  // namespace Platform
