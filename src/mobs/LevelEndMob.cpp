/*
 * Hands the girl's transform to the shared smooth look-at each frame, and skips the turn while
 * there is no girl.
 */
#include "mobs/LevelEndMob.h"

#include "girl/GirlBehaviour.h"
#include "platform/data/Reflect.h"
#include "toolkit/TransformExtentions.h"

void LevelEndMob::Reflect(Platform::TypeBuilder<LevelEndMob>& /*t*/) {}

void LevelEndMob::Update() {
    if (GirlBehaviour* girl = GirlBehaviour::Get()) {
        Velmo::Extentions::Transforms::TransformExtentions::SlowLookAt(
            GetTransform(), girl->GetTransform(), RotateSpeed);
    }
}
