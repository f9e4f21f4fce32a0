// What the save store does with files at its path that are not plain saves of
// ours: another program's database is left byte for byte as it was; a path that
// reads as an SQLite URI is a file of that name; a number stored outside 32 bits
// is read as the nearest 32-bit one, said once; a pipe beside the save never
// makes the game wait.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "platform/TempDir.h"
#include "platform/log/Log.h"
#include "platform/storage/SaveStore.h"

namespace {

namespace fs = std::filesystem;

// The tests put an unusual file at or beside the save path, open it with OpenSaveStore and check
// the values read back and, where it matters, the warnings and what is left on disk. RunSql makes
// or alters databases through SQLite directly, ReadFile takes a file's bytes for a before and
// after comparison, and Warnings collects log lines while it is in scope. The store answers reads
// even when it keeps values only in memory, so a correct GetInt alone does not show that the file
// was used.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Opening creates the file if it is missing. A failed ASSERT leaves only this function, so the
// calling test carries on.
void RunSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << error;
    // SQLite allocates the message, so SQLite must free it; after a success the pointer is null
    // and this does nothing.
    sqlite3_free(error);
    sqlite3_close(db);
}

// The callback holds this, so an instance must stay where it was built. The destructor takes the
// callback away before lines is destroyed.
struct Warnings {
    Warnings() {
        Platform::Log::SetCapture([this](Platform::Log::Level level, std::string_view line) {
            if (level >= Platform::Log::Level::Warning)
                lines.emplace_back(line);
        });
    }
    ~Warnings() { Platform::Log::SetCapture(nullptr); }
    std::vector<std::string> lines;
};

class SaveFileKindsTest : public ::testing::Test {
protected:
    RoadguardTest::TempDir dir;
    // Built from dir, so it must be declared after it: members are initialized in order of
    // declaration.
    fs::path save = dir.Path() / "save.db";
};

TEST_F(SaveFileKindsTest, AnotherProgramsDatabaseIsLeftAsItWasAndPlayGoesOnInMemory) {
    const char* const foreign[] = {
        "CREATE TABLE people (name TEXT); INSERT INTO people VALUES ('Ann');",
        // A table of our name, but not ours.
        "CREATE TABLE entries (id INTEGER, note TEXT); INSERT INTO entries VALUES (1, 'x');",
    };
    for (const char* sql : foreign) {
        SCOPED_TRACE(sql);
        // Each schema starts with an empty folder, so the listing below shows only what this round
        // left.
        fs::remove_all(dir.Path() / "f");
        fs::create_directory(dir.Path() / "f");
        const fs::path file = dir.Path() / "f" / "other.db";
        RunSql(file, sql);
        const std::string before = ReadFile(file);
        {
            const Warnings warnings;
            // The store is closed at the end of this block, before the bytes are compared, so a
            // write made on closing would be noticed too.
            const auto store = Platform::OpenSaveStore(file);
            store->SetInt("levels", 4);
            EXPECT_EQ(store->GetInt("levels", 0), 4) << "this run's progress is kept in memory";
            ASSERT_EQ(warnings.lines.size(), 1u);
            EXPECT_NE(warnings.lines[0].find("another program"), std::string::npos)
                << warnings.lines[0];
        }
        EXPECT_EQ(ReadFile(file), before) << "byte for byte as it was";
        // The listing would also reveal a journal file or a renamed copy left beside the database.
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.Path() / "f"))
            names.push_back(e.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"other.db"}) << "nothing moved, nothing added";
    }
    // An empty database is ours to fill.
    RunSql(save, "PRAGMA user_version = 0;");
    // The temporary store is gone at the end of this statement, so the next line opens the path
    // afresh and shows that the value was kept.
    Platform::OpenSaveStore(save)->SetInt("levels", 2);
    EXPECT_EQ(Platform::OpenSaveStore(save)->GetInt("levels", 0), 2);
}

TEST_F(SaveFileKindsTest, ASavePathIsTakenLiterallyNeverAsAUri) {
    // In SQLite's URI form these would open a database in memory, or another file.
    const fs::path here = dir.Path();
    const std::string names[] = {"file:x.db?mode=memory", "file:other.db", "a%20b.db",
                                 "q?vfs=unix-none.db", "h#frag.db"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const fs::path path = here / name;
        Platform::OpenSaveStore(path)->SetInt("levels", 6);
        EXPECT_TRUE(fs::is_regular_file(path));
        EXPECT_EQ(Platform::OpenSaveStore(path)->GetInt("levels", 0), 6);
    }
    // These are the names a URI reading would arrive at: other.db from file:other.db, and "a b.db"
    // from a%20b.db with %20 decoded to a space.
    EXPECT_FALSE(fs::exists(here / "other.db"));
    EXPECT_FALSE(fs::exists(here / "a b.db"));
}

TEST_F(SaveFileKindsTest, ANumberOutsideThirtyTwoBitsIsReadAsTheNearestOneAndSaidOnce) {
    Platform::OpenSaveStore(save)->SetInt("levels", 1);
    // The first open has already made the entries table. The INSERT names no columns, so it works
    // only while the table has exactly two, the key first.
    RunSql(save,
           "UPDATE entries SET value = 1099511627781 WHERE key = 'levels';"
           "INSERT INTO entries VALUES ('low', -1099511627781);");
    const Warnings warnings;
    const auto store = Platform::OpenSaveStore(save);
    // 2^40 + 5 is not level 5.
    EXPECT_EQ(store->GetInt("levels", 0), std::numeric_limits<std::int32_t>::max());
    // Reading levels again must add no warning: three reads of two keys give the two lines
    // expected below.
    EXPECT_EQ(store->GetInt("levels", 0), std::numeric_limits<std::int32_t>::max());
    // Cut down to its low 32 bits, this number would read as -5 instead of the lower limit.
    EXPECT_EQ(store->GetInt("low", 0), std::numeric_limits<std::int32_t>::min());
    ASSERT_EQ(warnings.lines.size(), 2u) << "once per key";
    EXPECT_NE(warnings.lines[0].find("1099511627781"), std::string::npos) << warnings.lines[0];
}

TEST_F(SaveFileKindsTest, APipeAtOrBesideTheSaveIsRefusedWithoutWaiting) {
    // Opening a pipe for reading normally blocks until a writer comes, so a store that opened one
    // of these plainly would hang the test, not fail it.
    for (const char* name : {"save.db", "save.db-wal", "save.db-journal"}) {
        SCOPED_TRACE(name);
        fs::remove_all(dir.Path() / "p");
        fs::create_directory(dir.Path() / "p");
        const fs::path fifo = dir.Path() / "p" / name;
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        const Warnings warnings;
        const auto store = Platform::OpenSaveStore(dir.Path() / "p" / "save.db");
        store->SetInt("levels", 3);
        EXPECT_EQ(store->GetInt("levels", 0), 3);
        // Further warnings are allowed, but the first must name the pipe as the reason.
        ASSERT_FALSE(warnings.lines.empty());
        EXPECT_NE(warnings.lines[0].find("is a pipe"), std::string::npos) << warnings.lines[0];
        EXPECT_TRUE(fs::is_fifo(fifo)) << "left where it was";
    }
}

}  // namespace
