// The animation controllers. The input is the controller file of the mobs
// (animation/Mob.json, which the shipped mob templates name): a mob is built
// from its template, whose animator loads it, and then every trigger the controller lists is set,
// every state played and every float parameter moved, a few frames apart, so the graph the file
// describes runs on the animator, the rig and the animation events.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzHarness.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/data/Instantiate.h"

namespace {

void Exercise(Platform::Animator& animator, Fuzz::GameRun& run) {
    const Platform::AnimatorController* controller = animator.GetController();
    if (!controller)
        return;
    for (const Platform::AnimatorParameter& trigger : controller->GetTriggers()) {
        animator.SetTrigger(trigger.name);
        run.Frames(1);
    }
    for (const Platform::AnimatorState& state : controller->GetStates()) {
        animator.Play(state.name);
        run.Frames(1);
    }
    for (const Platform::AnimatorParameter& value : controller->GetFloats()) {
        animator.SetFloat(value.name, value.defaultValue * 2 + 1);
        run.Frames(1);
    }
    // Long enough for the exit times of short clips to come round.
    run.Frames(10);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::StartInput();
    Fuzz::WriteAsset("animation/Mob.json", data, size);
    Fuzz::GameRun run;
    if (const auto t = run.assets->LoadTemplate("templates/Mob.json")) {
        if (Platform::GameObject* mob = Platform::InstantiateRoot(*t, nullptr)) {
            run.Frames(1);
            if (auto* animator = mob->GetComponent<Platform::Animator>())
                Exercise(*animator, run);
        }
    }
    run.Dump();
    return 0;
}
