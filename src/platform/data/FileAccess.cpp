/*
 * Wraps the POSIX file calls so that each failure comes back as a phrase without the path, such as
 * "does not exist". OpenForReading opens first and then judges the kind of file from the
 * descriptor, and ReadWholeFile builds on it and closes what it opened. The two openers hand their
 * descriptor to the caller, who must close it. WriteWholeUserFile sends its bytes through
 * WriteAll. The only state passed between steps is errno, which has to be read before another call
 * can overwrite it.
 */
#include "platform/data/FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace Platform {

namespace {

// What a file of this mode is, for the messages that refuse it.
std::string DescribeMode(mode_t mode, FileOrigin origin) {
    if (S_ISDIR(mode))
        return "is a directory, not a file";
    if (S_ISREG(mode))
        return {};
    // Only pipes and character devices pass here: a block device or a socket named by the user
    // falls through to the refusals below.
    if (origin == FileOrigin::User && (S_ISFIFO(mode) || S_ISCHR(mode)))
        return {};
    if (S_ISFIFO(mode))
        return "is a pipe, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "is a device, not a regular file";
    if (S_ISSOCK(mode))
        return "is a socket, not a regular file";
    return "is not a regular file";
}

std::string DescribeOpenFailure(int error) {
    if (error == ELOOP)
        return "is a loop of symbolic links";
    if (error == ENOENT)
        return "does not exist";
    return "cannot be opened: " + DescribeErrno(error);
}

std::string SizeText(std::size_t bytes) {
    // Whole megabytes are shortened, anything else is given exactly: 16777216 gives "16 MB",
    // 1500000 gives "1500000 bytes".
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0)
        return std::to_string(bytes >> 20) + " MB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

std::string DescribeErrno(int error) {
    return std::strerror(error);
}

std::string DescribeUnusableFile(const std::filesystem::path& path, FileOrigin origin,
                                 bool mayBeMissing) {
    struct stat st {};
    // Looks at the path without opening it, so a pipe cannot block here.
    if (::stat(path.c_str(), &st) != 0) {
        const int error = errno;
        if (error == ENOENT && mayBeMissing)
            return {};
        return DescribeOpenFailure(error);
    }
    return DescribeMode(st.st_mode, origin);
}

int OpenForReading(const std::filesystem::path& path, FileOrigin origin, std::string& problem) {
    // A game file is opened without blocking (a pipe put in its place would wait
    // for a writer for ever) and its kind is read from the open descriptor.
    const int flags = O_RDONLY | O_CLOEXEC | (origin == FileOrigin::Game ? O_NONBLOCK : 0);
    int fd = -1;
    // A signal can interrupt an open that waits, as on a user's pipe; that is no failure, so the
    // open is tried again.
    do {
        fd = ::open(path.c_str(), flags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        problem = DescribeOpenFailure(errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // The message is built before the close, which may change errno.
        problem = "cannot be read: " + DescribeErrno(errno);
        ::close(fd);
        return -1;
    }
    if (std::string kind = DescribeMode(st.st_mode, origin); !kind.empty()) {
        problem = std::move(kind);
        ::close(fd);
        return -1;
    }
    // The flag was only needed for the open; clearing that one bit keeps the others and hands the
    // caller an ordinary blocking descriptor.
    if (origin == FileOrigin::Game)
        (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, FileOrigin origin,
                                         std::size_t limit, std::string& problem) {
    const int fd = OpenForReading(path, origin, problem);
    if (fd < 0)
        return std::nullopt;
    // Every failure after the open leaves through here, so the descriptor is closed once. The
    // argument is evaluated before the close, so it still sees the errno of the failed read.
    const auto fail = [&](std::string why) -> std::optional<std::string> {
        problem = std::move(why);
        ::close(fd);
        return std::nullopt;
    };
    const std::string tooLarge =
        "is larger than " + SizeText(limit) + ", the most a file read whole may hold";
    try {
        std::string text;
        struct stat st {};
        // A regular file tells its size, so one that is too large is refused before any read and
        // the rest needs one allocation. A pipe or device is held to the limit by the loop alone.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            if (static_cast<std::size_t>(st.st_size) > limit)
                return fail(tooLarge);
            text.reserve(static_cast<std::size_t>(st.st_size));
        }
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return fail("cannot be read: " + DescribeErrno(errno));
            if (n == 0)
                break;
            // Tested again because a file may grow while it is read, and before appending so that
            // text never passes the limit. With a limit of 100000, a first chunk of 65536 is kept
            // and a second of 65536 is refused; exactly 100000 bytes would pass.
            if (text.size() + static_cast<std::size_t>(n) > limit)
                return fail(tooLarge);
            text.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(fd);
        return text;
    } catch (const std::bad_alloc&) {
        return fail("cannot be read: not enough memory");
    }
}

int OpenGameFileForAppending(const std::filesystem::path& path, std::string& problem) {
    // O_NONBLOCK: a pipe without a reader fails at once (ENXIO) instead of waiting
    // for one; one with a reader opens and is refused by its kind below.
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int error = errno;
        // ENXIO gets its own wording here, since DescribeOpenFailure would give only the system's
        // text.
        problem = error == ENXIO ? "is a pipe, not a regular file" : DescribeOpenFailure(error);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        problem = "cannot be written: " + DescribeErrno(errno);
        ::close(fd);
        return -1;
    }
    if (std::string kind = DescribeMode(st.st_mode, FileOrigin::Game); !kind.empty()) {
        problem = std::move(kind);
        ::close(fd);
        return -1;
    }
    (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::string WriteWholeUserFile(const std::filesystem::path& path, std::string_view bytes) {
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno == EISDIR ? "is a directory, not a file" : DescribeOpenFailure(errno);
    // A write problem takes precedence: the close below still runs but does not replace it.
    std::string problem = WriteAll(fd, bytes);
    // Some file systems report a failed write only when the file is closed.
    if (::close(fd) != 0 && problem.empty())
        problem = DescribeErrno(errno);
    return problem;
}

std::string WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return DescribeErrno(errno);
        // Without this, a write that takes nothing would repeat for ever, as bytes would not
        // shrink.
        if (n == 0)
            return "nothing was written";
        // A write may take only part: if 4 of 10 bytes go out, the next round sends the remaining
        // 6.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

}  // namespace Platform
