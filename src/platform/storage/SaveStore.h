#pragma once
// SaveStore: opens the game's save, an SQLite database with one table of text
// keys and 32-bit integers (WAL journal, every write its own committed
// transaction), and installs it as the Runtime's KeyValueStore.
//
// A save whose contents are damaged is moved aside (renamed with a
// ".corrupt-<time>" suffix, never deleted), logged, and replaced by a fresh
// one, so the game goes on with defaults. If no file can be used at all the
// store runs from memory for this run and says so in the log. A save the
// system will not let us write (a read-only file or folder, a full disk, an
// I/O error) is the player's progress, not damage: it is read into memory if
// it can be, left as it is, and the log says once that this run's progress
// will not be kept.

#include <filesystem>
#include <memory>

#include "platform/storage/KeyValueStore.h"

namespace Platform {

class Runtime;

// $XDG_DATA_HOME/roadguard/save.db, or ~/.local/share/roadguard/save.db when
// XDG_DATA_HOME is unset or not absolute.
[[nodiscard]] std::filesystem::path DefaultSavePath();

// Opens (creating it and its folder if need be) the save database at `path`.
// Never null and never throws.
[[nodiscard]] std::unique_ptr<KeyValueStore> OpenSaveStore(const std::filesystem::path& path);

// Opens the save at `path` (empty: DefaultSavePath()) as the runtime's KeyValueStore.
KeyValueStore& InstallSaveStore(Runtime& runtime, const std::filesystem::path& path);
// Installs a given store (tests install a MemoryKeyValueStore).
KeyValueStore& InstallSaveStore(Runtime& runtime, std::unique_ptr<KeyValueStore> store);

// Storage has no component types; present so every platform kind registers alike.
void RegisterStorageTypes();

}  // namespace Platform
