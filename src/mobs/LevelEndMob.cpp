#include "mobs/LevelEndMob.h"

#include "girl/GirlBehaviour.h"
#include "platform/data/Reflect.h"
#include "toolkit/TransformExtentions.h"

void LevelEndMob::Reflect(Platform::TypeBuilder<LevelEndMob>& /*t*/) {}

void LevelEndMob::Update() {
    // After a loss the mob that caught the girl carries her off, and she leaves the
    // scene with it while this figure stays: nothing to turn to, and nothing amiss.
    if (GirlBehaviour* girl = GirlBehaviour::Find()) {
        Velmo::Extentions::Transforms::TransformExtentions::SlowLookAt(
            GetTransform(), girl->GetTransform(), RotateSpeed);
    }
}
