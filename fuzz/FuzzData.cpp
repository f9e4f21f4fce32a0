// The scene, template and level files. The input is one such file, played as the
// game plays its kind:
//   - a scene file (an object with "objects") as --scene plays one: loaded and
//     built as the scene "Game", then run;
//   - a file whose root carries a Level as --test-level plays one: checked as a
//     level, then built under a level pool as the level handler builds it (in a
//     scene of its own: reading the game scene's own files for every input would
//     take nearly all of the time);
//   - any other file as a template the game instantiates (a pool's or a spawner's
//     object): built at the root of an empty scene, then run.
// Every path reads, decodes the components, resolves the references, builds the
// objects, runs their hooks for a few frames, takes a snapshot and tears it down.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzHarness.h"
#include "core/Level.h"
#include "platform/data/Instantiate.h"
#include "platform/data/Json.h"
#include "platform/data/Reflect.h"

namespace {

bool IsSceneFile(std::string_view text) {
    std::string problem;
    const std::optional<Platform::Json> doc = Platform::ParseJsonDocument(text, problem);
    return doc && doc->is_object() && doc->contains("objects");
}

void PlayScene() {
    Fuzz::GameRun run;
    Platform::UseAssetLibraryForScenes(*run.runtime, *run.assets, {{"Game", "Fuzz"}});
    run.runtime->LoadSceneNow("Game");
    run.Frames(3);
    run.Dump();
}

void PlayLevelOrTemplate() {
    Fuzz::GameRun run;
    const auto file = run.assets->LoadTemplateFile(Fuzz::Assets() / "levels" / "Fuzz.json");
    if (!file || file->roots.empty())
        return;
    const auto isLevel = [](const Platform::Component& c) {
        return dynamic_cast<const Level*>(&c) != nullptr;
    };
    if (Platform::detail::TemplateRootHas(*file, isLevel)) {
        // What --test-level refuses never reaches the scene.
        if (!Level::CheckIsLevel(*file, *run.assets) ||
            Platform::detail::TemplateFailsCheck(*file, isLevel))
            return;
        Platform::GameObject& pool = run.runtime->CreateObject("Level Pool");
        (void)Platform::Instantiate(Platform::TemplateRef<Level>{file, "levels/Fuzz.json"},
                                    &pool.GetTransform());
    } else {
        (void)Platform::InstantiateRoot(*file, nullptr);
    }
    run.Frames(3);
    run.Dump();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::StartInput();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (IsSceneFile(text)) {
        Fuzz::WriteAsset("scenes/Fuzz.json", data, size);
        PlayScene();
    } else {
        Fuzz::WriteAsset("levels/Fuzz.json", data, size);
        PlayLevelOrTemplate();
    }
    return 0;
}
