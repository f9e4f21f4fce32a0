/*
 * Enters the finale's component types in the shared type registry, each under a string equal to
 * its class name.
 */
#include "finale/FinaleTypes.h"

#include "finale/CameraController.h"
#include "finale/AnimatedBoss.h"
#include "finale/BossController.h"
#include "finale/BossPunch.h"
#include "finale/BossRagdoll.h"
#include "finale/FinishWall.h"
#include "finale/ParticleManager.h"
#include "finale/ScoreHandler.h"
#include "platform/data/Reflect.h"

namespace Game {

// The strings are separate literals: renaming a class leaves its registered name as it was, and a
// new component type needs its own line here.
void RegisterFinaleTypes() {
    auto& registry = Platform::TypeRegistry::Instance();
    registry.Register<CameraController>("CameraController");
    registry.Register<AnimatedBoss>("AnimatedBoss");
    registry.Register<FinishWall>("FinishWall");
    registry.Register<BossController>("BossController");
    registry.Register<BossRagdoll>("BossRagdoll");
    registry.Register<BossPunch>("BossPunch");
    registry.Register<ScoreHandler>("ScoreHandler");
    registry.Register<ParticleManager>("ParticleManager");
}

}  // namespace Game
