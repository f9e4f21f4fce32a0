// The save store's contract on both stores, and the SQLite store's handling
// of damaged files and its default location.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/TempDir.h"
#include "platform/log/Log.h"
#include "platform/scene/Runtime.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "platform/storage/SaveStore.h"

namespace fs = std::filesystem;
using Platform::KeyValueStore;

namespace {

// Keys that would break a store that pastes keys into its SQL, and keys that
// differ only where a sloppy store would merge them.
const std::vector<std::string> kAwkwardKeys = {
    "levels",
    "priozes_1",
    "priozes_12",
    "it's",
    "\"quoted\"",
    "'); DROP TABLE entries; --",
    "x' OR '1'='1",
    "%_*?",
    "",
    "ключ ünï 🎮",
    std::string("a\0b", 3),
    std::string(2000, 'k'),
};

// Holds the Warning and higher lines logged during its lifetime. The capture callback keeps
// `this`, so the object has to stay where it was built. The destructor clears the capture instead
// of restoring an earlier one, so two of these must not overlap.
struct LogLines {
    LogLines() {
        Platform::Log::SetCapture([this](Platform::Log::Level level, std::string_view line) {
            // Lower levels are dropped, so a test can require an empty list for a clean open or
            // exactly one line for a single warning.
            if (level >= Platform::Log::Level::Warning)
                lines.emplace_back(line);
        });
    }
    ~LogLines() { Platform::Log::SetCapture(nullptr); }
    [[nodiscard]] bool AnyMentions(std::string_view text) const {
        for (const auto& l : lines) {
            if (l.find(text) != std::string::npos)
                return true;
        }
        return false;
    }
    std::vector<std::string> lines;
};

// Binary mode keeps the bytes exact. A file that cannot be opened reads as an empty string, not as
// an error, so callers that need content check for it.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file. The stream is a temporary, so it is flushed and closed at the end of
// the statement and the next line already sees the bytes.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The files next to `save` that a recovery moved aside.
std::vector<fs::path> AsideFiles(const fs::path& save) {
    std::vector<fs::path> found;
    const std::string prefix = save.filename().string() + ".corrupt-";
    for (const auto& entry : fs::directory_iterator(save.parent_path())) {
        const std::string name = entry.path().filename().string();
        // `rfind(prefix, 0) == 0` means "starts with", here "save.db.corrupt-". Names with "-wal"
        // or "-shm" are skipped so that one recovery counts as one file even if its side files
        // were moved along with it.
        if (name.rfind(prefix, 0) == 0 && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos) {
            found.push_back(entry.path());
        }
    }
    return found;
}

// Needs a store that holds none of these keys. It leaves the awkward keys at 100 to 111 in list
// order and "overwritten" at 3, and the reopening test reads exactly those values back.
void ExpectStoreContract(KeyValueStore& store) {
    for (const auto& key : kAwkwardKeys) {
        SCOPED_TRACE("key of length " + std::to_string(key.size()) + ": " + key);
        // Two different defaults for the same missing key show that a miss returns the caller's
        // default and that the first read did not store its own.
        EXPECT_EQ(store.GetInt(key, 7), 7);
        EXPECT_EQ(store.GetInt(key, -3), -3);
    }
    std::int32_t value = 100;
    // All writes come before the first read, so merged keys show up: "priozes_1" gets 101 and
    // "priozes_12" gets 102, and a store that confused them would return 102 for both.
    for (const auto& key : kAwkwardKeys)
        store.SetInt(key, value++);
    value = 100;
    for (const auto& key : kAwkwardKeys) {
        SCOPED_TRACE("key of length " + std::to_string(key.size()) + ": " + key);
        EXPECT_EQ(store.GetInt(key, 0), value++);
    }
    // The key with the NUL inside was given 110 above, while plain "a" was never written. A store
    // that cut keys at the NUL would return 110 here.
    EXPECT_EQ(store.GetInt("a", 0), 0) << "a key with a NUL must not read as its prefix";

    store.SetInt("overwritten", 2);
    store.SetInt("overwritten", 3);
    EXPECT_EQ(store.GetInt("overwritten", 0), 3);
    // Both ends of the 32-bit range have to come back without wrapping or narrowing.
    store.SetInt("min", std::numeric_limits<std::int32_t>::min());
    store.SetInt("max", std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(store.GetInt("min", 0), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(store.GetInt("max", 0), std::numeric_limits<std::int32_t>::max());
}

class SaveStoreTest : public ::testing::Test {
protected:
    // `dir` must stay declared before `save`, whose initializer calls `dir.Path()`.
    RoadguardTest::TempDir dir;
    fs::path save = dir.Path() / "save.db";
};

}  // namespace

TEST(MemoryKeyValueStoreTest, KeepsTheStoreContract) {
    Platform::MemoryKeyValueStore store;
    ExpectStoreContract(store);
}

TEST_F(SaveStoreTest, KeepsTheStoreContractAndKeepsValuesAcrossReopening) {
    const LogLines log;
    {
        // The inner scope destroys the first store before the second open, so the values read
        // below come from the file and not from a live object.
        const auto store = Platform::OpenSaveStore(save);
        ExpectStoreContract(*store);
    }
    const auto store = Platform::OpenSaveStore(save);
    std::int32_t value = 100;
    for (const auto& key : kAwkwardKeys) {
        SCOPED_TRACE("key of length " + std::to_string(key.size()) + ": " + key);
        EXPECT_EQ(store->GetInt(key, 0), value++);
    }
    EXPECT_EQ(store->GetInt("overwritten", 0), 3);
    // The streamed message is evaluated only when the expectation fails, so `front()` is never
    // called on an empty list.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    EXPECT_TRUE(AsideFiles(save).empty());
}

TEST_F(SaveStoreTest, CreatesMissingFoldersAndUsesAWriteAheadLog) {
    // Neither "a" nor "b" exists yet, so the open has to create more than one level of folders.
    const fs::path nested = dir.Path() / "a" / "b" / "save.db";
    const auto store = Platform::OpenSaveStore(nested);
    store->SetInt("levels", 1);
    EXPECT_TRUE(fs::exists(nested));
    // While the connection is open the committed write sits in the WAL file.
    EXPECT_TRUE(fs::exists(nested.string() + "-wal"));
}

// How a save file can be damaged before the game opens it.
struct Damage {
    // Becomes the last part of the test's name, so it may hold only characters that GoogleTest
    // accepts there, such as letters and digits.
    const char* name;
    // Edits the file at the given path in place. It runs after the store is closed, so no open
    // connection competes with it.
    std::function<void(const fs::path&)> apply;
};

class DamagedSaveTest : public SaveStoreTest, public ::testing::WithParamInterface<Damage> {};

// Fills a save, closes it, damages it and opens it again. The open must succeed with an empty
// store, and the damaged bytes must survive in one file set aside.
TEST_P(DamagedSaveTest, IsMovedAsideAndTheStoreStartsEmpty) {
    {
        const auto store = Platform::OpenSaveStore(save);
        // Enough rows to make the file larger than five blocks of 4096 bytes, which the
        // overwriting case checks before it does its damage.
        for (int i = 0; i < 3000; ++i)
            store->SetInt("priozes_" + std::to_string(i), 1);
        store->SetInt("levels", 5);
    }
    GetParam().apply(save);
    // Taken after the damage, because the file set aside is compared with what recovery found and
    // not with the healthy save.
    const std::string damaged = ReadFile(save);

    const LogLines log;
    {
        const auto store = Platform::OpenSaveStore(save);
        EXPECT_EQ(store->GetInt("levels", 0), 0);
        EXPECT_EQ(store->GetInt("priozes_7", 0), 0);
        // Written to the replacement store, so the last open can tell a working new file from one
        // that is merely empty: 1 is neither the old 5 nor the default 0.
        store->SetInt("levels", 1);
    }
    const auto aside = AsideFiles(save);
    // An ASSERT, because `front()` below needs an element.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside.front()), damaged) << "the damaged file is kept as it was";
    EXPECT_TRUE(log.AnyMentions(save.string())) << "the recovery is logged with the file's path";

    // The fresh save is a working one.
    const auto reopened = Platform::OpenSaveStore(save);
    EXPECT_EQ(reopened->GetInt("levels", 0), 1);
    // Still one file: the second open found nothing to recover.
    EXPECT_EQ(AsideFiles(save).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedSaveTest,
    ::testing::Values(Damage{"NotADatabase",
                             [](const fs::path& p) {
                                 // The file does not begin with SQLite's header text, so it cannot
                                 // pass as a database at all.
                                 WriteFile(p, std::string(8192, 'x') + "not a database");
                             }},
                      Damage{"HeaderIntactPagesOverwritten",
                             [](const fs::path& p) {
                                 std::string bytes = ReadFile(p);
                                 // A failed ASSERT inside this lambda leaves only the lambda. The
                                 // test then goes on with an undamaged file and fails at its later
                                 // checks as well.
                                 ASSERT_GT(bytes.size(), 5u * 4096);
                                 // Starting at 4096 leaves the header block whole, so the file
                                 // still looks like a database and the damage lies only in what
                                 // follows. Every seventh byte from there on is overwritten.
                                 for (std::size_t i = 4096; i < bytes.size(); i += 7)
                                     bytes[i] = '\x5a';
                                 WriteFile(p, bytes);
                             }},
                      Damage{"TruncatedMidPage",
                             [](const fs::path& p) {
                                 const std::string bytes = ReadFile(p);
                                 // The extra 100 bytes keep the cut off a page boundary. With
                                 // 4096-byte pages, a file of 40960 bytes is cut to 20580, which
                                 // is five pages and 100 bytes.
                                 WriteFile(p, bytes.substr(0, bytes.size() / 2 + 100));
                             }}),
    [](const ::testing::TestParamInfo<Damage>& p) { return p.param.name; });

TEST_F(SaveStoreTest, TheJournalOfADamagedFileDoesNotReachTheFreshOne) {
    // The state a crash leaves: committed values still in the write-ahead log,
    // and, here, a main file whose pages are damaged.
    std::string mainFile;
    std::string journal;
    {
        // Closing this store folds its journal into the main file, so the 3000 rows are in the
        // pages that get damaged below.
        const auto store = Platform::OpenSaveStore(save);
        for (int i = 0; i < 3000; ++i)
            store->SetInt("priozes_" + std::to_string(i), 1);
    }
    {
        const auto store = Platform::OpenSaveStore(save);
        store->SetInt("levels", 8);
        // Both files are read while the store is still open. Closing the last connection would
        // move "levels" into the main file and remove the journal.
        mainFile = ReadFile(save);
        journal = ReadFile(save.string() + "-wal");
    }
    // An empty journal would make the rest of the test pass without testing anything, since there
    // would be nothing to carry over.
    ASSERT_FALSE(journal.empty());
    for (std::size_t i = 4096; i < mainFile.size(); i += 7)
        mainFile[i] = '\x5a';
    WriteFile(save, mainFile);
    // Put back beside the damaged file because closing the store took it away. It holds the
    // committed value 8 for "levels".
    WriteFile(save.string() + "-wal", journal);

    const LogLines log;
    {
        const auto store = Platform::OpenSaveStore(save);
        // Reading 8 here would mean that the old journal had been applied to the new database.
        EXPECT_EQ(store->GetInt("levels", 0), 0);
        EXPECT_EQ(store->GetInt("priozes_7", 0), 0);
    }
    ASSERT_EQ(AsideFiles(save).size(), 1u);
    // A second open catches a stale journal left next to the new file, which could otherwise be
    // picked up only now.
    const auto reopened = Platform::OpenSaveStore(save);
    EXPECT_EQ(reopened->GetInt("levels", 0), 0);
    EXPECT_EQ(AsideFiles(save).size(), 1u) << "the fresh save must open clean";
}

TEST_F(SaveStoreTest, ADirectoryAtThePathIsLeftAloneAndTheRunKeepsValuesInMemory) {
    // Creates "save.db" itself as a directory with a child, so no database file can be opened or
    // created at that path.
    fs::create_directories(save / "inside");
    const LogLines log;
    const auto store = Platform::OpenSaveStore(save);
    EXPECT_TRUE(log.AnyMentions("memory"));
    EXPECT_EQ(store->GetInt("levels", 0), 0);
    // The value has to be readable again in this run although nothing can be stored at the path.
    store->SetInt("levels", 2);
    EXPECT_EQ(store->GetInt("levels", 0), 2);
    EXPECT_TRUE(fs::is_directory(save / "inside"));
    EXPECT_TRUE(AsideFiles(save).empty());
}

// A save the player may read but not write (a read-only file in a read-only
// folder) is still their progress: it is read, play goes on in memory, and
// the file is neither moved aside nor changed. Run in a child process that
// gives up root first, since root writes read-only files anyway.
TEST_F(SaveStoreTest, ASaveThatCannotBeWrittenIsReadAndKeptAsItIs) {
    {
        const auto store = Platform::OpenSaveStore(save);
        store->SetInt("levels", 3);
        store->SetInt("vibrator", 0);
    }
    // Read permission goes to everyone, not just the owner, because the child may read the file as
    // a different user. The folder also keeps its execute bits, without which the file inside
    // could not be reached.
    fs::permissions(save, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec |
                                    fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    // Giving up root cannot be undone, so it happens in a child. The parent keeps the rights it
    // needs to restore the permissions.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        // The group is changed first, because after `setuid` the process no longer has the right
        // to change it. A run that is not root skips both calls, since the permissions already
        // bind it.
        if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(10);
        const LogLines log;
        const auto store = Platform::OpenSaveStore(save);
        // The defaults differ from the stored values, so "vibrator" read as 0 proves that the row
        // was found: a miss would give 1.
        if (store->GetInt("levels", 0) != 3 || store->GetInt("vibrator", 1) != 0)
            _exit(11);
        store->SetInt("levels", 4);
        if (store->GetInt("levels", 0) != 4)
            _exit(12);
        if (log.lines.size() != 1 || !log.AnyMentions("will not be kept"))
            _exit(13);
        // `_exit` ends the child here, without running the parent's exit handlers or going on with
        // the remaining tests. Expectations that fail in the child would not reach the parent, so
        // results travel as exit codes.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Write access comes back before the status is asserted, so a failing ASSERT does not leave
    // the folder read-only.
    fs::permissions(dir.Path(), fs::perms::owner_all, fs::perm_options::add);
    fs::permissions(save, fs::perms::owner_write, fs::perm_options::add);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "10: cannot drop root, 11: values not read, 12: not kept in memory, 13: not one warning";
    EXPECT_TRUE(AsideFiles(save).empty());
    // 3 and not 4: the child's later write stayed in its memory.
    EXPECT_EQ(Platform::OpenSaveStore(save)->GetInt("levels", 0), 3) << "the file is unchanged";
}

// A disk that is full fails the open with an I/O error (the journal's index
// cannot be made); the save is whole and is played on from, neither moved aside
// nor changed. A child process limits the size of the files it may write, which
// fails the same way without filling a disk.
TEST_F(SaveStoreTest, ASaveOnAFullDiskIsReadAndKeptAsItIs) {
    {
        const auto store = Platform::OpenSaveStore(save);
        store->SetInt("levels", 7);
        store->SetInt("priozes_2", 1);
    }
    // Taken after the store has closed, so it is the settled file that the child must leave byte
    // for byte alone.
    const std::string before = ReadFile(save);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
        // Soft and hard limit are both 4096 bytes and bind only the child. Reading larger files
        // still works, but growing a file past that size fails.
        const rlimit small{4096, 4096};
        if (setrlimit(RLIMIT_FSIZE, &small) != 0)
            _exit(10);
        const LogLines log;
        const auto store = Platform::OpenSaveStore(save);
        if (store->GetInt("levels", 0) != 7 || store->GetInt("priozes_2", 0) != 1)
            _exit(11);
        store->SetInt("levels", 8);
        if (store->GetInt("levels", 0) != 8)
            _exit(12);
        if (log.lines.size() != 1 || !log.AnyMentions("will not be kept") ||
            !log.AnyMentions(save.string()))
            _exit(13);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "10: no file size limit, 11: values not read, 12: not kept in memory, 13: not one "
           "warning naming the save";
    EXPECT_TRUE(AsideFiles(save).empty()) << "a whole save is never moved aside";
    // Compared inside EXPECT_TRUE so that a mismatch prints the message and not two binary files.
    EXPECT_TRUE(ReadFile(save) == before) << "the file is unchanged";
    // The parent never had the limit, so the save opens normally and still holds 7, not the
    // child's 8.
    EXPECT_EQ(Platform::OpenSaveStore(save)->GetInt("levels", 0), 7) << "once there is room";
}

TEST_F(SaveStoreTest, InstalledStoreIsTheRuntimesKeyValueStore) {
    Platform::Runtime runtime;
    KeyValueStore& store = Platform::InstallSaveStore(runtime, save);
    // The returned reference and the registered service must be the same object, so a write
    // through one is seen through the other.
    EXPECT_EQ(runtime.GetService<KeyValueStore>(), &store);
    store.SetInt("levels", 9);
    EXPECT_EQ(runtime.GetService<KeyValueStore>()->GetInt("levels", 0), 9);
    EXPECT_TRUE(fs::exists(save));
}

namespace {

// Sets or unsets an environment variable for one scope.
class ScopedEnv {
public:
    // A null `value` unsets the variable, while "" sets it to empty; the path test needs both. The
    // old value is copied before the change, because the text `getenv` returns may not survive
    // `setenv`.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    // A variable that was not set before is removed again and not left behind as an empty one.
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    // A copy would restore the variable a second time, possibly after someone else had changed it.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Borrowed and not copied, so the name has to outlive the object; string literals do.
    const char* name_;
    // Empty means that the variable did not exist, which is different from holding an empty
    // string.
    std::optional<std::string> old_;
};

}  // namespace

TEST(DefaultSavePathTest, FollowsXdgDataHomeElseTheHomeFolder) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // Only an absolute XDG_DATA_HOME is used. Unset, empty and relative values all fall back to
    // the same folder under HOME.
    const Case cases[] = {
        {"/data/me", "/home/me", "/data/me/roadguard/save.db"},
        {nullptr, "/home/me", "/home/me/.local/share/roadguard/save.db"},
        {"", "/home/me", "/home/me/.local/share/roadguard/save.db"},
        {"relative/dir", "/home/me", "/home/me/.local/share/roadguard/save.db"},
    };
    for (const Case& c : cases) {
        // Built anew for each case and undone at the end of the iteration, so no case sees the
        // variables of the one before.
        const ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        const ScopedEnv home("HOME", c.home);
        EXPECT_EQ(Platform::DefaultSavePath(), fs::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
    }
}

TEST_F(SaveStoreTest, ASaveDamagedWhileOpenIsReplacedAndTheRunGoesOn) {
    const auto store = Platform::OpenSaveStore(save);
    for (int i = 0; i < 300; ++i)
        store->SetInt("priozes_" + std::to_string(i), 1);
    // Something else overwrites the database and its journal under the open store.
    WriteFile(save, std::string(64 * 1024, 'x'));
    // The journal and its index are overwritten too. Otherwise the open store could still find the
    // committed rows there and never meet the damage.
    WriteFile(save.string() + "-wal", "");
    WriteFile(save.string() + "-shm", std::string(32 * 1024, '\0'));

    const LogLines log;
    // This read is what runs into the damage. It must return the default and not the 1 written
    // earlier, and the same store object must go on working afterwards.
    EXPECT_EQ(store->GetInt("priozes_7", 0), 0);
    store->SetInt("levels", 3);
    EXPECT_EQ(store->GetInt("levels", 0), 3);
    EXPECT_EQ(AsideFiles(save).size(), 1u);
    EXPECT_TRUE(log.AnyMentions("moved it to"));
    // Opened while the first store is still open, so the value must already be in the new file and
    // not only in the first store's memory.
    const auto reopened = Platform::OpenSaveStore(save);
    EXPECT_EQ(reopened->GetInt("levels", 0), 3);
}
