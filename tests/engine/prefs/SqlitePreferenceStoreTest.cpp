// The on-disk preference store: progress survives closing and crashing, damaged files are set
// aside (never lost) and replaced by a working store, failed writes never reach the game, a
// read-only file still shows its progress, oversized values read as defaults and stay in the file,
// version 1 files move to the current layout, batches are all or nothing, and the moments the
// game goes to the background or quits leave everything in the database file alone.
#include "engine/core/Log.h"
#include "engine/platform/HeadlessApp.h"
#include "engine/platform/Runtime.h"
#include "engine/prefs/SqlitePreferenceStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using Store = engine::SqlitePreferenceStore;

// Opens real SQLite files through Store::Open and compares what the store answers, what it logged,
// and what a plain connection or a copied file finds on disk. A typical test prepares a file
// (damaged, foreign, version 1, locked or read-only), opens it, then closes the store and reopens
// it to see what was really saved. Closing matters in between, because it saves waiting changes
// and lets SQLite fold its write-ahead log (WAL) into the database file. The base fixture gives
// each test its own folder and log capture, and derived fixtures add a second connection that
// holds the write lock or a table of cases.
class TempFolder {
public:
    TempFolder() {
        std::random_device random;
        _path = fs::temp_directory_path() /
                ("lookabout-sqlite-prefs-" + std::to_string(random()) + std::to_string(random()));
        fs::create_directories(_path);
    }
    ~TempFolder() {
        // Takes the error instead of throwing, since an exception must not leave a destructor.
        std::error_code ignored;
        fs::remove_all(_path, ignored);
    }
    const fs::path& Path() const { return _path; }

private:
    fs::path _path;
};

struct LogLine {
    LogLevel level;
    std::string text;
};

// Keeps the lines themselves, and keeps them public, so that a test can clear what its preparation
// logged and then check the wording of what remains.
class LogCapture {
public:
    LogCapture() {
        engine::Log::SetMinimumLevel(LogLevel::Info);
        // The sink holds a pointer to this object, so the capture must not move while it is
        // installed.
        _previous = engine::Log::SetSink([this](LogLevel level, std::string_view line) {
            lines.push_back({level, std::string(line)});
        });
    }
    ~LogCapture() { engine::Log::SetSink(std::move(_previous)); }

    std::vector<std::string> Errors() const {
        std::vector<std::string> errors;
        for (const LogLine& line : lines) {
            if (line.level == LogLevel::Error) errors.push_back(line.text);
        }
        return errors;
    }

    std::vector<LogLine> lines;

private:
    engine::Log::Sink _previous;
};

// Reads the whole file unchanged. A file that cannot be opened gives an empty string, so callers
// that need content check for it.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content of the file but does not create its folder; callers make that first.
void WriteBytes(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A plain connection, standing in for another program (or another copy of the game).
class RawDatabase {
public:
    explicit RawDatabase(const fs::path& file) {
        // Opens for reading and writing and creates a missing file.
        EXPECT_EQ(sqlite3_open(file.c_str(), &_db), SQLITE_OK);
    }
    ~RawDatabase() { sqlite3_close(_db); }
    void Execute(const std::string& sql) {
        char* error = nullptr;
        // SQLite sets the message only on failure, hence the check for null; freeing a null
        // message does nothing.
        EXPECT_EQ(sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << sql << ": " << (error ? error : "");
        sqlite3_free(error);
    }
    // Gives the first column of the last row, since the callback overwrites the result for each
    // row. SQL NULL becomes "NULL", and a query that fails or finds no row gives an empty string.
    std::string QueryText(const std::string& sql) {
        std::string result;
        sqlite3_exec(
            _db, sql.c_str(),
            [](void* out, int, char** values, char**) {
                *static_cast<std::string*>(out) = values[0] ? values[0] : "NULL";
                // Zero tells SQLite to go on with the next row; another value would abort the
                // query.
                return 0;
            },
            &result, nullptr);
        return result;
    }

private:
    sqlite3* _db = nullptr;
};

// Shares its name with the class under test, which is therefore called Store in this code. The
// helpers are public because the damage cases call them from lambdas outside the class.
class SqlitePreferenceStore : public ::testing::Test {
public:
    // The "save" folder does not exist at first. Store::Open creates it, and tests that write the
    // file themselves must create it beforehand.
    fs::path File() const { return folder.Path() / "save" / "prefs.db"; }

    // Set-aside copies of the preference file, without their -wal/-shm companions.
    std::vector<fs::path> SetAsideFiles() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(File().parent_path())) {
            const std::string name = entry.path().filename().string();
            const bool companion =
                name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
            // Companions are left out so that one damaged database counts once, even when its WAL
            // moved along with it.
            if (name.starts_with("prefs.db.damaged-") && !companion) found.push_back(entry.path());
        }
        // Directory order is unspecified, so the names are sorted to make the result repeatable.
        std::sort(found.begin(), found.end());
        return found;
    }

    // A real preference file with enough rows to span many pages, closed cleanly.
    std::string MakeFilledFile() {
        {
            // The inner scope closes the store before the file is read. Until then rows may still
            // sit in the WAL, and the copied bytes would lack them.
            auto store = Store::Open(File());
            for (int i = 0; i < 400; ++i) {
                // 400 values of 120 bytes make 48000 bytes, more than eleven pages of 4096, so the
                // cuts and overwrites in the damage cases hit real content.
                store->SetString("quest" + std::to_string(i), std::string(120, 'a' + i % 26));
            }
        }
        std::string bytes = ReadBytes(File());
        // The file is taken away again, so that a test starts from just the bytes it writes
        // itself.
        fs::remove(File());
        return bytes;
    }

protected:
    TempFolder folder;
    LogCapture log;
};

TEST_F(SqlitePreferenceStore, CreatesItsFolderAndKeepsValuesAfterClosing) {
    {
        auto store = Store::Open(File());
        ASSERT_TRUE(store->IsPersistent());
        EXPECT_EQ(store->File(), File());
        store->SetInt("gold", 1200);
        store->SetFloat("energy", 7.25f);
        store->SetString("nextChest", "2026-12-23T12:00:00");
        store->SetString("name", "하늘");
        store->SetInt("deleted", 1);
        // Set and deleted in the same session: after reopening, the deletion must have been saved
        // as well as the writes.
        store->DeleteKey("deleted");
    }
    EXPECT_TRUE(fs::is_regular_file(File()));

    auto reopened = Store::Open(File());
    EXPECT_EQ(reopened->GetInt("gold"), 1200);
    EXPECT_EQ(reopened->GetFloat("energy"), 7.25f);
    EXPECT_EQ(reopened->GetString("nextChest"), "2026-12-23T12:00:00");
    EXPECT_EQ(reopened->GetString("name"), "하늘");
    EXPECT_FALSE(reopened->HasKey("deleted"));
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_TRUE(SetAsideFiles().empty());
}

TEST_F(SqlitePreferenceStore, FileIsInWalModeAndMarkedAsOurs) {
    auto store = Store::Open(File());
    store->SetInt("gold", 1);
    RawDatabase raw(File());
    EXPECT_EQ(raw.QueryText("PRAGMA journal_mode"), "wal");
    // SQLite reports the mark in decimal, so the hexadecimal constant is turned into decimal text
    // for the comparison.
    EXPECT_EQ(raw.QueryText("PRAGMA application_id"), std::to_string(0x4C4B4142));
    // Numbers are stored as SQLite integers, not as text.
    EXPECT_EQ(raw.QueryText("SELECT typeof(value) FROM prefs WHERE key = 'gold'"), "integer");
}

TEST_F(SqlitePreferenceStore, EveryWriteIsVisibleToASecondOpenWithoutClosingTheFirst) {
    auto first = Store::Open(File());
    first->SetInt("gold", 100);
    first->SetString("name", "Mina");

    // Opened while the first store is still running, so each write must already have been
    // committed on its own, not held until closing.
    auto second = Store::Open(File());
    EXPECT_EQ(second->GetInt("gold"), 100);
    EXPECT_EQ(second->GetString("name"), "Mina");

    first->SetInt("gold", 150);
    first->DeleteKey("name");
    // The second store had already read 100. Seeing 150 shows that reads follow the file and not a
    // copy made at opening.
    EXPECT_EQ(second->GetInt("gold"), 150);
    EXPECT_FALSE(second->HasKey("name"));
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(SqlitePreferenceStore, FilesCopiedWhileOpenHoldEveryWriteAsAfterACrash) {
    auto running = Store::Open(File());
    for (int i = 0; i < 50; ++i) running->SetInt("gold", i);
    running->SetFloat("energy", 3.5f);

    // What is on disk while the game still runs is what a crash would leave behind.
    const fs::path crashed = folder.Path() / "crashed" / "prefs.db";
    fs::create_directories(crashed.parent_path());
    fs::copy_file(File(), crashed);
    // An assertion, because copying a missing WAL would throw; it also shows that the writes have
    // not all been folded back yet.
    ASSERT_TRUE(fs::exists(fs::path(File().string() + "-wal")));
    // SQLite finds a WAL by its name, so the copy must be called like the copied database plus
    // "-wal". The -shm file is left out because SQLite can rebuild it from the WAL.
    fs::copy_file(File().string() + "-wal", crashed.string() + "-wal");

    auto recovered = Store::Open(crashed);
    EXPECT_EQ(recovered->GetInt("gold"), 49);
    EXPECT_EQ(recovered->GetFloat("energy"), 3.5f);
    EXPECT_TRUE(log.Errors().empty());
}

// The function gets the fixture because some cases first build a real database in its folder and
// then spoil the bytes.
struct DamageCase {
    const char* name;
    std::function<std::string(SqlitePreferenceStore&)> bytes;
};

// GoogleTest finds this by argument lookup and prints the case name where it would otherwise dump
// the bytes of the struct.
void PrintTo(const DamageCase& damage, std::ostream* out) {
    *out << damage.name;
}

// The seed is fixed and std::mt19937 is fully specified, so each run damages a file with the same
// bytes.
std::string RandomBytes(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    return bytes;
}

// The inner scope closes the connection before the bytes are read, and the file is then removed so
// that the test can write it back as prepared input.
std::string DatabaseMadeBy(const fs::path& file, const std::string& sql) {
    {
        RawDatabase raw(file);
        raw.Execute(sql);
    }
    std::string bytes = ReadBytes(file);
    fs::remove(file);
    return bytes;
}

// From bytes that are no database at all to sound databases that do not belong to the game. In
// each case the file has to be set aside whole.
const DamageCase kDamageCases[] = {
    {"RandomBytes", [](auto&) { return RandomBytes(8192, 7); }},
    {"TextFile",
     [](auto&) {
         std::string text = "# saved by hand\n";
         for (int i = 0; i < 20; ++i) text += "quest" + std::to_string(i) + "=done\n";
         return text;
     }},
    {"ShorterThanAHeader", [](auto& test) { return test.MakeFilledFile().substr(0, 60); }},
    {"TruncatedMidPage",
     [](auto& test) {
         const std::string full = test.MakeFilledFile();
         // With 4096-byte pages, half the size is a multiple of 2048, so 1000 bytes more always
         // ends inside a page.
         return full.substr(0, full.size() / 2 + 1000);
     }},
    {"TruncatedAtAPageBoundary",
     [](auto& test) { return test.MakeFilledFile().substr(0, 4096 * 3); }},
    {"PagesOverwritten",
     [](auto& test) {
         std::string bytes = test.MakeFilledFile();
         const std::string noise = RandomBytes(4096 * 2, 11);
         // The first 4096 bytes stay, so the header still looks right and the damage lies in the
         // two pages after it.
         bytes.replace(4096, noise.size(), noise);
         return bytes;
     }},
    {"AnotherApplicationsDatabase",
     [](auto& test) {
         // A sound database without the game's mark: it must be kept for its owner, not written
         // into.
         return DatabaseMadeBy(test.File(),
                               "CREATE TABLE players(id INTEGER PRIMARY KEY, name TEXT);"
                               "INSERT INTO players(name) VALUES('someone else');");
     }},
    {"OurMarkButAnotherTable",
     [](auto& test) {
         // The mark matches but the columns do not, so the mark alone must not be enough to accept
         // a file.
         return DatabaseMadeBy(test.File(),
                               "PRAGMA application_id = " + std::to_string(0x4C4B4142) +
                                   ";"
                                   "CREATE TABLE prefs(name TEXT, amount INTEGER, extra BLOB);");
     }},
};

class SqlitePreferenceStoreDamage : public SqlitePreferenceStore,
                                    public ::testing::WithParamInterface<DamageCase> {};

TEST_P(SqlitePreferenceStoreDamage, FileIsSetAsideAndAFreshStoreStarts) {
    // Needed by the cases that never open a store and so have no folder yet.
    fs::create_directories(File().parent_path());
    const std::string original = GetParam().bytes(*this);
    ASSERT_FALSE(original.empty());
    WriteBytes(File(), original);
    // Building the case may have opened a store, so the log is emptied to count only what the open
    // below reports.
    log.lines.clear();

    auto store = Store::Open(File());

    const std::vector<fs::path> setAside = SetAsideFiles();
    ASSERT_EQ(setAside.size(), 1u);
    // Setting aside must keep the file byte for byte, so that whatever is left in it can still be
    // recovered.
    EXPECT_EQ(ReadBytes(setAside[0]), original);
    const std::vector<std::string> errors = log.Errors();
    // One line has to tell the whole story: the damaged file, where it went, and that play goes on
    // with defaults.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(File().string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(setAside[0].string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("default"), std::string::npos) << errors[0];

    ASSERT_TRUE(store->IsPersistent());
    EXPECT_TRUE(store->Keys().empty());
    store->SetInt("gold", 5);
    // Closed before the file is opened again, so the value must come from the file.
    store.reset();
    EXPECT_EQ(Store::Open(File())->GetInt("gold"), 5);
    // The fresh file is recognised on the second open, so no further copy appears.
    EXPECT_EQ(SetAsideFiles().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(SqlitePreferenceStore, SqlitePreferenceStoreDamage,
                         ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The second damaged file arrives right after the first, so the names of the copies must differ
// even when the two opens fall close together.
TEST_F(SqlitePreferenceStore, TwoDamagedOpensKeepBothCopies) {
    fs::create_directories(File().parent_path());
    const std::string firstDamage = RandomBytes(5000, 1);
    const std::string secondDamage = RandomBytes(5000, 2);

    WriteBytes(File(), firstDamage);
    // The temporary store closes at the end of this statement, so nothing holds the file when it
    // is damaged again below.
    Store::Open(File())->SetInt("gold", 1);
    WriteBytes(File(), secondDamage);
    Store::Open(File());

    const std::vector<fs::path> setAside = SetAsideFiles();
    ASSERT_EQ(setAside.size(), 2u);
    std::vector<std::string> contents = {ReadBytes(setAside[0]), ReadBytes(setAside[1])};
    // The names are not relied on to tell which copy is older, so both lists are sorted and
    // compared as sets of contents.
    std::sort(contents.begin(), contents.end());
    std::vector<std::string> expected = {firstDamage, secondDamage};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(contents, expected);
    EXPECT_EQ(log.Errors().size(), 2u);
}

TEST_F(SqlitePreferenceStore, ForeignDatabaseMovesWithItsWalAndStillOpens) {
    // Another program's WAL database, copied mid-run so that its latest rows live in the WAL.
    const fs::path foreign = folder.Path() / "other.db";
    RawDatabase other(foreign);
    // Turning off automatic checkpoints keeps the row in the WAL. This connection also stays open,
    // because closing the last one would fold the WAL into the database file.
    other.Execute(
        "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
        "CREATE TABLE scores(points INTEGER); INSERT INTO scores VALUES(77);");
    fs::create_directories(File().parent_path());
    fs::copy_file(foreign, File());
    fs::copy_file(foreign.string() + "-wal", File().string() + "-wal");

    auto store = Store::Open(File());

    const std::vector<fs::path> setAside = SetAsideFiles();
    ASSERT_EQ(setAside.size(), 1u);
    // The WAL has to take the new name along with its database; SQLite would not find it under the
    // old one.
    EXPECT_TRUE(fs::exists(setAside[0].string() + "-wal"));
    RawDatabase moved(setAside[0]);
    // The row was only in the WAL, so reading 77 proves that both files moved and still fit
    // together.
    EXPECT_EQ(moved.QueryText("SELECT points FROM scores"), "77");
    EXPECT_TRUE(store->Keys().empty());
    EXPECT_EQ(log.Errors().size(), 1u);
}

TEST_F(SqlitePreferenceStore, EmptyFilesAreAdoptedNotSetAside) {
    fs::create_directories(File().parent_path());
    // SQLite takes a file of zero bytes for an empty database, so there is nothing in it to
    // protect.
    WriteBytes(File(), "");
    Store::Open(File())->SetInt("gold", 3);
    EXPECT_EQ(Store::Open(File())->GetInt("gold"), 3);

    const fs::path emptyDatabase = folder.Path() / "save" / "empty.db";
    // The second kind of empty: a database made by SQLite that holds no tables.
    RawDatabase(emptyDatabase).Execute("PRAGMA user_version = 0");
    Store::Open(emptyDatabase)->SetInt("gold", 4);
    EXPECT_EQ(Store::Open(emptyDatabase)->GetInt("gold"), 4);

    EXPECT_TRUE(SetAsideFiles().empty());
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(SqlitePreferenceStore, UnusableLocationFallsBackToMemory) {
    // A file where the save folder should be: nothing can be created under it.
    const fs::path blocker = folder.Path() / "save";
    WriteBytes(blocker, "not a folder");

    auto store = Store::Open(File());
    // The store still works, but its values end with it; IsPersistent is how a caller can tell.
    EXPECT_FALSE(store->IsPersistent());
    store->SetInt("gold", 9);
    store->SetString("name", "Mina");
    EXPECT_EQ(store->GetInt("gold"), 9);
    EXPECT_EQ(store->GetString("name"), "Mina");
    // The thing in the way is not the preference file, so it must be neither moved nor
    // overwritten.
    EXPECT_EQ(ReadBytes(blocker), "not a folder");
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("memory"), std::string::npos) << log.Errors()[0];
}

TEST_F(SqlitePreferenceStore, UnexpectedValueTypesReadAsDefault) {
    // Opened and closed once so that the prefs table exists for the raw insert below.
    Store::Open(File());
    RawDatabase(File()).Execute(
        "INSERT INTO prefs(key, value) VALUES('blob', x'00ff'), ('null', NULL),"
        "('tooBig', 9999999999), ('tooSmall', -9999999999), ('tiny', 1e-300)");

    auto store = Store::Open(File());
    // 9999999999 is above INT_MAX (2147483647), so it reads as the default instead of being cut to
    // fit. As an integer it is no float either, and the key still counts as present.
    for (const char* key : {"blob", "null", "tooBig", "tooSmall"}) {
        EXPECT_TRUE(store->HasKey(key)) << key;
        EXPECT_EQ(store->GetInt(key, -1), -1) << key;
        EXPECT_EQ(store->GetFloat(key, -1.0f), -1.0f) << key;
        EXPECT_EQ(store->GetString(key, "d"), "d") << key;
    }
    // 1e-300 is far below the smallest float, so it rounds to zero; it is a valid float value and
    // not a reason for the default.
    EXPECT_EQ(store->GetFloat("tiny", -1.0f), 0.0f);
    EXPECT_TRUE(log.Errors().empty());
}

// A second copy of the game holding the write lock stands in for any failing write.
class SqlitePreferenceStoreLocked : public SqlitePreferenceStore {
protected:
    void SetUp() override {
        // With a busy timeout of zero a blocked write fails at once, so the tests do not wait for
        // the lock.
        store = Store::Open(File(), std::chrono::milliseconds(0));
        store->SetInt("gold", 10);
        store->SetInt("energy", 3);
        other = std::make_unique<RawDatabase>(File());
        // IMMEDIATE takes the write lock now, before anything is written. In WAL mode the store
        // can still read.
        other->Execute("BEGIN IMMEDIATE");
    }
    // The transaction changed nothing, so the commit merely frees the lock.
    void Release() { other->Execute("COMMIT"); }
    // The old store is closed before the new one opens, so what the caller reads has gone through
    // the file. Closing also writes what was waiting, if the lock is free.
    std::unique_ptr<Store> Reopen() {
        store.reset();
        return Store::Open(File());
    }

    std::unique_ptr<Store> store;
    // Declared after the store and therefore destroyed before it, so an unreleased lock is gone by
    // the time the store closes.
    std::unique_ptr<RawDatabase> other;
};

TEST_F(SqlitePreferenceStoreLocked, FailedWritesAreLoggedKeptAndSavedLater) {
    store->SetInt("gold", 25);
    store->DeleteKey("energy");
    store->SetString("name", "Mina");

    // One line for each of the three failed writes.
    EXPECT_EQ(log.Errors().size(), 3u);
    EXPECT_TRUE(store->HasUnsavedChanges());
    // Reads put the waiting changes over the file: the new gold shows, the deleted energy is gone
    // and the new name is listed.
    EXPECT_EQ(store->GetInt("gold"), 25);
    EXPECT_FALSE(store->HasKey("energy"));
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"gold", "name"}));
    EXPECT_FALSE(store->Flush());

    Release();
    // The next write that succeeds takes the waiting ones with it, without a call to Flush.
    store->SetInt("level", 4);
    EXPECT_FALSE(store->HasUnsavedChanges());
    auto reopened = Reopen();
    EXPECT_EQ(reopened->GetInt("gold"), 25);
    EXPECT_FALSE(reopened->HasKey("energy"));
    EXPECT_EQ(reopened->GetString("name"), "Mina");
    EXPECT_EQ(reopened->GetInt("level"), 4);
}

// A waiting DeleteAll has to hide the rows still in the file while showing what was set after it.
TEST_F(SqlitePreferenceStoreLocked, FailedDeleteAllHidesOldValuesUntilSaved) {
    store->DeleteAll();
    store->SetInt("level", 1);

    EXPECT_FALSE(store->HasKey("gold"));
    EXPECT_EQ(store->GetInt("gold", -1), -1);
    EXPECT_EQ(store->Keys(), std::vector<std::string>{"level"});
    // The failed DeleteAll and the write queued behind it give one line between them.
    EXPECT_EQ(log.Errors().size(), 1u);

    Release();
    // The deletion must reach the file before the later write; the other way round, "level" would
    // be lost too.
    EXPECT_TRUE(store->Flush());
    auto reopened = Reopen();
    EXPECT_EQ(reopened->Keys(), std::vector<std::string>{"level"});
}

TEST_F(SqlitePreferenceStoreLocked, ClosingSavesWhatWaited) {
    store->SetInt("gold", 99);
    Release();
    // No Flush and no further write come after the lock is freed, so 99 can only have been saved
    // by closing the store.
    auto reopened = Reopen();
    EXPECT_EQ(reopened->GetInt("gold"), 99);
}

// ---- oversized values and the version 1 layout ------------------------------------------------

// A text of exactly `bytes` sevens, made inside SQLite so the test never holds it twice.
std::string SevensSql(int bytes) {
    // hex turns each zero byte into two "0" digits, replace makes them sevens, and substr cuts to
    // length. For 65537: 65537 / 2 + 1 is 32769 bytes, which give 65538 digits, cut to 65537. The
    // + 1 covers odd lengths.
    return "substr(replace(hex(zeroblob(" + std::to_string(bytes / 2 + 1) + ")), '0', '7'), 1, " +
           std::to_string(bytes) + ")";
}

TEST_F(SqlitePreferenceStore, OversizedValuesReadAsDefaultOnceLoggedAndStayInTheFile) {
    Store::Open(File())->SetInt("Energy", 5);
    // Written through a plain connection, because the store itself would refuse values this long.
    RawDatabase(File()).Execute("INSERT INTO prefs(key, value) VALUES('Gold', " +
                                SevensSql(1200000) + "), ('atLimit', " + SevensSql(65536) +
                                "), ('overLimit', " + SevensSql(65537) +
                                "), ('bigBlob', zeroblob(70000))");

    auto store = Store::Open(File());
    EXPECT_EQ(store->GetInt("Gold", -1), -1);
    EXPECT_EQ(store->GetString("Gold", "d"), "d");
    EXPECT_EQ(store->GetFloat("Gold", -1.0f), -1.0f);
    // Exactly 65536 bytes are still read; one byte more, in the next check, gives the default. The
    // limit is the same as for writing.
    EXPECT_EQ(store->GetString("atLimit"), std::string(65536, '7'));
    EXPECT_EQ(store->GetString("overLimit", "d"), "d");
    EXPECT_EQ(store->GetString("bigBlob", "d"), "d");
    EXPECT_EQ(store->GetInt("Energy"), 5);
    EXPECT_TRUE(store->HasKey("Gold"));
    // The oversized keys are still listed, in byte order, so capitals come before small letters.
    EXPECT_EQ(store->Keys(),
              (std::vector<std::string>{"Energy", "Gold", "atLimit", "bigBlob", "overLimit"}));

    // One line per damaged key, however often it is read.
    const std::vector<std::string> errors = log.Errors();
    // Gold, overLimit and bigBlob give one line each, although Gold was read three times.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("'Gold'"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("1200000"), std::string::npos) << errors[0];
    store.reset();
    RawDatabase raw(File());
    // Reading a value as its default must not shorten or delete it in the file.
    EXPECT_EQ(raw.QueryText("SELECT length(value) FROM prefs WHERE key = 'Gold'"), "1200000");
    EXPECT_EQ(raw.QueryText("SELECT length(value) FROM prefs WHERE key = 'overLimit'"), "65537");
}

// A preference file as the first release of the game left it.
void MakeVersionOneFile(const fs::path& file, const std::string& rows) {
    fs::create_directories(file.parent_path());
    // The page size has to come first: it cannot be changed once the database is in WAL mode.
    RawDatabase(file).Execute(
        "PRAGMA page_size = 1024; PRAGMA journal_mode = WAL;"
        "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
        "PRAGMA application_id = " +
        std::to_string(0x4C4B4142) + "; PRAGMA user_version = 1;" + rows);
}

// Holds an int, a float, a text and one value above the size limit, so a move to the new layout
// has to carry each kind, including the one the store will not read.
const std::string kVersionOneRows =
    "INSERT INTO prefs VALUES('Gold', 1200), ('Energy', 7.25), "
    "('LastEnergyTime', '2026-12-23T12:00:00'), ('Huge', " +
    SevensSql(200000) + ");";

TEST_F(SqlitePreferenceStore, VersionOneFilesMoveToTheSizedLayoutWithTheirValues) {
    MakeVersionOneFile(File(), kVersionOneRows);

    auto store = Store::Open(File());
    // If the move could not be written, the store might still show the values read-only, and the
    // checks on the file below would mean little.
    ASSERT_FALSE(store->IsReadOnly());
    EXPECT_EQ(store->GetInt("Gold"), 1200);
    EXPECT_EQ(store->GetFloat("Energy"), 7.25f);
    EXPECT_EQ(store->GetString("LastEnergyTime"), "2026-12-23T12:00:00");
    EXPECT_EQ(store->GetString("Huge", "d"), "d");
    store->SetInt("Gold", 1300);
    store.reset();

    RawDatabase raw(File());
    EXPECT_EQ(raw.QueryText("PRAGMA user_version"), "2");
    // table_xinfo also lists generated columns, which table_info leaves out, so this is the full
    // set of columns.
    EXPECT_EQ(raw.QueryText("SELECT group_concat(name) FROM pragma_table_xinfo('prefs')"),
              "key,size,value");
    EXPECT_EQ(raw.QueryText("SELECT count(*) FROM sqlite_schema WHERE sql LIKE '%WITHOUT ROWID%'"),
              "0");
    // The size is known even for the value that is too long to read, which came over whole.
    EXPECT_EQ(raw.QueryText("SELECT size FROM prefs WHERE key = 'Huge'"), "200000");
    EXPECT_EQ(raw.QueryText("SELECT value FROM prefs WHERE key = 'Gold'"), "1300");
    EXPECT_TRUE(SetAsideFiles().empty());
    EXPECT_EQ(log.Errors().size(), 1u) << "only the oversized value is reported";
}

// ---- read-only files ------------------------------------------------------------------------

std::unique_ptr<Store> OpenReadOnly(const fs::path& file) {
    // Asks for read-only access outright, so these tests also work for root, whom file modes do
    // not stop.
    return Store::Open(file, Store::kDefaultBusyTimeout, Store::Access::ReadOnly);
}

TEST_F(SqlitePreferenceStore, ReadOnlyFileShowsSavedProgressAndKeepsWritesForLater) {
    {
        auto store = Store::Open(File());
        store->SetInt("Gold", 1200);
        store->SetString("name", "Mina");
    }
    // Only what the read-only store logs is to be counted.
    log.lines.clear();

    auto store = OpenReadOnly(File());
    ASSERT_TRUE(store->IsPersistent());
    EXPECT_TRUE(store->IsReadOnly());
    EXPECT_EQ(store->GetInt("Gold"), 1200);
    EXPECT_EQ(store->GetString("name"), "Mina");
    // Opening a file that cannot be written is not an error in itself; the first refused write is
    // what gets reported.
    EXPECT_TRUE(log.Errors().empty());

    store->SetInt("Gold", 1300);
    store->DeleteKey("name");
    store->SetInt("Level", 3);
    EXPECT_EQ(log.Errors().size(), 1u) << "one line for all the refused writes";
    EXPECT_EQ(store->GetInt("Gold"), 1300);
    EXPECT_FALSE(store->HasKey("name"));
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"Gold", "Level"}));
    EXPECT_TRUE(store->HasUnsavedChanges());
    // Single writes are kept in memory for later, but a batch is refused outright and leaves the
    // waiting value 1300 alone.
    EXPECT_FALSE(store->StartBatch().SetInt("Gold", 5).Commit());
    EXPECT_EQ(store->GetInt("Gold"), 1300);
    // None of the writes above has reached the file yet.
    EXPECT_EQ(RawDatabase(File()).QueryText("SELECT value FROM prefs WHERE key = 'Gold'"), "1200");

    // Tests run as root, so the file can be written as soon as it is tried again.
    EXPECT_TRUE(store->Flush());
    // The successful retry turned the store back into a writable one.
    EXPECT_FALSE(store->IsReadOnly());
    store.reset();
    auto reopened = Store::Open(File());
    EXPECT_EQ(reopened->GetInt("Gold"), 1300);
    EXPECT_FALSE(reopened->HasKey("name"));
    EXPECT_EQ(reopened->GetInt("Level"), 3);
}

TEST_F(SqlitePreferenceStore, ReadOnlyVersionOneFileIsReadAsItStands) {
    MakeVersionOneFile(File(), kVersionOneRows);

    auto store = OpenReadOnly(File());
    EXPECT_EQ(store->GetInt("Gold"), 1200);
    EXPECT_EQ(store->GetFloat("Energy"), 7.25f);
    EXPECT_EQ(store->GetString("Huge", "d"), "d");
    // With nothing of its own to save, a read-only store is as durable as it gets, untouched.
    EXPECT_TRUE(store->MakeDurable());
    // The old layout was read directly; moving it to version 2 would have needed a write.
    EXPECT_EQ(RawDatabase(File()).QueryText("PRAGMA user_version"), "1");
    EXPECT_EQ(log.Errors().size(), 1u) << "only the oversized value is reported";
}

struct Refusal {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    fs::path (*target)(const fs::path& file);  // what is made read-only
};

void PrintTo(const Refusal& refusal, std::ostream* out) {
    *out << refusal.name;
}

class SqlitePreferenceStoreRefused : public SqlitePreferenceStore,
                                     public ::testing::WithParamInterface<Refusal> {};

// The way a player's phone really refuses; root ignores file modes, so only others can run it.
TEST_P(SqlitePreferenceStoreRefused, SavedProgressStillShowsWhenWritingIsRefused) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes read-only files; see ReadOnlyFile tests";
    Store::Open(File())->SetInt("Gold", 1200);
    const fs::path target = GetParam().target(File());
    // Remembered so that the old mode can be put back. The rest of the test needs it, and so does
    // deleting the temporary folder.
    const fs::perms before = fs::status(target).permissions();
    // Execute permission is kept because a folder without it cannot be entered, and then the file
    // could not even be read.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_exec);
    log.lines.clear();

    auto store = Store::Open(File());
    EXPECT_TRUE(store->IsReadOnly());
    EXPECT_EQ(store->GetInt("Gold"), 1200);
    store->SetInt("Gold", 1300);
    store->SetInt("Level", 2);
    // One line covers both refused writes, as with a store opened read-only on request.
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(store->GetInt("Gold"), 1300);
    EXPECT_FALSE(store->Flush());

    // The checks above are expectations, not assertions, so a failed one still reaches this line
    // and the folder can be cleaned up.
    fs::permissions(target, before);
    // The same store object tries again and saves what it kept, without being reopened.
    EXPECT_TRUE(store->Flush());
    store.reset();
    EXPECT_EQ(Store::Open(File())->GetInt("Gold"), 1300);
    EXPECT_TRUE(SetAsideFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(
    SqlitePreferenceStore, SqlitePreferenceStoreRefused,
    ::testing::Values(Refusal{"ReadOnlyFile", [](const fs::path& file) { return file; }},
                      Refusal{"ReadOnlyFolder",
                              [](const fs::path& file) { return file.parent_path(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- batches --------------------------------------------------------------------------------

TEST_F(SqlitePreferenceStore, BatchStoppedHalfWayByTheFileLeavesNeitherKeyChanged) {
    auto store = Store::Open(File());
    store->SetInt("Gold", 10);
    // Both keys have to exist already, because the trigger fires on updates and not on inserts.
    store->SetInt("StageLevel0", 2);
    // The file itself refuses the second change, after the first is written in the transaction.
    RawDatabase(File()).Execute(
        "CREATE TRIGGER refuse_level BEFORE UPDATE ON prefs WHEN NEW.key = 'StageLevel0' "
        "BEGIN SELECT RAISE(ABORT, 'level refused'); END;");

    // Gold passes the trigger and is written as 250, then StageLevel0 aborts. Commit has to roll
    // back the first change as well.
    EXPECT_FALSE(store->StartBatch().SetInt("Gold", 250).SetInt("StageLevel0", 3).Commit());
    EXPECT_EQ(store->GetInt("Gold"), 10);
    EXPECT_EQ(store->GetInt("StageLevel0"), 2);
    // A failed batch is dropped, unlike a failed single write, so a later save cannot bring half
    // of it back.
    EXPECT_FALSE(store->HasUnsavedChanges());
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("StageLevel0"), std::string::npos) << log.Errors()[0];
    {
        // A separate connection confirms that the old values are in the file, not just in the
        // store's answers.
        RawDatabase raw(File());
        EXPECT_EQ(raw.QueryText("SELECT value FROM prefs WHERE key = 'Gold'"), "10");
        EXPECT_EQ(raw.QueryText("SELECT value FROM prefs WHERE key = 'StageLevel0'"), "2");
    }

    // The transaction is over: single writes and later batches go through.
    store->SetInt("Gold", 11);
    // The trigger is still in the file; this batch goes through because it leaves StageLevel0
    // alone.
    EXPECT_TRUE(store->StartBatch().SetInt("Gold", 12).SetInt("Energy", 4).Commit());
    store.reset();
    auto reopened = Store::Open(File());
    EXPECT_EQ(reopened->GetInt("Gold"), 12);
    EXPECT_EQ(reopened->GetInt("Energy"), 4);
    EXPECT_EQ(reopened->GetInt("StageLevel0"), 2);
}

TEST_F(SqlitePreferenceStoreLocked, BatchWaitsForNothingAndChangesNothingWhileLocked) {
    // The fixture's timeout of zero makes Commit give up at once.
    EXPECT_FALSE(store->StartBatch().SetInt("gold", 40).SetInt("energy", 1).Commit());
    EXPECT_EQ(store->GetInt("gold"), 10);
    EXPECT_EQ(store->GetInt("energy"), 3);
    EXPECT_FALSE(store->HasUnsavedChanges());
    Release();
    // The lock is free by now, so closing could have saved a waiting change; gold is still 10
    // because the batch left none.
    auto reopened = Reopen();
    EXPECT_EQ(reopened->GetInt("gold"), 10);
}

// ---- durability -----------------------------------------------------------------------------

std::uintmax_t WalSize(const fs::path& file) {
    std::error_code missing;
    // A missing WAL is not an error here. It counts as size 0, the same as an emptied one, because
    // in both cases nothing is left outside the database file.
    const std::uintmax_t size = fs::file_size(file.string() + "-wal", missing);
    return missing ? 0 : size;
}

// What a power cut would leave if the WAL's unsynced frames were lost: the database file alone.
int GoldInDatabaseFileAlone(const fs::path& file, const fs::path& copyFolder) {
    // A WAL or database left by an earlier call must not mix with the new copy, so the folder
    // starts empty.
    fs::remove_all(copyFolder);
    fs::create_directories(copyFolder);
    // The WAL is left behind on purpose.
    fs::copy_file(file, copyFolder / "prefs.db");
    return Store::Open(copyFolder / "prefs.db")->GetInt("Gold", -1);
}

TEST_F(SqlitePreferenceStore, MakeDurableLeavesEverythingInTheDatabaseFile) {
    auto store = Store::Open(File());
    for (int gold = 1; gold <= 30; ++gold) store->SetInt("Gold", gold);
    const fs::path copy = folder.Path() / "copy";
    EXPECT_GT(WalSize(File()), 0u);
    // -1 is the default for a missing key: not even the first of the 30 writes is in the database
    // file yet.
    EXPECT_EQ(GoldInDatabaseFileAlone(File(), copy), -1) << "in-game writes stay in the WAL";

    EXPECT_TRUE(store->MakeDurable());
    EXPECT_EQ(WalSize(File()), 0u);
    EXPECT_EQ(GoldInDatabaseFileAlone(File(), copy), 30);
    store->SetInt("Gold", 31);
    // The store stays open and usable after MakeDurable.
    EXPECT_EQ(store->GetInt("Gold"), 31);
}

// Something that happens to the running game; the function gets both the runtime and the app
// because some moments start in one and some in the other.
struct Moment {
    const char* name;
    void (*happen)(engine::Runtime& runtime, engine::HeadlessApp& app);
};

void PrintTo(const Moment& moment, std::ostream* out) {
    *out << moment.name;
}

class SqlitePreferenceStoreMoment : public SqlitePreferenceStore,
                                    public ::testing::WithParamInterface<Moment> {};

TEST_P(SqlitePreferenceStoreMoment, MakesTheRuntimesStoreDurable) {
    engine::RuntimeSettings settings;
    settings.prefsFile = File();
    engine::Runtime runtime(settings);
    engine::HeadlessApp app(runtime);
    runtime.Prefs().SetInt("Gold", 420);
    // Ordinary frames must not empty the WAL, so that what follows can be put down to the moment
    // itself.
    app.RunFrames(2);
    EXPECT_GT(WalSize(File()), 0u);

    GetParam().happen(runtime, app);

    // The runtime is still alive here, so it was the moment that emptied the WAL and not the
    // closing of the store.
    EXPECT_EQ(WalSize(File()), 0u);
    EXPECT_EQ(GoldInDatabaseFileAlone(File(), folder.Path() / "copy"), 420);
    EXPECT_TRUE(log.Errors().empty());
}

// Losing focus and quitting go through the app, while a restart is asked of the runtime directly.
INSTANTIATE_TEST_SUITE_P(
    SqlitePreferenceStore, SqlitePreferenceStoreMoment,
    ::testing::Values(Moment{"FocusLost", [](auto&, auto& app) { app.ChangeFocus(false); }},
                      Moment{"Quit", [](auto&, auto& app) { app.RequestQuit(); }},
                      Moment{"Restart", [](auto& runtime, auto&) { runtime.RestartScene(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart to the FocusLost case: gaining focus is no reason to empty the WAL, so the write
// is still waiting there.
TEST_F(SqlitePreferenceStore, RegainingFocusLeavesInGameWritesInTheWal) {
    engine::RuntimeSettings settings;
    settings.prefsFile = File();
    engine::Runtime runtime(settings);
    runtime.Prefs().SetInt("Gold", 420);
    runtime.ChangeFocus(true);
    EXPECT_GT(WalSize(File()), 0u);
}

}  // namespace
