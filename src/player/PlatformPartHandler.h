#pragma once
// PlatformPartHandler: on a platform's road piece. The piece is hidden until
// a brick lands on it; when it is first shown it grows from its scene scale
// to (4, 0.5, 0.4) in 0.2 s.

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

namespace Platform {
template <class T>
class TypeBuilder;
}

namespace Game::Scripts::Game::Platform {

class PlatformPartHandler : public ::Platform::Component {
public:
    static constexpr float GrowTime = 0.2f;

    static void Reflect(::Platform::TypeBuilder<PlatformPartHandler>& t);

    void Start() override;

private:
    const ::Platform::Vector3 _finalScale{4.0f, 0.5f, 0.4f};
};

}  // namespace Game::Scripts::Game::Platform
