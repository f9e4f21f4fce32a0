#pragma once
// Private to platform/physics: BodyPool, the memory Bullet's bodies live in.

#include <btBulletDynamicsCommon.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace Platform {

// Bullet's bodies in chunks of neighbouring memory. Bullet passes over every body each
// step, sleeping ones too; with the bodies side by side (as in a world built in one go)
// those passes read memory in order instead of hopping between the scene's objects.
class BodyPool {
public:
    BodyPool() = default;
    BodyPool(const BodyPool&) = delete;
    BodyPool& operator=(const BodyPool&) = delete;
    ~BodyPool();

    // Frees a body made by Make.
    struct Release {
        BodyPool* pool = nullptr;
        void operator()(btRigidBody* b) const { pool->Free(b); }
    };
    using Handle = std::unique_ptr<btRigidBody, Release>;
    [[nodiscard]] Handle Make(const btRigidBody::btRigidBodyConstructionInfo& info);

private:
    void Free(btRigidBody* b);
    struct alignas(btRigidBody) Slot {
        unsigned char bytes[sizeof(btRigidBody)];
    };
    static constexpr std::size_t kChunk = 256;
    std::vector<std::unique_ptr<Slot[]>> chunks_;
    std::size_t usedInLast_ = kChunk;
    std::vector<Slot*> free_;
};

}  // namespace Platform
