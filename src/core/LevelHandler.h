#pragma once
// LevelHandler: at each load of the game scene, clones the level layout chosen
// by the saved level index under `pool`, marks the game startable and sets up
// the level's input, which brings in the main menu. The list repeats from its
// first entry once every layout has been played; a test level, when set,
// is played whatever the saved index. An entry whose file is broken is left
// out of the list (and logged), so the others are still played in turn.
//
// The layouts are read when the choice needs them, in list order: at saved index
// N the first N + 1 that load decide it, and the whole list is read only once
// the list repeats. A broken entry past the chosen one is told when a later
// choice reaches it (validation tells it at once).

#include <string>
#include <vector>

#include "core/Singleton.h"
#include "platform/data/LazyTemplateRef.h"
#include "platform/data/TemplateRef.h"

namespace Platform {
class Transform;
template <class T>
class TypeBuilder;
}  // namespace Platform

class Level;

class LevelHandler : public Singleton<LevelHandler> {
public:
    static void Reflect(Platform::TypeBuilder<LevelHandler>& t);

    void Start() override;

    // Chooses, instantiates and records the level; sets GameManager::CanStart.
    // Without a test level and with an empty list, does nothing.
    void CreateLevel();
    // The level of this scene; null before CreateLevel has made one.
    [[nodiscard]] Level* GetLevel() const;

    // The position in a list of `count` layouts played at saved index
    // `savedLevel` (0 for an empty list).
    [[nodiscard]] static int ChooseLevelIndex(int savedLevel, int count);

    // A level played instead of the scene's choice, in every scene load of this
    // process (the command line's --test-level). An unset one clears it.
    static void SetTestLevelOverride(Platform::TemplateRef<Level> level);
    [[nodiscard]] static const Platform::TemplateRef<Level>& GetTestLevelOverride();

private:
    // The entries of allLevels whose files load as levels, in order, read until there are
    // more than `enough` (all of them when `enough` is negative); logs the others once.
    [[nodiscard]] std::vector<std::size_t> PlayableLevels(int enough) const;

    Platform::TemplateRef<Level> testLevel;
    Platform::Ref<Platform::Transform> pool;
    std::vector<Platform::LazyTemplateRef<Level>> allLevels;
    Platform::Ref<Level> crntLevel;
};
