#pragma once
// ObjectMemory: where game objects and components live. Objects of one size
// class (whole 64-byte cache lines up to 2 KB; each object starts on a line, so a
// component's first fields share the line its virtual calls read) are cut from
// 64 KB blocks in the order they are made, so that what a level makes together
// lies together: a crowd's transforms, its bodies, its rigs each side by side, and
// a figure's parts in one run of memory. The frame's passes over them then read
// memory in order instead of hopping around the heap. A freed place is taken
// again once the block its class is cutting from is full; a block whose objects
// are all gone starts again from its beginning, so a reloaded level is laid out
// afresh. Larger objects, and every object in a sanitizer build (so that it
// checks each one), come from the ordinary heap. Blocks are kept for the next
// level, never handed back.
//
// Not for use from two threads at once: objects are made and freed on the
// game's thread.

#include <cstddef>

namespace Platform {

class ObjectMemory {
public:
    static constexpr std::size_t kBlockBytes = 64 * 1024;
    static constexpr std::size_t kLargestPooled = 2048;
    static constexpr std::size_t kStep = 64;  // sizes are rounded up to a cache line

    // `bytes` for one object, aligned to 16 (to a cache line when pooled); never null
    // (throws std::bad_alloc).
    [[nodiscard]] static void* Allocate(std::size_t bytes);
    // Gives back what Allocate(bytes) returned.
    static void Free(void* p, std::size_t bytes) noexcept;
    // Whether objects of this size come from the blocks (false in sanitizer builds).
    [[nodiscard]] static bool Pools(std::size_t bytes);
};

}  // namespace Platform
