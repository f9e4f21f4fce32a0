#pragma once
// FileAccess: how the game opens the files it reads and writes, so that no file
// makes it block, hold more memory than the file is worth, or report a failed
// write as done.
//
// Two kinds of path. A file the game opens by itself (the data folder's files,
// the save's neighbours, the analytics file) must be a regular file, and is
// opened without blocking: a pipe or a device put in its place is refused by
// name. A path the user names on the command line may also be a pipe or a
// device (`--input <(...)` is a fair use); only a directory is refused there.
// A file read whole has a size limit, so an endless source ends in an error.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

enum class FileOrigin {
    Game,  // opened by the game itself: a regular file only
    User,  // named by the user: also a pipe or a device, never a directory
};

// The most a data file (scene, template, level, settings) may hold. The game's
// own files are a few hundred kilobytes.
inline constexpr std::size_t kMaxDataFileBytes = 16u << 20;

// Why `path` cannot be opened as a file of `origin`: "" when it can (it need not
// exist yet when `mayBeMissing`). Follows symbolic links; a loop of them is named.
[[nodiscard]] std::string DescribeUnusableFile(const std::filesystem::path& path, FileOrigin origin,
                                               bool mayBeMissing = false);

// The whole contents of `path`, or none with `problem` saying why: it cannot be
// opened (see DescribeUnusableFile), cannot be read, or holds more than `limit`
// bytes. Memory stays within the limit whatever the source.
[[nodiscard]] std::optional<std::string> ReadWholeFile(const std::filesystem::path& path,
                                                       FileOrigin origin, std::size_t limit,
                                                       std::string& problem);

// A file descriptor opened for reading (-1 with `problem` when it cannot be).
// A Game file is opened without blocking and checked after opening, so a file
// swapped for a pipe in between is refused too; a User file may block until a
// pipe's writer comes, as the user asked.
[[nodiscard]] int OpenForReading(const std::filesystem::path& path, FileOrigin origin,
                                 std::string& problem);

// A file descriptor of a regular file the game writes by itself, opened to
// append (created when missing) without blocking; -1 with `problem` otherwise.
[[nodiscard]] int OpenGameFileForAppending(const std::filesystem::path& path, std::string& problem);

// Writes `bytes` as the whole of the file a user named (created or truncated; a
// pipe or a device is written as it is): "" when every byte went out and the
// file closed cleanly, else why not (a full disk, /dev/full).
[[nodiscard]] std::string WriteWholeUserFile(const std::filesystem::path& path,
                                             std::string_view bytes);

// Writes all of `bytes` to `fd`: "" when every byte was written, else why not.
[[nodiscard]] std::string WriteAll(int fd, std::string_view bytes);

// The text of an errno value, as the C library words it.
[[nodiscard]] std::string DescribeErrno(int error);

}  // namespace Platform
