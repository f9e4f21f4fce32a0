// The save database behind OpenSaveStore. SQLite stays in this file.

#include "platform/storage/SaveStore.h"

#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <limits>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "platform/data/FileAccess.h"
#include "platform/log/Log.h"
#include "platform/storage/MemoryKeyValueStore.h"

namespace Platform {

namespace {

namespace fs = std::filesystem;

// WITHOUT ROWID: the key is the only index; STRICT: a value is always an integer.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS entries ("
    "key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) STRICT, WITHOUT ROWID";
constexpr const char* kSelect = "SELECT value FROM entries WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO entries (key, value) VALUES (?1, ?2) "
    "ON CONFLICT (key) DO UPDATE SET value = excluded.value";

// Another instance of the game may hold the write lock for a moment.
constexpr int kBusyTimeoutMs = 2000;

struct DbClose {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalize {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using DbHandle = std::unique_ptr<sqlite3, DbClose>;
using StmtHandle = std::unique_ptr<sqlite3_stmt, StmtFinalize>;

// Failures at open that say the file's contents are damaged, so moving it aside
// helps. The rest (an I/O error, a disk that is full, no permission, busy, locked,
// out of memory) are the system's: the file may be whole, and the next start may
// read it, so it is never moved for them. A full disk fails as an I/O error when
// the journal's index cannot be made.
bool IsDamagedFile(int rc) {
    switch (rc & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_ERROR:  // our fixed statements fail only on a foreign schema
            return true;
        default:
            return false;
    }
}

// Failures while running that mean the file was damaged under us.
bool IsCorruption(int rc) {
    return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB;
}

// Runs `sql` and gives the first column of its first row (empty if no row).
int QueryText(sqlite3* db, const char* sql, std::string& text) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    const StmtHandle stmt(raw);
    if (rc != SQLITE_OK)
        return rc;
    rc = sqlite3_step(stmt.get());
    text.clear();
    if (rc == SQLITE_ROW) {
        if (const unsigned char* t = sqlite3_column_text(stmt.get(), 0)) {
            text = reinterpret_cast<const char*>(t);
        }
        return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int Prepare(sqlite3* db, const char* sql, StmtHandle& out) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    out.reset(raw);
    return rc;
}

// A file URI for sqlite3_open_v2 with SQLITE_OPEN_URI, which every open of the
// save uses: the path is made absolute and the characters that would start a
// query or an escape are escaped, so any path names itself and nothing more
// (a save path that is itself written as a URI, "file:x?mode=memory", is a
// file of that name, not a URI's instructions). `query` adds our own options.
std::string FileUri(const fs::path& path, std::string_view query) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    std::string uri = "file://";
    for (const char c : (ec ? path : absolute).string()) {
        switch (c) {
            case '%':
                uri += "%25";
                break;
            case '?':
                uri += "%3f";
                break;
            case '#':
                uri += "%23";
                break;
            default:
                uri += c;
        }
    }
    if (!query.empty()) {
        uri += '?';
        uri += query;
    }
    return uri;
}

// A stored integer as the game's 32-bit number: one outside that range (the
// store keeps 64 bits; another program may have written it) is said once per
// key and read as the nearest 32-bit value, for the game's own range rules to
// take from there.
std::int32_t ToGameInt(std::int64_t stored, std::string_view key, const fs::path& path) {
    constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
    if (stored >= low && stored <= high)
        return static_cast<std::int32_t>(stored);
    const auto value = static_cast<std::int32_t>(std::clamp(stored, low, high));
    static std::set<std::string, std::less<>> reported;
    if (reported.insert(path.string() + '\n' + std::string(key)).second) {
        Log::Warning("save '{}': '{}' holds {}, outside the 32-bit range; read as {}",
                     path.string(), key, stored, value);
    }
    return value;
}

// Whether `db` holds the save's table as this game makes it. False on any doubt.
bool HasOurEntriesTable(sqlite3* db) {
    StmtHandle columns;
    if (Prepare(db, "SELECT name, type, pk FROM pragma_table_info('entries')", columns) !=
        SQLITE_OK) {
        return false;
    }
    std::vector<std::string> found;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 0));
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 1));
        found.push_back(std::string(name ? name : "") + " " + (type ? type : "") + " " +
                        std::to_string(sqlite3_column_int(columns.get(), 2)));
    }
    return rc == SQLITE_DONE && found == std::vector<std::string>{"key TEXT 1", "value INTEGER 0"};
}

// The file can be read but this user may not write it or its folder (where
// the journal lives): a save to play on from, not a damaged one.
bool IsReadableButNotWritable(const fs::path& path) {
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    return access(path.c_str(), R_OK) == 0 &&
           (access(path.c_str(), W_OK) != 0 || access(folder.c_str(), W_OK) != 0);
}

// "<path>.corrupt-<UTC time>", with a counter if that name is taken.
fs::path AsidePath(const fs::path& path) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const std::string base = path.string() + ".corrupt-" + stamp;
    std::error_code ec;
    fs::path aside = base;
    for (int n = 2; fs::exists(aside, ec); ++n)
        aside = base + "-" + std::to_string(n);
    return aside;
}

class SqliteKeyValueStore final : public KeyValueStore {
public:
    explicit SqliteKeyValueStore(fs::path path) : path_(std::move(path)) {}

    // Opens the file, moving an unusable one aside first. When no file can be
    // used, the store keeps this run's values in memory.
    void Open();

    [[nodiscard]] std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) override;
    void SetInt(std::string_view key, std::int32_t value) override;

private:
    // SQLITE_OK, or the failure with `why` describing it; the handle is closed then.
    int TryOpen(std::string& why);
    // True (having said so once) when the file is a database of another program:
    // it has tables, but not ours. Read without writing a byte.
    bool IsForeignDatabase();
    // Reads every entry of a save this user cannot write into the memory
    // fallback; false when the file cannot be read as a save either.
    bool LoadReadOnly();
    void Close();
    bool MoveAside(std::string_view why);
    // After a corruption found while running: move the file aside and start afresh.
    bool Recover(std::string_view why);
    void FallBackToMemory(std::string_view why);
    void BindKey(sqlite3_stmt* stmt, std::string_view key);

    fs::path path_;
    DbHandle db_;  // declared before the statements, so it is closed after them
    StmtHandle select_;
    StmtHandle upsert_;
    std::unique_ptr<MemoryKeyValueStore> fallback_;  // set when no file can be used
};

void SqliteKeyValueStore::Open() {
    std::error_code ec;
    if (path_.has_parent_path())
        fs::create_directories(path_.parent_path(), ec);
    // A failure to create the folder shows up as the open's failure below.
    // Only regular files, at the path and beside it (the journals SQLite opens by
    // itself): a pipe there would block the game for ever.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        fs::path file = path_;
        file += suffix;
        if (std::string problem = DescribeUnusableFile(file, FileOrigin::Game, true);
            !problem.empty()) {
            return FallBackToMemory("'" + file.string() + "' " + problem);
        }
    }
    const bool existed = fs::is_regular_file(path_, ec);
    if (existed && IsForeignDatabase())
        return;
    std::string why;
    int rc = TryOpen(why);
    if (rc == SQLITE_OK)
        return;
    if (existed && (!IsDamagedFile(rc) || IsReadableButNotWritable(path_)) && LoadReadOnly()) {
        Log::Warning(
            "the save '{}' cannot be written ({}); playing on from it, but this run's "
            "progress will not be kept",
            path_.string(), why);
        return;
    }
    // Only a regular file is ever moved aside: a directory or a device at the
    // path is the user's, not a save.
    if (!existed || !IsDamagedFile(rc))
        return FallBackToMemory(why);
    if (!MoveAside(why))
        return FallBackToMemory("the unusable file could not be moved aside");
    rc = TryOpen(why);
    if (rc != SQLITE_OK)
        FallBackToMemory(why);
}

bool SqliteKeyValueStore::IsForeignDatabase() {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(FileUri(path_, "mode=ro").c_str(), &raw,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    const DbHandle db(raw);
    if (rc != SQLITE_OK)
        return false;  // the open below tells what is wrong
    StmtHandle tables;
    if (Prepare(db.get(), "SELECT count(*) FROM sqlite_schema WHERE type = 'table'", tables) !=
            SQLITE_OK ||
        sqlite3_step(tables.get()) != SQLITE_ROW) {
        return false;
    }
    // An empty database is ours to fill; one with our table is ours.
    if (sqlite3_column_int(tables.get(), 0) == 0 || HasOurEntriesTable(db.get()))
        return false;
    Log::Warning(
        "the save '{}' is a database of another program, not a save of this game; it is left "
        "as it was, and this run's progress is kept in memory only",
        path_.string());
    fallback_ = std::make_unique<MemoryKeyValueStore>();
    return true;
}

int SqliteKeyValueStore::TryOpen(std::string& why) {
    Close();
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(FileUri(path_, "").c_str(), &raw,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI, nullptr);
    db_.reset(raw);  // also on failure: the handle must be closed
    const auto fail = [&](int code) {
        if (why.empty())
            why = db_ ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(code);
        Close();
        return code;
    };
    why.clear();
    if (rc != SQLITE_OK)
        return fail(rc);
    sqlite3_extended_result_codes(db_.get(), 1);
    sqlite3_busy_timeout(db_.get(), kBusyTimeoutMs);

    std::string text;
    if ((rc = QueryText(db_.get(), "PRAGMA journal_mode = WAL", text)) != SQLITE_OK)
        return fail(rc);
    if (text != "wal") {
        Log::Warning("save '{}': the WAL journal is not available here, using '{}'", path_.string(),
                     text);
    }
    // FULL: a commit is on disk when the write returns, not only in the OS cache.
    if ((rc = QueryText(db_.get(), "PRAGMA synchronous = FULL", text)) != SQLITE_OK)
        return fail(rc);
    if ((rc = QueryText(db_.get(), "PRAGMA quick_check", text)) != SQLITE_OK)
        return fail(rc);
    if (text != "ok") {
        // The report can list every page; its start names the damage.
        std::replace(text.begin(), text.end(), '\n', ' ');
        why = "integrity check failed: " + text.substr(0, 120);
        return fail(SQLITE_CORRUPT);
    }
    if ((rc = QueryText(db_.get(), kSchema, text)) != SQLITE_OK)
        return fail(rc);
    if ((rc = Prepare(db_.get(), kSelect, select_)) != SQLITE_OK)
        return fail(rc);
    if ((rc = Prepare(db_.get(), kUpsert, upsert_)) != SQLITE_OK)
        return fail(rc);
    if (sqlite3_db_readonly(db_.get(), "main") == 1) {
        why = "the file is read-only";
        return fail(SQLITE_READONLY);
    }
    return SQLITE_OK;
}

bool SqliteKeyValueStore::LoadReadOnly() {
    Close();
    // Read-only first, so a journal not yet folded into the file is seen;
    // "immutable" when even that needs a write (the journal's index file).
    for (const char* query : {"mode=ro", "immutable=1"}) {
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(FileUri(path_, query).c_str(), &raw,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        const DbHandle db(raw);
        if (rc != SQLITE_OK)
            continue;
        std::string check;
        if (QueryText(db.get(), "PRAGMA quick_check", check) != SQLITE_OK || check != "ok")
            continue;
        StmtHandle all;
        if (Prepare(db.get(), "SELECT key, value FROM entries", all) != SQLITE_OK)
            continue;
        auto values = std::make_unique<MemoryKeyValueStore>();
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(all.get())) == SQLITE_ROW) {
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(all.get(), 0));
            const std::string name = key ? key : "";
            values->SetInt(name, ToGameInt(sqlite3_column_int64(all.get(), 1), name, path_));
        }
        if (step != SQLITE_DONE)
            continue;
        fallback_ = std::move(values);
        return true;
    }
    return false;
}

void SqliteKeyValueStore::Close() {
    select_.reset();
    upsert_.reset();
    db_.reset();
}

bool SqliteKeyValueStore::MoveAside(std::string_view why) {
    Close();
    const fs::path aside = AsidePath(path_);
    std::error_code ec;
    fs::rename(path_, aside, ec);
    if (ec) {
        Log::Error("the save '{}' is unusable ({}) and cannot be moved aside: {}", path_.string(),
                   why, ec.message());
        return false;
    }
    // The journal files belong to the old database; a fresh one must not replay them.
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path side = path_;
        side += suffix;
        if (!fs::exists(side, ec))
            continue;
        fs::path sideAside = aside;
        sideAside += suffix;
        fs::rename(side, sideAside, ec);
        if (ec)
            fs::remove(side, ec);
        if (ec) {
            Log::Error("cannot move '{}' aside: {}", side.string(), ec.message());
            return false;
        }
    }
    Log::Warning("the save '{}' was unusable ({}); moved it to '{}' and started a fresh one",
                 path_.string(), why, aside.string());
    return true;
}

bool SqliteKeyValueStore::Recover(std::string_view why) {
    if (!MoveAside(why)) {
        FallBackToMemory("the damaged file could not be moved aside");
        return false;
    }
    std::string openWhy;
    if (TryOpen(openWhy) != SQLITE_OK) {
        FallBackToMemory(openWhy);
        return false;
    }
    return true;
}

void SqliteKeyValueStore::FallBackToMemory(std::string_view why) {
    Close();
    Log::Error("cannot use the save '{}' ({}); this run's progress is kept in memory only",
               path_.string(), why);
    fallback_ = std::make_unique<MemoryKeyValueStore>();
}

void SqliteKeyValueStore::BindKey(sqlite3_stmt* stmt, std::string_view key) {
    // An empty view may have no data pointer, and a null pointer would bind SQL NULL.
    const char* text = key.empty() ? "" : key.data();
    // SQLITE_STATIC: the key outlives the statement's use; bindings are cleared after it.
    sqlite3_bind_text(stmt, 1, text, static_cast<int>(key.size()), SQLITE_STATIC);
}

std::int32_t SqliteKeyValueStore::GetInt(std::string_view key, std::int32_t defaultValue) {
    if (fallback_)
        return fallback_->GetInt(key, defaultValue);
    sqlite3_stmt* stmt = select_.get();
    BindKey(stmt, key);
    const int rc = sqlite3_step(stmt);
    const std::int32_t result =
        rc == SQLITE_ROW ? ToGameInt(sqlite3_column_int64(stmt, 0), key, path_) : defaultValue;
    const std::string why = rc == SQLITE_ROW || rc == SQLITE_DONE ? "" : sqlite3_errmsg(db_.get());
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (!why.empty()) {
        Log::Error("save '{}': cannot read '{}': {}", path_.string(), key, why);
        // A fresh file after recovery holds nothing, so the default stands.
        if (IsCorruption(rc))
            Recover(why);
    }
    return result;
}

void SqliteKeyValueStore::SetInt(std::string_view key, std::int32_t value) {
    // A second attempt only after the damaged file has been replaced.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (fallback_)
            return fallback_->SetInt(key, value);
        sqlite3_stmt* stmt = upsert_.get();
        BindKey(stmt, key);
        sqlite3_bind_int(stmt, 2, value);
        // Autocommit: the step is its own transaction, committed when it returns.
        const int rc = sqlite3_step(stmt);
        const std::string why = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db_.get());
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (why.empty())
            return;
        Log::Error("save '{}': cannot store '{}' = {}: {}", path_.string(), key, value, why);
        if (!IsCorruption(rc))
            return;
        Recover(why);
    }
}

}  // namespace

std::unique_ptr<KeyValueStore> OpenSaveStore(const fs::path& path) {
    auto store = std::make_unique<SqliteKeyValueStore>(path);
    store->Open();
    return store;
}

}  // namespace Platform
