#include "platform/scene/ObjectMemory.h"

#include <array>
#include <cstdint>
#include <new>
#include <vector>

namespace Platform {

namespace {

constexpr std::size_t kStep = ObjectMemory::kStep;
constexpr std::size_t kClasses = ObjectMemory::kLargestPooled / kStep;

#ifdef ROADGUARD_PLAIN_OBJECT_MEMORY
constexpr bool kPooling = false;
#else
constexpr bool kPooling = true;
#endif

struct FreePlace {
    FreePlace* next;
};

// One block: its header, then its objects. Blocks are aligned to their size, so
// an object's block is its address rounded down.
struct Block {
    std::size_t live = 0;       // objects handed out and not yet freed
    std::size_t bumped = 0;     // bytes cut from the block so far, header included
    FreePlace* free = nullptr;  // freed places, the latest first
    bool listed = false;        // in its class's list of blocks with free places
};

// Objects start on a cache line, after a header of whole lines.
constexpr std::size_t kHeader = (sizeof(Block) + kStep - 1) / kStep * kStep;

struct SizeClass {
    Block* current = nullptr;   // the block new objects are cut from
    std::vector<Block*> empty;  // blocks whose objects are all gone
    std::vector<Block*> holed;  // blocks with freed places
};

struct Pools {
    std::array<SizeClass, kClasses> classes;
};

Pools& ThePools() {
    // Never destroyed: objects freed during the program's exit still find it.
    static Pools* pools = new Pools;
    return *pools;
}

std::size_t ClassBytes(std::size_t index) {
    return (index + 1) * kStep;
}

Block* NewBlock() {
    void* memory =
        ::operator new (ObjectMemory::kBlockBytes, std::align_val_t{ObjectMemory::kBlockBytes});
    auto* block = new (memory) Block{};
    block->bumped = kHeader;
    return block;
}

void* Cut(Block& block, std::size_t bytes) {
    void* p = reinterpret_cast<char*>(&block) + block.bumped;
    block.bumped += bytes;
    ++block.live;
    return p;
}

bool HasRoom(const Block* block, std::size_t bytes) {
    return block && block->bumped + bytes <= ObjectMemory::kBlockBytes;
}

void* AllocatePooled(std::size_t classIndex) {
    SizeClass& c = ThePools().classes[classIndex];
    const std::size_t bytes = ClassBytes(classIndex);
    if (HasRoom(c.current, bytes))
        return Cut(*c.current, bytes);
    // The full block's freed places are taken later, with the other blocks'.
    if (c.current && c.current->free && !c.current->listed) {
        c.current->listed = true;
        c.holed.push_back(c.current);
    }
    // A block emptied since starts from its beginning, in order again.
    if (!c.empty.empty()) {
        c.current = c.empty.back();
        c.empty.pop_back();
        return Cut(*c.current, bytes);
    }
    while (!c.holed.empty()) {
        Block* block = c.holed.back();
        if (!block->free) {
            block->listed = false;
            c.holed.pop_back();
            continue;
        }
        FreePlace* place = block->free;
        block->free = place->next;
        ++block->live;
        return place;
    }
    c.current = NewBlock();
    return Cut(*c.current, bytes);
}

void FreePooled(void* p, std::size_t classIndex) {
    SizeClass& c = ThePools().classes[classIndex];
    auto* block = reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(p) &
                                           ~(ObjectMemory::kBlockBytes - 1));
    if (--block->live == 0) {
        // Every object gone: the block starts afresh (the current one goes on cutting).
        block->free = nullptr;
        block->bumped = kHeader;
        if (block->listed) {
            std::erase(c.holed, block);
            block->listed = false;
        }
        if (block != c.current)
            c.empty.push_back(block);
        return;
    }
    auto* place = static_cast<FreePlace*>(p);
    place->next = block->free;
    block->free = place;
    if (!block->listed && block != c.current) {
        block->listed = true;
        c.holed.push_back(block);
    }
}

}  // namespace

bool ObjectMemory::Pools(std::size_t bytes) {
    return kPooling && bytes > 0 && bytes <= kLargestPooled;
}

void* ObjectMemory::Allocate(std::size_t bytes) {
    if (!Pools(bytes))
        return ::operator new(bytes);
    return AllocatePooled((bytes - 1) / kStep);
}

void ObjectMemory::Free(void* p, std::size_t bytes) noexcept {
    if (!p)
        return;
    if (!Pools(bytes)) {
        ::operator delete(p);
        return;
    }
    FreePooled(p, (bytes - 1) / kStep);
}

}  // namespace Platform
