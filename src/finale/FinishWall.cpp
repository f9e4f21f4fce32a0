/*
 * Turns an intact wall into loose pieces in one call to Break. Each reference is checked on its
 * own, so a missing one is reported and the rest of the wall still breaks.
 */
#include "finale/FinishWall.h"

#include "platform/data/Reflect.h"
#include "platform/scene/MissingReference.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/WorldText.h"
#include "services/FeedbackHub.h"

using Platform::CheckPresent;

void FinishWall::Reflect(Platform::TypeBuilder<FinishWall>& t) {
    t.Field("multiplierText", &FinishWall::multiplierText)
        .Field("pieceBodies", &FinishWall::pieceBodies)
        .Field("force", &FinishWall::force)
        .Field("wall", &FinishWall::wall)
        .Operation("Break", &FinishWall::Break);
}

void FinishWall::Break() {
    FeedbackHub::Play(FeedbackMoment::WallBreak, GetTransform().GetPosition());
    if (auto* text = CheckPresent(multiplierText.Get(), "a wall's multiplierText"))
        text->GetGameObject().SetActive(false);
    if (Platform::GameObject* intact = CheckPresent(wall.Get(), "a wall's intact mesh (wall)"))
        intact->SetActive(false);
    for (const auto& piece : pieceBodies) {
        Platform::Rigidbody* body = CheckPresent(piece.Get(), "a wall's piece body");
        if (!body)
            continue;
        body->GetGameObject().SetActive(true);
        // A piece at local (0, 2, 0) with force 50 gets (0, 100, 0); one at the origin gets no
        // push.
        body->AddForce(body->GetTransform().GetLocalPosition() * force, Platform::ForceMode::Force);
    }
}
