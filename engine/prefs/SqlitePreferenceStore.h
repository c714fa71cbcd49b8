// The preference store the game ships with: one SQLite file in the player's data folder, where
// every Set or Delete is its own committed statement, so a crash a moment later loses nothing.
//
// File layout: one table, prefs(key TEXT PRIMARY KEY, size, value), using SQLite's own value
// types as the kind: INTEGER for SetInt, REAL for SetFloat (the float widened to a double, so it
// reads back bit for bit), TEXT for SetString. The value column has no declared type, so SQLite
// never converts between kinds. size is the value's length in bytes, kept by SQLite itself (a
// stored generated column) and placed before the value, so a lookup reads the size and only then
// decides whether to read the value: a damaged or edited file with megabytes under one key costs
// no more to look up than any other. A value over kMaxValueBytes is treated as damaged: logged
// once, read as the default, and left in the file. The table is an ordinary rowid table with its
// key index, so a search through the keys never passes over a value. PRAGMA application_id marks
// the file as ours (0x4C4B4142, "LKAB") and user_version is 2; files of version 1 (a WITHOUT
// ROWID table of key and value) are rewritten into this layout in one transaction when opened.
// New files use 1 KiB pages.
//
// Durability: the file runs in WAL mode with synchronous=NORMAL, so each write is quick and
// survives the game being killed. MakeDurable (on focus lost and on quit) checkpoints the WAL into
// the database file with a full sync and empties it, so a power cut after that loses nothing.
//
// Bad input: a file that is not an SQLite database, fails PRAGMA quick_check, or holds another
// application's tables is moved aside under a new name that never replaces an earlier one
// ("prefs.db.damaged-20261223-120000", then "-2", ... with its -wal/-shm/-journal files renamed
// alongside, so the set-aside copy still opens), the problem is logged, and a fresh file is made
// in its place. A file that can be read but not written (a read-only file or folder) is opened
// read-only, so the saved progress still shows; writes are then kept in memory, logged once, and
// saved when the file can be written again (tried by Flush, MakeDurable and closing). If the file
// cannot be used at all, the store logs why and keeps values in an in-memory database, so the
// game still runs. A failed write (disk full, file locked by another copy of the game) is logged,
// stays visible to reads, and is retried at every later write. Keys and values are always bound
// as statement parameters.
//
// Safe to call from several threads; each call takes a lock.
#pragma once

#include "engine/prefs/PreferenceStore.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqlitePreferenceStore : public PreferenceStore {
public:
    // How long a write waits for another connection holding the file before it is deferred.
    static constexpr std::chrono::milliseconds kDefaultBusyTimeout{2000};

    // Normal opens read-write and falls back to read-only when the file or its folder refuses
    // writing. ReadOnly goes straight to the read-only open, as if writing had been refused: for
    // a caller that knows the file is not writable now, and for tests, which run as root where
    // file permissions are not enforced. Either way writing is tried again later.
    enum class Access { Normal, ReadOnly };

    // Never fails: the worst case is a logged error and a store that lives in memory only.
    static std::unique_ptr<SqlitePreferenceStore> Open(
        const std::filesystem::path& file,
        std::chrono::milliseconds busyTimeout = kDefaultBusyTimeout,
        Access access = Access::Normal);

    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;

    int GetInt(std::string_view key, int defaultValue = 0) const override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const override;

    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;

    bool MakeDurable() override;

    std::vector<std::string> Keys() const override;

    // The file values are saved in; empty when the store fell back to memory.
    const std::filesystem::path& File() const { return _file; }
    bool IsPersistent() const { return !_file.empty(); }
    // The file could only be opened for reading (so far).
    bool IsReadOnly() const;

    // Writes that could not be saved yet; reads already see them.
    bool HasUnsavedChanges() const;
    // Tries to save them now, reopening a read-only file for writing; true when nothing is left
    // unsaved.
    bool Flush();

    // The open database and its prepared statements; defined where it is used.
    struct Connection;

private:
    // An unsaved value; monostate marks an unsaved delete.
    using Value = std::variant<std::monostate, int, float, std::string>;

    SqlitePreferenceStore(std::unique_ptr<Connection> connection, std::filesystem::path file,
                          std::chrono::milliseconds busyTimeout);

    bool CommitBatch(std::span<const Change> changes) override;

    template <class T>
    T Read(std::string_view key, T defaultValue) const;
    template <class T>
    T ReadRow(std::string_view key, T defaultValue) const;
    bool RowExists(std::string_view key) const;
    bool IsOversized(std::string_view key, sqlite3_stmt* row) const;

    void Write(std::string_view key, Value value);
    void ReportReadOnlyOnce(std::string_view what);
    bool StoreRow(std::string_view key, const Value& value, bool logFailure);
    bool StoreDeleteAll(bool logFailure);
    static Value ToStored(const PreferenceStore::Value& value);
    bool StoreChanges(std::span<const Change> changes);
    bool ReopenWritable();
    // A read-only store is reopened for writing first only when asked to.
    bool SaveUnsaved(bool reopenIfReadOnly);
    bool Checkpoint();

    std::unique_ptr<Connection> _connection;
    std::filesystem::path _file;
    std::chrono::milliseconds _busyTimeout;
    mutable std::mutex _mutex;
    std::map<std::string, Value, std::less<>> _unsaved;
    bool _unsavedDeleteAll = false;
    bool _readOnlyReported = false;  // the first refused write of a read-only file was logged
    // Keys whose oversized value was logged, so a key read every frame does not flood the log.
    mutable std::set<std::string, std::less<>> _oversizedReported;
};

}  // namespace engine
