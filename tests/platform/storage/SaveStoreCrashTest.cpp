// A save survives its process being killed: every value whose write had
// returned before SIGKILL is there when the save is opened again.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/TempDir.h"
#include "platform/log/Log.h"
#include "platform/storage/SaveStore.h"

namespace {

// Enough commits that the kill lands in the middle of a steady stream of writes.
constexpr std::int32_t kWritesBeforeKill = 150;

[[noreturn]] void RunWriter(const std::filesystem::path& save, int progressFd) {
    const auto store = Platform::OpenSaveStore(save);
    // Runs until killed; a vanished parent ends it through SIGPIPE.
    for (std::int32_t i = 0;; ++i) {
        store->SetInt("key" + std::to_string(i), i);
        store->SetInt("last", i);
        // Only a value whose writes have returned is reported.
        if (write(progressFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i))
            _exit(2);
    }
}

// Reads reported values until `until` returns true or the pipe ends; the last one seen.
template <class Stop>
std::int32_t ReadProgress(int fd, std::int32_t last, Stop until) {
    std::vector<char> pending;
    char buffer[256];
    while (!until(last)) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        pending.insert(pending.end(), buffer, buffer + n);
        while (pending.size() >= sizeof last) {
            std::memcpy(&last, pending.data(), sizeof last);
            pending.erase(pending.begin(), pending.begin() + sizeof last);
        }
    }
    return last;
}

}  // namespace

TEST(SaveStoreCrashTest, KeepsEveryValueCommittedBeforeSigkill) {
    const RoadguardTest::TempDir dir;
    const auto save = dir.Path() / "save.db";
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        RunWriter(save, fds[1]);
    }
    close(fds[1]);

    std::int32_t last =
        ReadProgress(fds[0], -1, [](std::int32_t v) { return v >= kWritesBeforeKill; });
    ASSERT_GE(last, kWritesBeforeKill) << "the writer stopped early";
    ASSERT_EQ(kill(child, SIGKILL), 0);
    // Values reported between our read and the kill are committed too.
    last = ReadProgress(fds[0], last, [](std::int32_t) { return false; });
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    std::vector<std::string> warnings;
    Platform::Log::SetCapture([&](Platform::Log::Level level, std::string_view line) {
        if (level >= Platform::Log::Level::Warning)
            warnings.emplace_back(line);
    });
    const auto store = Platform::OpenSaveStore(save);
    Platform::Log::SetCapture(nullptr);
    EXPECT_TRUE(warnings.empty()) << "a killed writer must not leave a damaged save: "
                                  << warnings.front();
    for (std::int32_t i = 0; i <= last; ++i) {
        ASSERT_EQ(store->GetInt("key" + std::to_string(i), -1), i) << "lost the write of key" << i;
    }
    // The writer may have committed one more value that it did not live to report.
    const std::int32_t stored = store->GetInt("last", -1);
    EXPECT_TRUE(stored == last || stored == last + 1) << stored << " vs reported " << last;
    EXPECT_EQ(store->GetInt("key" + std::to_string(last + 2), -1), -1);
}
