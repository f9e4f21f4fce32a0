// The project settings. The input is project.json: read as a run of the game
// reads it first (layers, tags, the fixed step and the sections the physics and
// the tweens own), then a mob (a body on the enemy layer with a trigger on the
// detection layer) and a diamond are built from their templates, which name its
// tags and layers, and run for a few frames, so the fixed step, gravity and the
// layer rules take effect.

#include <cstddef>
#include <cstdint>

#include "FuzzHarness.h"
#include "platform/data/Instantiate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::StartInput();
    Fuzz::WriteAsset("project.json", data, size);
    Fuzz::GameRun run;
    for (const char* path : {"templates/Mob.json", "templates/Diamond.json"}) {
        if (const auto t = run.assets->LoadTemplate(path))
            (void)Platform::InstantiateRoot(*t, nullptr);
    }
    run.Frames(5);
    run.Dump();
    return 0;
}
