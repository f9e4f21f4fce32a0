/*
 * Carries the collected bricks as a column above an anchor and sends them off one by one to build
 * road pieces. OnCollect adds a brick at the top of the list and OnPlace takes the last one off,
 * so the newest brick flies first. The list order is also the height order, since a brick's place
 * is worked out from the list's size as it joins. A flying brick belongs to neither the list nor
 * the anchor, and its landing is what makes the road piece visible.
 */
#include "player/PlayerStackingHandler.h"

#include <algorithm>

#include "platform/data/Reflect.h"
#include "platform/physics/Collider.h"
#include "platform/scene/MissingReference.h"
#include "platform/tween/Tweens.h"
#include "services/FeedbackHub.h"
#include "toolkit/TransformExtentions.h"

namespace Game::Scripts::Game::Player {

using ::Platform::Vector3;
using Velmo::Extentions::Transforms::TransformExtentions;

void PlayerStackingHandler::Reflect(::Platform::TypeBuilder<PlayerStackingHandler>& t) {
    t.Field("pool", &PlayerStackingHandler::pool)
        .Field("lsBricks", &PlayerStackingHandler::lsBricks);
}

void PlayerStackingHandler::OnCollect(::Platform::GameObject& g) {
    const ::Platform::Ref<::Platform::GameObject> brick(g);
    // A brick already in the column is ignored; a second entry would take up another height and be
    // placed twice.
    if (std::find(lsBricks.begin(), lsBricks.end(), brick) != lsBricks.end())
        return;
    ::Platform::Transform* anchor = ::Platform::CheckPresent(pool.Get(), "the brick anchor");
    if (!anchor)
        return;
    // Switched off so that the carried brick causes no more contacts through this collider.
    if (auto* collider = g.GetComponent<::Platform::Collider>())
        collider->SetEnabled(false);
    ::Platform::Transform& t = g.GetTransform();
    t.SetParent(anchor, true);
    lsBricks.push_back(brick);
    // Counted after the push, so the first brick sits one spacing above the anchor and the third
    // sits three.
    const float n = static_cast<float>(lsBricks.size());
    t.SetLocalPosition({0, BrickSpacing * n, 0});
    t.SetLocalRotation(::Platform::Quaternion::Identity());
    t.SetLocalScale(Vector3::Zero());
    ::Platform::Tweens::Scale(t, _finalScale, GrowTime);
    ::FeedbackHub::Play(::FeedbackMoment::BrickPickup, t.GetPosition());
}

void PlayerStackingHandler::OnPlace(::Platform::Transform& t) {
    // A brick destroyed while carried is no longer in the column.
    while (!lsBricks.empty() && !lsBricks.back())
        lsBricks.pop_back();
    if (lsBricks.empty())
        return;
    ::Platform::GameObject& g = *lsBricks.back();
    // Removed before the flight, so the next placement takes the brick below and the next pickup
    // fills the freed height. The reference g is to the object, not to the list entry, and
    // outlives the removal.
    lsBricks.pop_back();
    ::Platform::Transform& brick = g.GetTransform();
    // Detached so that the boy's running does not drag the brick along during its flight.
    brick.SetParent(nullptr, true);
    const Vector3 middle = TransformExtentions::GetMiddlePosition(brick, t, FlightMidWeight);
    const Vector3 pull = middle + Vector3{0, FlightRise, 0};
    // The arc starts at the boy, not at the brick above him: the brick first
    // drops to the first waypoint beside him, then rises and comes down on the piece.
    std::vector<Vector3> path = TransformExtentions::GetQuadraticPath(
        GetTransform(), pull, t.GetPosition(), FlightWaypoints);
    ::Platform::Tweens::Path(brick, std::move(path), FlightTime)
        .SetEase(::Platform::Ease::Linear)
        .OnComplete([piece = ::Platform::Ref<::Platform::Transform>(t),
                     flown = ::Platform::Ref<::Platform::GameObject>(g)] {
            // Piece and brick are looked up separately, as either may be destroyed in flight: a
            // lost brick still lets the piece appear, and a lost piece still lets the brick be
            // hidden.
            if (::Platform::Transform* p = piece.Get()) {
                p->GetGameObject().SetActive(true);
                ::FeedbackHub::Play(::FeedbackMoment::BrickLand, p->GetPosition());
            }
            if (::Platform::GameObject* b = flown.Get())
                b->SetActive(false);
        });
}

}  // namespace Game::Scripts::Game::Player
