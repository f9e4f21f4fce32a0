#pragma once
// FuzzHarness: what the fuzz targets share. Each target writes its input in the
// place of one data file in a private copy of the shipped assets (made once per
// process and removed at exit), then reads and plays it through a fresh runtime
// with the services the game installs, as a run of the game would.
//
// The game keeps some state for the whole process (the screen size, the random
// numbers, the level flags, the --test-level override, the project settings);
// StartInput puts all of it back as a fresh process has it, so that a finding
// reproduces from its input alone, whatever ran before it.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/data/AssetLibrary.h"
#include "platform/scene/Runtime.h"

namespace Fuzz {

// The private copy of the assets folder.
[[nodiscard]] const std::filesystem::path& Assets();

// Writes `size` bytes as the file at the assets-relative `path` of the copy.
void WriteAsset(std::string_view path, const std::uint8_t* data, std::size_t size);
// Puts the shipped file back at `path` of the copy.
void RestoreAsset(std::string_view path);

// Resets the process-wide state before an input.
void StartInput();

// One run of the game on the copy: a runtime with the asset library (project.json
// read), the save in memory, analytics in memory, haptics without a device,
// pointer input, the UI, physics, tweens and animation, in the game's order.
struct GameRun {
    std::unique_ptr<Platform::Runtime> runtime;
    Platform::AssetLibrary* assets = nullptr;  // owned by the runtime

    GameRun();
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // Runs `count` frames of 1/60 s.
    void Frames(int count);
    // What --dump writes: every object and component field, as text.
    void Dump();
};

}  // namespace Fuzz
