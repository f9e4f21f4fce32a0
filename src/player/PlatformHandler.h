#pragma once
// PlatformHandler: on a platform (an object tagged "Platform" with a trigger
// volume), hands out its hidden road pieces one at a time, in building order.

#include <vector>

#include "platform/scene/Component.h"

namespace Platform {
class Transform;
template <class T>
class TypeBuilder;
}  // namespace Platform

namespace Game::Scripts::Game::Platform {

class PlatformHandler : public ::Platform::Component {
public:
    static void Reflect(::Platform::TypeBuilder<PlatformHandler>& t);

    // The next road piece, taken out of the list for good; null when none is left.
    [[nodiscard]] ::Platform::Transform* GetNextPiece();

    [[nodiscard]] std::size_t GetPieceCount() const { return lsRoad.size(); }

private:
    std::vector<::Platform::Ref<::Platform::Transform>> lsRoad;
};

}  // namespace Game::Scripts::Game::Platform
