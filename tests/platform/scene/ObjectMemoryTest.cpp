#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/scene/ObjectMemory.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"

namespace Platform {
namespace {

std::uintptr_t Address(const void* p) {
    return reinterpret_cast<std::uintptr_t>(p);
}

TEST(ObjectMemoryTest, ObjectsMadeTogetherLieTogetherAndFreedPlacesAreTakenAgain) {
    if (!ObjectMemory::Pools(sizeof(Transform)))
        GTEST_SKIP() << "a sanitizer build: every object from the ordinary heap";
    constexpr std::size_t kBytes = 1984;  // a size class no engine object has
    std::vector<void*> made;
    for (int i = 0; i < 100; ++i)  // three blocks' worth
        made.push_back(ObjectMemory::Allocate(kBytes));
    std::size_t adjacent = 0;
    for (std::size_t i = 1; i < made.size(); ++i) {
        EXPECT_EQ(Address(made[i]) % ObjectMemory::kStep, 0u) << "on a cache line";
        adjacent += Address(made[i]) == Address(made[i - 1]) + kBytes;
    }
    const std::size_t blocks = made.size() / (ObjectMemory::kBlockBytes / kBytes - 1) + 1;
    EXPECT_GE(adjacent, made.size() - blocks) << "only a new block breaks the run";

    // A freed place in a full block is taken again once the block being cut is full,
    // before any new block.
    void* const freed = made[7];
    ObjectMemory::Free(freed, kBytes);
    made.erase(made.begin() + 7);
    bool takenAgain = false;
    for (int i = 0; i < 200 && !takenAgain; ++i) {
        made.push_back(ObjectMemory::Allocate(kBytes));
        takenAgain = made.back() == freed;
    }
    EXPECT_TRUE(takenAgain);

    // Once every object is gone, a block cuts from its beginning again, in order.
    const std::uintptr_t first = Address(made[0]);
    for (void* p : made)
        ObjectMemory::Free(p, kBytes);
    std::vector<std::uintptr_t> remade;
    for (int i = 0; i < 3; ++i)
        remade.push_back(Address(ObjectMemory::Allocate(kBytes)));
    EXPECT_EQ(remade[1], remade[0] + kBytes);
    EXPECT_EQ(remade[2], remade[1] + kBytes);
    EXPECT_EQ(remade[0] % ObjectMemory::kBlockBytes, first % ObjectMemory::kBlockBytes)
        << "the same first place of a block";
    for (std::uintptr_t p : remade)
        ObjectMemory::Free(reinterpret_cast<void*>(p), kBytes);

    // Larger objects come from the ordinary heap.
    EXPECT_FALSE(ObjectMemory::Pools(ObjectMemory::kLargestPooled + 1));
    void* large = ObjectMemory::Allocate(ObjectMemory::kLargestPooled + 1);
    ObjectMemory::Free(large, ObjectMemory::kLargestPooled + 1);
}

TEST(ObjectMemoryTest, AnObjectsTransformsAndItsChildrensLieSideBySide) {
    if (!ObjectMemory::Pools(sizeof(Transform)))
        GTEST_SKIP() << "a sanitizer build: every object from the ordinary heap";
    Runtime runtime;
    GameObject& root = runtime.CreateObject("Root");
    std::vector<Transform*> made{&root.GetTransform()};
    for (int i = 0; i < 6; ++i)
        made.push_back(&runtime.CreateObject("Part", &root.GetTransform()).GetTransform());
    const std::size_t step =
        (sizeof(Transform) + ObjectMemory::kStep - 1) / ObjectMemory::kStep * ObjectMemory::kStep;
    int adjacent = 0;
    for (std::size_t i = 1; i < made.size(); ++i)
        adjacent += Address(made[i]) == Address(made[i - 1]) + step;
    EXPECT_GE(adjacent, 5);
    // Destroyed objects' places are given back (a sanitizer build would catch a misuse).
    Destroy(root);
    runtime.Frame(1.0f / 60);
    GameObject& next = runtime.CreateObject("Next");
    EXPECT_EQ(next.GetName(), "Next");
}

}  // namespace
}  // namespace Platform
