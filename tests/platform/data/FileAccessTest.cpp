// How the game opens files: a file it opens by itself must be a regular file and
// never makes it wait; a file the user names may be a pipe, but not a directory;
// a file read whole stops at its limit; a write that fails says so.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/TempDir.h"
#include "platform/data/FileAccess.h"

namespace {

namespace fs = std::filesystem;
using Platform::FileOrigin;

class FileAccessTest : public ::testing::Test {
protected:
    fs::path MakeFifo(const char* name) const {
        const fs::path fifo = temp_.Path() / name;
        EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        return fifo;
    }

    RoadguardTest::TempDir temp_;
};

TEST_F(FileAccessTest, AGameFileMustBeARegularFileAndEachOtherKindIsNamed) {
    const fs::path dir = temp_.Path();
    std::ofstream(dir / "plain.json") << "{}";
    fs::create_directory(dir / "folder.json");
    fs::create_symlink("loop.json", dir / "loop.json");
    // Nobody writes to the pipe: opening it for reading the ordinary way would wait for ever.
    const fs::path fifo = MakeFifo("pipe.json");

    struct Case {
        fs::path path;
        const char* problem;
    };
    const Case cases[] = {{dir / "plain.json", ""},
                          {dir / "folder.json", "is a directory, not a file"},
                          {dir / "loop.json", "is a loop of symbolic links"},
                          {fifo, "is a pipe, not a regular file"},
                          {"/dev/zero", "is a device, not a regular file"},
                          {dir / "missing.json", "does not exist"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        EXPECT_EQ(Platform::DescribeUnusableFile(c.path, FileOrigin::Game), c.problem);
        std::string problem;
        const auto text = Platform::ReadWholeFile(c.path, FileOrigin::Game, 1024, problem);
        EXPECT_EQ(text.has_value(), std::string(c.problem).empty());
        EXPECT_EQ(problem, c.problem);
    }
    EXPECT_EQ(Platform::DescribeUnusableFile(dir / "missing.json", FileOrigin::Game, true), "");
}

TEST_F(FileAccessTest, AUserFileMayBeAPipeButNotADirectoryAndStopsAtItsLimit) {
    const fs::path fifo = MakeFifo("input.jsonl");
    std::thread writer([&fifo] { std::ofstream(fifo) << "from the pipe\n"; });
    std::string problem;
    const auto piped = Platform::ReadWholeFile(fifo, FileOrigin::User, 1024, problem);
    writer.join();
    ASSERT_TRUE(piped) << problem;
    EXPECT_EQ(*piped, "from the pipe\n");

    EXPECT_FALSE(Platform::ReadWholeFile(temp_.Path(), FileOrigin::User, 1024, problem));
    EXPECT_EQ(problem, "is a directory, not a file");

    // A source that never ends is read up to the limit, not to the end of memory.
    EXPECT_FALSE(Platform::ReadWholeFile("/dev/zero", FileOrigin::User, 1 << 20, problem));
    EXPECT_EQ(problem, "is larger than 1 MB, the most a file read whole may hold");

    const fs::path big = temp_.Path() / "big.json";
    std::ofstream(big) << std::string(2000, ' ');
    EXPECT_FALSE(Platform::ReadWholeFile(big, FileOrigin::Game, 1999, problem));
    EXPECT_TRUE(Platform::ReadWholeFile(big, FileOrigin::Game, 2000, problem));
}

TEST_F(FileAccessTest, AGameFileToAppendToIsNeverAPipeWithOrWithoutAReader) {
    const fs::path fifo = MakeFifo("analytics.jsonl");
    std::string problem;
    EXPECT_EQ(Platform::OpenGameFileForAppending(fifo, problem), -1);
    EXPECT_EQ(problem, "is a pipe, not a regular file");

    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    problem.clear();
    EXPECT_EQ(Platform::OpenGameFileForAppending(fifo, problem), -1);
    EXPECT_EQ(problem, "is a pipe, not a regular file");
    ::close(reader);

    const fs::path file = temp_.Path() / "new";
    const int fd = Platform::OpenGameFileForAppending(file, problem);
    ASSERT_GE(fd, 0) << problem;
    EXPECT_EQ(Platform::WriteAll(fd, "one\n"), "");
    ::close(fd);
    EXPECT_TRUE(fs::is_regular_file(file));
}

TEST_F(FileAccessTest, AWriteThatFailsIsNamed) {
    EXPECT_EQ(Platform::WriteWholeUserFile("/dev/full", "bytes"), "No space left on device");
    EXPECT_EQ(Platform::WriteWholeUserFile(temp_.Path(), "bytes"), "is a directory, not a file");
    const fs::path file = temp_.Path() / "out.png";
    EXPECT_EQ(Platform::WriteWholeUserFile(file, "bytes"), "");
    std::string problem;
    EXPECT_EQ(Platform::ReadWholeFile(file, FileOrigin::Game, 100, problem), "bytes");
}

}  // namespace
