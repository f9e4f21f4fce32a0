#pragma once
// PlayerStackingHandler: the column of bricks the boy carries. A brick picked
// up hangs under the anchor `pool` with its collider off, at local height
// 0.6 × n (n counting it), and grows from nothing to (2, 0.5, 0.5) in 0.3 s.
// Placing sends the top brick (last in, first out) in a 0.3 s arc of 20 straight
// steps, from beside the boy up towards a point 15 above the first fifth of
// the way, down onto the road piece; when it lands the piece is shown and the
// brick hidden. Several bricks may be in flight at once.

#include <vector>

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

namespace Platform {
class GameObject;
class Transform;
template <class T>
class TypeBuilder;
}  // namespace Platform

namespace Game::Scripts::Game::Player {

class PlayerStackingHandler : public ::Platform::Component {
public:
    static constexpr float BrickSpacing = 0.6f;  // local height per carried brick
    static constexpr float GrowTime = 0.3f;
    static constexpr float FlightTime = 0.3f;
    static constexpr int FlightWaypoints = 20;
    static constexpr float FlightMidWeight = 0.2f;  // where along the way the arc's pull sits
    static constexpr float FlightRise = 15.0f;      // how high above that point it pulls

    static void Reflect(::Platform::TypeBuilder<PlayerStackingHandler>& t);

    // Picks up brick g; a brick already carried is left alone.
    void OnCollect(::Platform::GameObject& g);
    // Sends the top brick to road piece t; with no brick, nothing happens.
    void OnPlace(::Platform::Transform& t);

    [[nodiscard]] std::size_t GetCount() const { return lsBricks.size(); }

private:
    ::Platform::Ref<::Platform::Transform> pool;
    // The top of the stack is the back of the list.
    std::vector<::Platform::Ref<::Platform::GameObject>> lsBricks;
    const ::Platform::Vector3 _finalScale{2.0f, 0.5f, 0.5f};
};

}  // namespace Game::Scripts::Game::Player
