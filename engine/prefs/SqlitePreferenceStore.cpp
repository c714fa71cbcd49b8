// SQLite-backed preference store: opening (with the rescue of a damaged file, the read-only
// fallback and the move to the current layout), reads that never load an oversized value, writes
// that are each committed on their own, batches, and the checkpoint that makes it all durable.
#include "engine/prefs/SqlitePreferenceStore.h"

#include "engine/prefs/PreferenceFile.h"

#include "engine/core/Log.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <fstream>
#include <optional>

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr int kApplicationId = 0x4C4B4142;  // "LKAB" in the file header
constexpr int kSchemaVersion = 2;
// The size column comes before the value, so reading it never walks the value's overflow pages.
constexpr const char* kCreateTable =
    "CREATE TABLE {}(key TEXT PRIMARY KEY NOT NULL,"
    " size INTEGER GENERATED ALWAYS AS (length(CAST(value AS BLOB))) STORED, value)";
constexpr std::string_view kSqliteMagic{"SQLite format 3\0", 16};
constexpr std::uintmax_t kSqliteHeaderSize = 100;
// Files SQLite keeps next to a database; they belong to it and move with it.
constexpr std::array<std::string_view, 3> kCompanionSuffixes{"-wal", "-shm", "-journal"};
constexpr int kMaxSetAsideNames = 1000;

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Leaves a cached statement ready for its next use however the call ends.
struct ResetOnExit {
    sqlite3_stmt* statement;
    ~ResetOnExit() { sqlite3_reset(statement); }
};

enum class Verdict { Unavailable, Damaged, ReadOnly };

// The prefs table as version 1 made it (key, value) or as it is now (key, size, value).
enum class Layout { None, Unsized, Sized };

// Why a file cannot be used: damaged files are set aside, anything else is left alone.
struct Problem {
    Verdict verdict;
    std::string reason;
};

bool IsDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

Problem SqliteProblem(sqlite3* db, int code, std::string_view what) {
    const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return {IsDamage(code) ? Verdict::Damaged : Verdict::Unavailable,
            fmt::format("{}: {}", what, message)};
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, sqlite3_column_bytes(statement, column)) : std::string();
}

// Runs one statement of our own to the end, handing each row to onRow.
template <class OnRow>
int RunQuery(sqlite3* db, const char* sql, OnRow onRow) {
    sqlite3_stmt* raw = nullptr;
    int code = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    const Statement statement(raw);
    if (code != SQLITE_OK) return code;
    while ((code = sqlite3_step(raw)) == SQLITE_ROW) onRow(raw);
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

int QueryInt(sqlite3* db, const char* sql, sqlite3_int64& result) {
    return RunQuery(db, sql, [&](sqlite3_stmt* row) { result = sqlite3_column_int64(row, 0); });
}

std::optional<Problem> PrepareFolder(const fs::path& file) {
    const fs::path folder = file.parent_path();
    if (folder.empty()) return std::nullopt;
    std::error_code error;
    fs::create_directories(folder, error);
    if (!error) return std::nullopt;
    return Problem{Verdict::Unavailable, fmt::format("its folder {} cannot be created: {}",
                                                     folder.string(), error.message())};
}

std::optional<Problem> CheckHeader(const fs::path& file, std::uintmax_t size) {
    if (size < kSqliteHeaderSize) {
        return Problem{Verdict::Damaged,
                       fmt::format("it is only {} bytes long, too short to be a database", size)};
    }
    std::array<char, kSqliteMagic.size()> magic{};
    std::ifstream in(file, std::ios::binary);
    in.read(magic.data(), magic.size());
    if (!in) return Problem{Verdict::Unavailable, "its first bytes cannot be read"};
    if (std::string_view(magic.data(), magic.size()) != kSqliteMagic) {
        return Problem{Verdict::Damaged, "it does not start with an SQLite header"};
    }
    return std::nullopt;
}

int ReadLayout(sqlite3* db, Layout& layout) {
    std::vector<std::string> columns;
    const int code = RunQuery(db, "SELECT name FROM pragma_table_xinfo('prefs') ORDER BY cid",
                              [&](sqlite3_stmt* row) { columns.push_back(ColumnText(row, 0)); });
    if (columns == std::vector<std::string>{"key", "value"}) {
        layout = Layout::Unsized;
    } else if (columns == std::vector<std::string>{"key", "size", "value"}) {
        layout = Layout::Sized;
    } else {
        layout = Layout::None;
    }
    return code;
}

// An empty database is adopted; anything else must carry our id and our table.
std::optional<Problem> CheckSchema(sqlite3* db) {
    sqlite3_int64 objects = 0;
    sqlite3_int64 applicationId = 0;
    int code = QueryInt(db, "SELECT count(*) FROM sqlite_schema", objects);
    if (code != SQLITE_OK) return SqliteProblem(db, code, "reading its schema failed");
    if (objects == 0) return std::nullopt;
    code = QueryInt(db, "PRAGMA application_id", applicationId);
    if (code != SQLITE_OK) return SqliteProblem(db, code, "reading its application id failed");
    if (applicationId != kApplicationId) {
        return Problem{Verdict::Damaged,
                       fmt::format("it belongs to another application (application id {:#x}, "
                                   "{} schema objects)",
                                   applicationId, objects)};
    }
    Layout layout = Layout::None;
    code = ReadLayout(db, layout);
    if (code != SQLITE_OK) return SqliteProblem(db, code, "reading its table failed");
    if (layout == Layout::None) {
        return Problem{Verdict::Damaged, "its prefs table is missing or has unexpected columns"};
    }
    return std::nullopt;
}

std::optional<Problem> CheckDatabase(sqlite3* db) {
    std::string verdict;
    const int code = RunQuery(db, "PRAGMA quick_check(1)",
                              [&](sqlite3_stmt* row) { verdict = ColumnText(row, 0); });
    if (code != SQLITE_OK) return SqliteProblem(db, code, "checking it failed");
    if (verdict != "ok") {
        std::replace(verdict.begin(), verdict.end(), '\n', ' ');
        return Problem{Verdict::Damaged, fmt::format("PRAGMA quick_check found: {}", verdict)};
    }
    return CheckSchema(db);
}

// Looks through a read-only connection, so a damaged file is set aside exactly as it was found.
std::optional<Problem> CheckContents(const fs::path& file, std::chrono::milliseconds busyTimeout) {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    const Database db(raw);
    if (opened != SQLITE_OK) return SqliteProblem(raw, opened, "opening it to check failed");
    sqlite3_busy_timeout(raw, static_cast<int>(busyTimeout.count()));
    return CheckDatabase(raw);
}

std::optional<Problem> InspectExisting(const fs::path& file,
                                       std::chrono::milliseconds busyTimeout) {
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (status.type() == fs::file_type::not_found) return std::nullopt;
    if (error) return Problem{Verdict::Unavailable, error.message()};
    if (!fs::is_regular_file(status)) return Problem{Verdict::Unavailable, "it is not a file"};
    const std::uintmax_t size = fs::file_size(file, error);
    if (error) return Problem{Verdict::Unavailable, error.message()};
    // An empty file is a new database, unless a -wal beside it holds someone else's tables.
    if (size > 0) {
        if (auto problem = CheckHeader(file, size)) return problem;
    }
    return CheckContents(file, busyTimeout);
}

std::string TimeStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y%m%d-%H%M%S", &local);
    return text.data();
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    return fs::path(file.string() + std::string(suffix));
}

bool NameTaken(const fs::path& candidate) {
    std::error_code error;
    if (fs::exists(candidate, error) || error) return true;
    for (const std::string_view suffix : kCompanionSuffixes) {
        if (fs::exists(WithSuffix(candidate, suffix), error) || error) return true;
    }
    return false;
}

enum class MoveResult { Moved, TargetExists, Failed };

// Renames without ever replacing an existing file, even if one appears in the meantime.
MoveResult MoveWithoutReplacing(const fs::path& from, const fs::path& to, std::string& error) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return MoveResult::Moved;
    }
    if (errno == EEXIST) return MoveResult::TargetExists;
    if (errno != EINVAL && errno != ENOSYS) {
        error = std::strerror(errno);
        return MoveResult::Failed;
    }
    // This file system cannot refuse to replace; the name was checked free just before.
    std::error_code code;
    fs::rename(from, to, code);
    if (!code) return MoveResult::Moved;
    error = code.message();
    return MoveResult::Failed;
}

// A companion left behind would be replayed into the fresh database, so each must move too.
std::string MoveCompanions(const fs::path& file, const fs::path& setAside) {
    for (const std::string_view suffix : kCompanionSuffixes) {
        const fs::path companion = WithSuffix(file, suffix);
        std::error_code missing;
        if (!fs::exists(companion, missing)) continue;
        std::string error;
        if (MoveWithoutReplacing(companion, WithSuffix(setAside, suffix), error) !=
            MoveResult::Moved) {
            return fmt::format("its {} file could not be moved: {}", suffix,
                               error.empty() ? "name taken" : error);
        }
    }
    return {};
}

struct SetAsideResult {
    fs::path name;
    std::string error;
};

SetAsideResult SetAside(const fs::path& file) {
    const std::string base = file.string() + ".damaged-" + TimeStamp();
    for (int attempt = 1; attempt <= kMaxSetAsideNames; ++attempt) {
        const fs::path candidate = attempt == 1 ? base : fmt::format("{}-{}", base, attempt);
        if (NameTaken(candidate)) continue;
        std::string error;
        const MoveResult moved = MoveWithoutReplacing(file, candidate, error);
        if (moved == MoveResult::TargetExists) continue;
        if (moved == MoveResult::Failed) return {{}, error};
        return {candidate, MoveCompanions(file, candidate)};
    }
    return {{}, "no free name was found to move it to"};
}

}  // namespace

struct SqlitePreferenceStore::Connection {
    Database db;
    bool readOnly = false;
    Statement select;
    Statement exists;
    Statement update;
    Statement upsert;
    Statement remove;
    Statement removeAll;
    Statement keys;
};

namespace {

using Connection = SqlitePreferenceStore::Connection;

std::optional<Problem> Configure(sqlite3* db, bool inMemory) {
    // Only takes effect on a new file. Every write appends a whole page to the WAL, and small
    // pages make the game's many tiny writes about 40% faster.
    int code = sqlite3_exec(db, "PRAGMA page_size = 1024", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return SqliteProblem(db, code, "setting its page size failed");
    std::string journalMode;
    code = RunQuery(db, "PRAGMA journal_mode = WAL",
                    [&](sqlite3_stmt* row) { journalMode = ColumnText(row, 0); });
    if (code != SQLITE_OK) return SqliteProblem(db, code, "switching it to WAL failed");
    if (!inMemory && journalMode != "wal") {
        Log::Warning(
            "Preferences: the file stays in journal mode '{}' instead of WAL; writes "
            "are still saved at once, only slower",
            journalMode);
    }
    code = sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return SqliteProblem(db, code, "setting synchronous failed");
    return std::nullopt;
}

std::optional<Problem> RunTransaction(sqlite3* db, const std::string& body, std::string_view what) {
    const std::string sql = "BEGIN IMMEDIATE;" + body + "COMMIT;";
    const int code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) return std::nullopt;
    Problem problem = SqliteProblem(db, code, what);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return problem;
}

std::string MarkAsOurs() {
    return fmt::format("PRAGMA application_id = {}; PRAGMA user_version = {};", kApplicationId,
                       kSchemaVersion);
}

// Version 1 kept values inside the key's b-tree, where every search read whole oversized rows.
std::optional<Problem> MoveToSizedLayout(sqlite3* db) {
    const std::string body = fmt::format(kCreateTable, "prefs_sized") +
                             ";"
                             "INSERT INTO prefs_sized(key, value) SELECT key, value FROM prefs;"
                             "DROP TABLE prefs;"
                             "ALTER TABLE prefs_sized RENAME TO prefs;" +
                             MarkAsOurs();
    if (auto problem = RunTransaction(db, body, "moving it to the current layout failed"))
        return problem;
    Log::Info("Preferences: the file was moved to layout version {}", kSchemaVersion);
    return std::nullopt;
}

std::optional<Problem> EnsureSchema(sqlite3* db) {
    sqlite3_int64 applicationId = 0;
    int code = QueryInt(db, "PRAGMA application_id", applicationId);
    if (code != SQLITE_OK) return SqliteProblem(db, code, "reading its application id failed");
    if (applicationId != kApplicationId) {
        return RunTransaction(db, fmt::format(kCreateTable, "prefs") + ";" + MarkAsOurs(),
                              "creating its table failed");
    }
    Layout layout = Layout::None;
    code = ReadLayout(db, layout);
    if (code != SQLITE_OK) return SqliteProblem(db, code, "reading its table failed");
    if (layout == Layout::Unsized) return MoveToSizedLayout(db);
    return std::nullopt;
}

// The value is read only when its size allows; a version 1 file opened read-only has no size
// column, so there the value is read and measured.
std::optional<Problem> Prepare(Connection& connection, Layout layout) {
    const char* select = layout == Layout::Sized
                             ? "SELECT CASE WHEN size <= ?2 THEN value END, size "
                               "FROM prefs WHERE key = ?1"
                             : "SELECT value, NULL FROM prefs WHERE key = ?1";
    const std::array<std::pair<Statement*, const char*>, 7> statements{{
        {&connection.select, select},
        {&connection.exists, "SELECT 1 FROM prefs WHERE key = ?1"},
        {&connection.update, "UPDATE prefs SET value = ?2 WHERE key = ?1"},
        {&connection.upsert,
         "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
         "ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
        {&connection.remove, "DELETE FROM prefs WHERE key = ?1"},
        {&connection.removeAll, "DELETE FROM prefs"},
        {&connection.keys, "SELECT key FROM prefs ORDER BY key"},
    }};
    for (const auto& [statement, sql] : statements) {
        sqlite3_stmt* raw = nullptr;
        const int code = sqlite3_prepare_v3(connection.db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT,
                                            &raw, nullptr);
        statement->reset(raw);
        if (code != SQLITE_OK) return SqliteProblem(connection.db.get(), code, "preparing failed");
    }
    return std::nullopt;
}

struct Connected {
    std::unique_ptr<Connection> connection;
    Problem problem;
};

Connected Connect(const char* name, bool inMemory, std::chrono::milliseconds busyTimeout) {
    auto connection = std::make_unique<Connection>();
    sqlite3* raw = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int code = sqlite3_open_v2(name, &raw, flags, nullptr);
    connection->db.reset(raw);
    if (code != SQLITE_OK) return {nullptr, SqliteProblem(raw, code, "opening it failed")};
    // SQLite quietly opens a file it may not write read-only; that is handled apart.
    if (sqlite3_db_readonly(raw, "main") == 1) {
        return {nullptr, {Verdict::ReadOnly, "it can be read but not written"}};
    }
    sqlite3_busy_timeout(raw, static_cast<int>(busyTimeout.count()));
    std::optional<Problem> problem = Configure(raw, inMemory);
    if (!problem) problem = EnsureSchema(raw);
    if (!problem) problem = Prepare(*connection, Layout::Sized);
    if (problem) return {nullptr, std::move(*problem)};
    return {std::move(connection), {}};
}

// A file name as an SQLite URI path: only the characters a URI gives a meaning to are escaped.
std::string UriPath(const fs::path& file) {
    std::string uri = "file:";
    for (const char c : fs::absolute(file).string()) {
        if (c == '%' || c == '?' || c == '#')
            uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
        else
            uri += c;
    }
    return uri;
}

Connected ConnectReadOnlyAs(const fs::path& file, std::string_view mode,
                            std::chrono::milliseconds busyTimeout) {
    auto connection = std::make_unique<Connection>();
    connection->readOnly = true;
    sqlite3* raw = nullptr;
    const std::string uri = fmt::format("{}?{}", UriPath(file), mode);
    const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    const int code = sqlite3_open_v2(uri.c_str(), &raw, flags, nullptr);
    connection->db.reset(raw);
    if (code != SQLITE_OK) return {nullptr, SqliteProblem(raw, code, "opening it failed")};
    sqlite3_busy_timeout(raw, static_cast<int>(busyTimeout.count()));
    std::optional<Problem> problem = CheckDatabase(raw);
    Layout layout = Layout::None;
    if (!problem && ReadLayout(raw, layout) != SQLITE_OK)
        problem = SqliteProblem(raw, SQLITE_ERROR, "reading its table failed");
    if (!problem) problem = Prepare(*connection, layout);
    if (problem) return {nullptr, std::move(*problem)};
    return {std::move(connection), {}};
}

// Read as the file stands (immutable) when no WAL is beside it, which after a clean close holds
// everything: an ordinary read-only open would create a WAL and its index, which fails in a
// read-only folder and, beside a read-only file, leaves them read-only for the writer that may
// come later. With a WAL present it must be read, so the ordinary open goes first.
Connected ConnectReadOnly(const fs::path& file, std::chrono::milliseconds busyTimeout) {
    std::error_code error;
    if (!fs::is_regular_file(file, error)) {
        return {nullptr, {Verdict::Unavailable, "there is no saved file to read"}};
    }
    const bool walPresent = fs::exists(WithSuffix(file, "-wal"), error);
    std::array<std::string_view, 2> modes{"immutable=1", "mode=ro"};
    if (walPresent) std::swap(modes[0], modes[1]);
    Connected connected = ConnectReadOnlyAs(file, modes[0], busyTimeout);
    if (connected.connection) return connected;
    Connected second = ConnectReadOnlyAs(file, modes[1], busyTimeout);
    if (second.connection) return second;
    return connected;
}

// SQLite makes a WAL and its index with the database file's mode, so while the file was
// read-only a reader left them read-only too, and a writer would then be refused by them. They
// follow the file's mode again once it can be written.
void MatchCompanionModes(const fs::path& file) {
    std::error_code error;
    const fs::perms mode = fs::status(file, error).permissions();
    if (error || (mode & fs::perms::owner_write) == fs::perms::none) return;
    for (const std::string_view suffix : {"-wal", "-shm"}) {
        const fs::path companion = WithSuffix(file, suffix);
        const fs::perms companionMode = fs::status(companion, error).permissions();
        if (error || (companionMode & fs::perms::owner_write) != fs::perms::none) continue;
        fs::permissions(companion, mode, error);
        if (error) {
            Log::Warning("Preferences: {} stays read-only ({}); writing may be refused",
                         companion.string(), error.message());
        }
    }
}

Connected ConnectWritable(const fs::path& file, std::chrono::milliseconds busyTimeout) {
    MatchCompanionModes(file);
    return Connect(file.c_str(), false, busyTimeout);
}

Connected InspectAndConnect(const fs::path& file, std::chrono::milliseconds busyTimeout) {
    if (auto problem = InspectExisting(file, busyTimeout)) return {nullptr, std::move(*problem)};
    return ConnectWritable(file, busyTimeout);
}

// Sets a damaged file aside once; a fresh file that fails too is not the old file's fault.
Connected OpenOnDisk(const fs::path& file, std::chrono::milliseconds busyTimeout) {
    if (auto problem = PrepareFolder(file)) return {nullptr, std::move(*problem)};
    Connected connected = InspectAndConnect(file, busyTimeout);
    if (connected.connection || connected.problem.verdict != Verdict::Damaged) return connected;
    const SetAsideResult setAside = SetAside(file);
    if (!setAside.error.empty()) {
        const std::string movedTo =
            setAside.name.empty() ? "" : "; the database itself is now " + setAside.name.string();
        return {
            nullptr,
            {Verdict::Unavailable, fmt::format("{}, and moving it aside failed: {}{}",
                                               connected.problem.reason, setAside.error, movedTo)}};
    }
    Log::Error(
        "Preferences: {} could not be used ({}). It was moved aside, untouched, to {}; "
        "the game starts from default preferences.",
        file.string(), connected.problem.reason, setAside.name.string());
    return InspectAndConnect(file, busyTimeout);
}

void BindKey(sqlite3_stmt* statement, std::string_view key) {
    // SQLite binds a null pointer as NULL; an empty key is still a key.
    sqlite3_bind_text64(statement, 1, key.data() ? key.data() : "", key.size(), SQLITE_STATIC,
                        SQLITE_UTF8);
}

int ColumnValue(sqlite3_stmt* row, int defaultValue) {
    if (sqlite3_column_type(row, 0) != SQLITE_INTEGER) return defaultValue;
    const sqlite3_int64 value = sqlite3_column_int64(row, 0);
    return value >= INT_MIN && value <= INT_MAX ? static_cast<int>(value) : defaultValue;
}

float ColumnValue(sqlite3_stmt* row, float defaultValue) {
    if (sqlite3_column_type(row, 0) != SQLITE_FLOAT) return defaultValue;
    return static_cast<float>(sqlite3_column_double(row, 0));
}

std::string ColumnValue(sqlite3_stmt* row, std::string defaultValue) {
    if (sqlite3_column_type(row, 0) != SQLITE_TEXT) return defaultValue;
    return ColumnText(row, 0);
}

}  // namespace

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::Open(
    const fs::path& file, std::chrono::milliseconds busyTimeout, Access access) {
    std::string whyNotWritable = "read-only access was asked for";
    if (access == Access::Normal) {
        Connected connected = OpenOnDisk(file, busyTimeout);
        if (connected.connection) {
            Log::Info("Preferences: saving to {}", file.string());
            return std::unique_ptr<SqlitePreferenceStore>(
                new SqlitePreferenceStore(std::move(connected.connection), file, busyTimeout));
        }
        whyNotWritable = std::move(connected.problem.reason);
    }
    Connected readOnly = ConnectReadOnly(file, busyTimeout);
    if (readOnly.connection) {
        Log::Warning(
            "Preferences: {} cannot be written ({}); its saved progress is shown, and changes "
            "are kept for this session until the file can be written again",
            file.string(), whyNotWritable);
        return std::unique_ptr<SqlitePreferenceStore>(
            new SqlitePreferenceStore(std::move(readOnly.connection), file, busyTimeout));
    }
    Log::Error(
        "Preferences: cannot use {} ({}; reading it failed too: {}). This session keeps "
        "preferences in memory only; nothing will be saved.",
        file.string(), whyNotWritable, readOnly.problem.reason);
    Connected memory = Connect(":memory:", true, busyTimeout);
    if (!memory.connection) {
        Log::Error("Preferences: even an in-memory database failed ({}); values live in a map",
                   memory.problem.reason);
    }
    return std::unique_ptr<SqlitePreferenceStore>(
        new SqlitePreferenceStore(std::move(memory.connection), {}, busyTimeout));
}

SqlitePreferenceStore::SqlitePreferenceStore(std::unique_ptr<Connection> connection, fs::path file,
                                             std::chrono::milliseconds busyTimeout)
    : _connection(std::move(connection)), _file(std::move(file)), _busyTimeout(busyTimeout) {}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    const std::lock_guard lock(_mutex);
    if (!SaveUnsaved(true) && _connection) {
        Log::Error("Preferences: closing {} with {} changes that could not be saved",
                   _file.string(), _unsaved.size() + (_unsavedDeleteAll ? 1 : 0));
    }
}

// ---- reading --------------------------------------------------------------------------------

bool SqlitePreferenceStore::IsOversized(std::string_view key, sqlite3_stmt* row) const {
    sqlite3_int64 size = 0;
    if (sqlite3_column_type(row, 1) == SQLITE_INTEGER) {
        size = sqlite3_column_int64(row, 1);
    } else {
        // No size column (a version 1 file read as it stands): measure what was read. Asking
        // for the bytes of a number would turn it into text, so only texts and blobs are asked.
        const int type = sqlite3_column_type(row, 0);
        if (type == SQLITE_TEXT || type == SQLITE_BLOB) size = sqlite3_column_bytes(row, 0);
    }
    if (size <= static_cast<sqlite3_int64>(kMaxValueBytes)) return false;
    if (!_oversizedReported.contains(key)) {
        _oversizedReported.emplace(key);
        Log::Error(
            "Preferences: the value saved under '{}' is {} bytes long, more than the {} any "
            "value may have; it is treated as damaged and reads as the default, and it stays in "
            "the file",
            key, size, kMaxValueBytes);
    }
    return true;
}

template <class T>
T SqlitePreferenceStore::ReadRow(std::string_view key, T defaultValue) const {
    if (!_connection) return defaultValue;
    sqlite3_stmt* select = _connection->select.get();
    const ResetOnExit reset{select};
    BindKey(select, key);
    // The read-only statement of a version 1 file has no limit to bind; SQLite ignores it.
    sqlite3_bind_int64(select, 2, static_cast<sqlite3_int64>(kMaxValueBytes));
    const int code = sqlite3_step(select);
    if (code == SQLITE_ROW) {
        if (IsOversized(key, select)) return defaultValue;
        return ColumnValue(select, std::move(defaultValue));
    }
    if (code != SQLITE_DONE) {
        Log::Error("Preferences: reading '{}' failed ({}); using its default", key,
                   sqlite3_errmsg(_connection->db.get()));
    }
    return defaultValue;
}

bool SqlitePreferenceStore::RowExists(std::string_view key) const {
    if (!_connection) return false;
    sqlite3_stmt* exists = _connection->exists.get();
    const ResetOnExit reset{exists};
    BindKey(exists, key);
    const int code = sqlite3_step(exists);
    if (code != SQLITE_ROW && code != SQLITE_DONE) {
        Log::Error("Preferences: looking up '{}' failed ({})", key,
                   sqlite3_errmsg(_connection->db.get()));
    }
    return code == SQLITE_ROW;
}

template <class T>
T SqlitePreferenceStore::Read(std::string_view key, T defaultValue) const {
    const std::lock_guard lock(_mutex);
    if (const auto found = _unsaved.find(key); found != _unsaved.end()) {
        const T* value = std::get_if<T>(&found->second);
        return value ? *value : defaultValue;
    }
    if (_unsavedDeleteAll) return defaultValue;
    return ReadRow(key, std::move(defaultValue));
}

bool SqlitePreferenceStore::HasKey(std::string_view key) const {
    const std::lock_guard lock(_mutex);
    if (const auto found = _unsaved.find(key); found != _unsaved.end()) {
        return !std::holds_alternative<std::monostate>(found->second);
    }
    return !_unsavedDeleteAll && RowExists(key);
}

int SqlitePreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    return Read(key, defaultValue);
}

float SqlitePreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    return Read(key, defaultValue);
}

std::string SqlitePreferenceStore::GetString(std::string_view key,
                                             std::string_view defaultValue) const {
    return Read(key, std::string(defaultValue));
}

std::vector<std::string> SqlitePreferenceStore::Keys() const {
    const std::lock_guard lock(_mutex);
    std::vector<std::string> keys;
    if (_connection && !_unsavedDeleteAll) {
        sqlite3_stmt* statement = _connection->keys.get();
        const ResetOnExit reset{statement};
        int code = SQLITE_ROW;
        while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
            keys.push_back(ColumnText(statement, 0));
        }
        if (code != SQLITE_DONE) {
            Log::Error("Preferences: listing keys failed ({})",
                       sqlite3_errmsg(_connection->db.get()));
        }
    }
    if (_unsaved.empty()) return keys;
    std::erase_if(keys, [&](const std::string& key) { return _unsaved.contains(key); });
    for (const auto& [key, value] : _unsaved) {
        if (!std::holds_alternative<std::monostate>(value)) keys.push_back(key);
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

// ---- writing --------------------------------------------------------------------------------

namespace {

// Binds the key and, for a value of one of the three kinds, the value.
template <class StoredValue>
int StepWith(sqlite3_stmt* statement, std::string_view key, const StoredValue& value) {
    const ResetOnExit reset{statement};
    BindKey(statement, key);
    if (const int* number = std::get_if<int>(&value)) {
        sqlite3_bind_int(statement, 2, *number);
    } else if (const float* real = std::get_if<float>(&value)) {
        sqlite3_bind_double(statement, 2, *real);
    } else if (const std::string* text = std::get_if<std::string>(&value)) {
        sqlite3_bind_text64(statement, 2, text->c_str(), text->size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    return sqlite3_step(statement);
}

}  // namespace

// The game mostly changes keys it already has: a plain update finds the row in two searches,
// where the insert-or-update would first look for room for a new row. A key not there yet takes
// the insert-or-update, which also holds if another connection adds the key in between.
bool SqlitePreferenceStore::StoreRow(std::string_view key, const Value& value, bool logFailure) {
    if (!_connection) return false;
    sqlite3* db = _connection->db.get();
    int code = SQLITE_DONE;
    if (std::holds_alternative<std::monostate>(value)) {
        code = StepWith(_connection->remove.get(), key, value);
    } else {
        code = StepWith(_connection->update.get(), key, value);
        if (code == SQLITE_DONE && sqlite3_changes(db) == 0)
            code = StepWith(_connection->upsert.get(), key, value);
    }
    if (code == SQLITE_DONE) return true;
    if (logFailure) {
        Log::Error(
            "Preferences: could not save '{}' to {} ({}); it is kept for this session and "
            "saved at the next write that succeeds",
            key, _file.string(), sqlite3_errmsg(db));
    }
    return false;
}

bool SqlitePreferenceStore::StoreDeleteAll(bool logFailure) {
    if (!_connection || _connection->readOnly) return false;
    sqlite3_stmt* statement = _connection->removeAll.get();
    const ResetOnExit reset{statement};
    if (sqlite3_step(statement) == SQLITE_DONE) return true;
    if (logFailure) {
        Log::Error("Preferences: could not delete all keys in {} ({}); retried at the next write",
                   _file.string(), sqlite3_errmsg(_connection->db.get()));
    }
    return false;
}

// The read-only connection is closed first, so the writer shares nothing it set up.
bool SqlitePreferenceStore::ReopenWritable() {
    _connection.reset();
    Connected connected = ConnectWritable(_file, _busyTimeout);
    if (!connected.connection) {
        connected = ConnectReadOnly(_file, _busyTimeout);
        if (!connected.connection) {
            Log::Error(
                "Preferences: {} cannot even be read again ({}); saved values read as "
                "defaults from now on",
                _file.string(), connected.problem.reason);
        }
        _connection = std::move(connected.connection);
        return false;
    }
    _connection = std::move(connected.connection);
    Log::Info("Preferences: {} can be written again", _file.string());
    return true;
}

bool SqlitePreferenceStore::SaveUnsaved(bool reopenIfReadOnly) {
    if (!_unsavedDeleteAll && _unsaved.empty()) return true;
    if (_connection && _connection->readOnly) {
        if (!reopenIfReadOnly || !ReopenWritable()) return false;
    }
    if (_unsavedDeleteAll) {
        if (!StoreDeleteAll(false)) return false;
        _unsavedDeleteAll = false;
    }
    for (auto pending = _unsaved.begin(); pending != _unsaved.end();
         pending = _unsaved.erase(pending)) {
        if (!StoreRow(pending->first, pending->second, false)) return false;
    }
    Log::Info("Preferences: earlier unsaved changes are now saved to {}", _file.string());
    return true;
}

void SqlitePreferenceStore::Write(std::string_view key, Value value) {
    const std::lock_guard lock(_mutex);
    SaveUnsaved(false);
    if (_connection && _connection->readOnly) {
        ReportReadOnlyOnce(key);
    } else if (!_unsavedDeleteAll && StoreRow(key, value, true)) {
        if (const auto found = _unsaved.find(key); found != _unsaved.end()) _unsaved.erase(found);
        return;
    }
    _unsaved.insert_or_assign(std::string(key), std::move(value));
}

void SqlitePreferenceStore::DeleteKey(std::string_view key) {
    Write(key, std::monostate{});
}

void SqlitePreferenceStore::DeleteAll() {
    const std::lock_guard lock(_mutex);
    _unsaved.clear();
    if (_connection && _connection->readOnly) ReportReadOnlyOnce("all keys");
    _unsavedDeleteAll = !StoreDeleteAll(true);
}

// Every write to a read-only file would fail the same way; one line says it for all of them.
void SqlitePreferenceStore::ReportReadOnlyOnce(std::string_view what) {
    if (_readOnlyReported) return;
    _readOnlyReported = true;
    Log::Error(
        "Preferences: could not save '{}' to {}, which can only be read; this and later changes "
        "are kept for this session and saved once the file can be written",
        what, _file.string());
}

void SqlitePreferenceStore::SetInt(std::string_view key, int value) {
    Write(key, value);
}

void SqlitePreferenceStore::SetFloat(std::string_view key, float value) {
    if (AcceptsFloat(key, value)) Write(key, value);
}

void SqlitePreferenceStore::SetString(std::string_view key, std::string_view value) {
    if (AcceptsText(key, value)) Write(key, std::string(value));
}

// ---- batches --------------------------------------------------------------------------------

SqlitePreferenceStore::Value SqlitePreferenceStore::ToStored(const PreferenceStore::Value& value) {
    return std::visit([](const auto& held) { return Value(held); }, value);
}

// Each change is checked as the transaction reaches it, so a refusal half-way rolls back the
// changes already written.
bool SqlitePreferenceStore::StoreChanges(std::span<const Change> changes) {
    sqlite3* db = _connection->db.get();
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        Log::Error("Preferences: a batch of {} changes could not start in {} ({}); none is saved",
                   changes.size(), _file.string(), sqlite3_errmsg(db));
        return false;
    }
    for (const Change& change : changes) {
        // A refused value is already logged as a warning, as a single write of it would be.
        const bool refused = !Accepts(change);
        if (refused || !StoreRow(change.key, ToStored(change.value), /*logFailure=*/false)) {
            if (refused) {
                Log::Warning(
                    "Preferences: a batch of {} changes stopped at '{}', whose value was "
                    "refused; none is saved",
                    changes.size(), change.key);
            } else {
                Log::Error("Preferences: a batch of {} changes stopped at '{}' ({}); none is saved",
                           changes.size(), change.key, sqlite3_errmsg(db));
            }
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    Log::Error(
        "Preferences: a batch of {} changes could not be committed to {} ({}); none is saved",
        changes.size(), _file.string(), sqlite3_errmsg(db));
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

bool SqlitePreferenceStore::CommitBatch(std::span<const Change> changes) {
    const std::lock_guard lock(_mutex);
    // Changes still waiting would be saved out of order around the batch; they must go first.
    if (!SaveUnsaved(false) || !_connection || _connection->readOnly) {
        Log::Error("Preferences: a batch of {} changes cannot be saved to {} now; none is saved",
                   changes.size(), _file.string());
        return false;
    }
    return StoreChanges(changes);
}

// ---- durability -----------------------------------------------------------------------------

bool SqlitePreferenceStore::Checkpoint() {
    sqlite3* db = _connection->db.get();
    sqlite3_int64 busy = 0;
    // Under synchronous=NORMAL a checkpoint syncs the WAL before copying it and the database
    // file after; TRUNCATE then empties the WAL, so the database file alone holds everything.
    const int code = QueryInt(db, "PRAGMA wal_checkpoint(TRUNCATE)", busy);
    if (code == SQLITE_OK && busy == 0) return true;
    Log::Warning(
        "Preferences: could not make {} durable ({}); the changes are saved but a power cut "
        "could still lose the latest of them",
        _file.string(), code != SQLITE_OK ? sqlite3_errmsg(db) : "another connection is busy");
    return false;
}

bool SqlitePreferenceStore::MakeDurable() {
    const std::lock_guard lock(_mutex);
    if (!SaveUnsaved(true)) return false;
    if (!_connection || !IsPersistent()) return false;
    // A file only read has nothing of ours to make durable.
    return _connection->readOnly || Checkpoint();
}

bool SqlitePreferenceStore::IsReadOnly() const {
    const std::lock_guard lock(_mutex);
    return _connection && _connection->readOnly;
}

bool SqlitePreferenceStore::HasUnsavedChanges() const {
    const std::lock_guard lock(_mutex);
    return _unsavedDeleteAll || !_unsaved.empty();
}

bool SqlitePreferenceStore::Flush() {
    const std::lock_guard lock(_mutex);
    return SaveUnsaved(true);
}

std::unique_ptr<PreferenceStore> OpenPreferenceFile(const std::filesystem::path& file) {
    return SqlitePreferenceStore::Open(file);
}

}  // namespace engine
