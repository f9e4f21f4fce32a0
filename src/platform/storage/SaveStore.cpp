/*
 * Picks the save's location and installs a store as the runtime's KeyValueStore. The path overload
 * resolves an empty path, opens the store and passes it to the other overload, which moves it into
 * the runtime.
 */
#include "platform/storage/SaveStore.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace Platform {

namespace {

// The home folder: $HOME, else the password database's entry.
std::filesystem::path HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    // sysconf gives -1 when it has no limit to report; the buffer is then 16384 bytes.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry also returns 0, but leaves found null.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir) {
        // pw_dir points into buffer, so the returned path takes its own copy.
        return found->pw_dir;
    }
    return ".";
}

}  // namespace

std::filesystem::path DefaultSavePath() {
    std::filesystem::path base;
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        base = HomeDirectory() / ".local" / "share";
    }
    return base / "roadguard" / "save.db";
}

KeyValueStore& InstallSaveStore(Runtime& runtime, const std::filesystem::path& path) {
    return InstallSaveStore(runtime, OpenSaveStore(path.empty() ? DefaultSavePath() : path));
}

KeyValueStore& InstallSaveStore(Runtime& runtime, std::unique_ptr<KeyValueStore> store) {
    return runtime.SetService<KeyValueStore>(std::move(store));
}

void RegisterStorageTypes() {}

}  // namespace Platform
