// The on-disk preference store: progress survives closing and crashing, damaged files are set
// aside (never lost) and replaced by a working store, and failed writes never reach the game.
#include "engine/core/Log.h"
#include "engine/prefs/SqlitePreferenceStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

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

class TempFolder {
public:
    TempFolder() {
        std::random_device random;
        _path = fs::temp_directory_path() /
                ("lookabout-sqlite-prefs-" + std::to_string(random()) + std::to_string(random()));
        fs::create_directories(_path);
    }
    ~TempFolder() {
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

class LogCapture {
public:
    LogCapture() {
        engine::Log::SetMinimumLevel(LogLevel::Info);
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

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A plain connection, standing in for another program (or another copy of the game).
class RawDatabase {
public:
    explicit RawDatabase(const fs::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &_db), SQLITE_OK);
    }
    ~RawDatabase() { sqlite3_close(_db); }
    void Execute(const std::string& sql) {
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << sql << ": " << (error ? error : "");
        sqlite3_free(error);
    }
    std::string QueryText(const std::string& sql) {
        std::string result;
        sqlite3_exec(
            _db, sql.c_str(),
            [](void* out, int, char** values, char**) {
                *static_cast<std::string*>(out) = values[0] ? values[0] : "NULL";
                return 0;
            },
            &result, nullptr);
        return result;
    }

private:
    sqlite3* _db = nullptr;
};

class SqlitePreferenceStore : public ::testing::Test {
public:
    fs::path File() const { return folder.Path() / "save" / "prefs.db"; }

    // Set-aside copies of the preference file, without their -wal/-shm companions.
    std::vector<fs::path> SetAsideFiles() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(File().parent_path())) {
            const std::string name = entry.path().filename().string();
            const bool companion =
                name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
            if (name.starts_with("prefs.db.damaged-") && !companion) found.push_back(entry.path());
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    // A real preference file with enough rows to span many pages, closed cleanly.
    std::string MakeFilledFile() {
        {
            auto store = Store::Open(File());
            for (int i = 0; i < 400; ++i) {
                store->SetString("quest" + std::to_string(i), std::string(120, 'a' + i % 26));
            }
        }
        std::string bytes = ReadBytes(File());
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
    EXPECT_EQ(raw.QueryText("PRAGMA application_id"), std::to_string(0x4C4B4142));
    EXPECT_EQ(raw.QueryText("SELECT typeof(value) FROM prefs WHERE key = 'gold'"), "integer");
}

TEST_F(SqlitePreferenceStore, EveryWriteIsVisibleToASecondOpenWithoutClosingTheFirst) {
    auto first = Store::Open(File());
    first->SetInt("gold", 100);
    first->SetString("name", "Mina");

    auto second = Store::Open(File());
    EXPECT_EQ(second->GetInt("gold"), 100);
    EXPECT_EQ(second->GetString("name"), "Mina");

    first->SetInt("gold", 150);
    first->DeleteKey("name");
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
    ASSERT_TRUE(fs::exists(fs::path(File().string() + "-wal")));
    fs::copy_file(File().string() + "-wal", crashed.string() + "-wal");

    auto recovered = Store::Open(crashed);
    EXPECT_EQ(recovered->GetInt("gold"), 49);
    EXPECT_EQ(recovered->GetFloat("energy"), 3.5f);
    EXPECT_TRUE(log.Errors().empty());
}

struct DamageCase {
    const char* name;
    std::function<std::string(SqlitePreferenceStore&)> bytes;
};

void PrintTo(const DamageCase& damage, std::ostream* out) {
    *out << damage.name;
}

std::string RandomBytes(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    return bytes;
}

std::string DatabaseMadeBy(const fs::path& file, const std::string& sql) {
    {
        RawDatabase raw(file);
        raw.Execute(sql);
    }
    std::string bytes = ReadBytes(file);
    fs::remove(file);
    return bytes;
}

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
         return full.substr(0, full.size() / 2 + 1000);
     }},
    {"TruncatedAtAPageBoundary",
     [](auto& test) { return test.MakeFilledFile().substr(0, 4096 * 3); }},
    {"PagesOverwritten",
     [](auto& test) {
         std::string bytes = test.MakeFilledFile();
         const std::string noise = RandomBytes(4096 * 2, 11);
         bytes.replace(4096, noise.size(), noise);
         return bytes;
     }},
    {"AnotherApplicationsDatabase",
     [](auto& test) {
         return DatabaseMadeBy(test.File(),
                               "CREATE TABLE players(id INTEGER PRIMARY KEY, name TEXT);"
                               "INSERT INTO players(name) VALUES('someone else');");
     }},
    {"OurMarkButAnotherTable",
     [](auto& test) {
         return DatabaseMadeBy(test.File(),
                               "PRAGMA application_id = " + std::to_string(0x4C4B4142) +
                                   ";"
                                   "CREATE TABLE prefs(name TEXT, amount INTEGER, extra BLOB);");
     }},
};

class SqlitePreferenceStoreDamage : public SqlitePreferenceStore,
                                    public ::testing::WithParamInterface<DamageCase> {};

TEST_P(SqlitePreferenceStoreDamage, FileIsSetAsideAndAFreshStoreStarts) {
    fs::create_directories(File().parent_path());
    const std::string original = GetParam().bytes(*this);
    ASSERT_FALSE(original.empty());
    WriteBytes(File(), original);
    log.lines.clear();

    auto store = Store::Open(File());

    const std::vector<fs::path> setAside = SetAsideFiles();
    ASSERT_EQ(setAside.size(), 1u);
    EXPECT_EQ(ReadBytes(setAside[0]), original);
    const std::vector<std::string> errors = log.Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(File().string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(setAside[0].string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("default"), std::string::npos) << errors[0];

    ASSERT_TRUE(store->IsPersistent());
    EXPECT_TRUE(store->Keys().empty());
    store->SetInt("gold", 5);
    store.reset();
    EXPECT_EQ(Store::Open(File())->GetInt("gold"), 5);
    EXPECT_EQ(SetAsideFiles().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(SqlitePreferenceStore, SqlitePreferenceStoreDamage,
                         ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqlitePreferenceStore, TwoDamagedOpensKeepBothCopies) {
    fs::create_directories(File().parent_path());
    const std::string firstDamage = RandomBytes(5000, 1);
    const std::string secondDamage = RandomBytes(5000, 2);

    WriteBytes(File(), firstDamage);
    Store::Open(File())->SetInt("gold", 1);
    WriteBytes(File(), secondDamage);
    Store::Open(File());

    const std::vector<fs::path> setAside = SetAsideFiles();
    ASSERT_EQ(setAside.size(), 2u);
    std::vector<std::string> contents = {ReadBytes(setAside[0]), ReadBytes(setAside[1])};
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
    other.Execute(
        "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
        "CREATE TABLE scores(points INTEGER); INSERT INTO scores VALUES(77);");
    fs::create_directories(File().parent_path());
    fs::copy_file(foreign, File());
    fs::copy_file(foreign.string() + "-wal", File().string() + "-wal");

    auto store = Store::Open(File());

    const std::vector<fs::path> setAside = SetAsideFiles();
    ASSERT_EQ(setAside.size(), 1u);
    EXPECT_TRUE(fs::exists(setAside[0].string() + "-wal"));
    RawDatabase moved(setAside[0]);
    EXPECT_EQ(moved.QueryText("SELECT points FROM scores"), "77");
    EXPECT_TRUE(store->Keys().empty());
    EXPECT_EQ(log.Errors().size(), 1u);
}

TEST_F(SqlitePreferenceStore, EmptyFilesAreAdoptedNotSetAside) {
    fs::create_directories(File().parent_path());
    WriteBytes(File(), "");
    Store::Open(File())->SetInt("gold", 3);
    EXPECT_EQ(Store::Open(File())->GetInt("gold"), 3);

    const fs::path emptyDatabase = folder.Path() / "save" / "empty.db";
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
    EXPECT_FALSE(store->IsPersistent());
    store->SetInt("gold", 9);
    store->SetString("name", "Mina");
    EXPECT_EQ(store->GetInt("gold"), 9);
    EXPECT_EQ(store->GetString("name"), "Mina");
    EXPECT_EQ(ReadBytes(blocker), "not a folder");
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("memory"), std::string::npos) << log.Errors()[0];
}

TEST_F(SqlitePreferenceStore, UnexpectedValueTypesReadAsDefault) {
    Store::Open(File());
    RawDatabase(File()).Execute(
        "INSERT INTO prefs(key, value) VALUES('blob', x'00ff'), ('null', NULL),"
        "('tooBig', 9999999999), ('tooSmall', -9999999999), ('tiny', 1e-300)");

    auto store = Store::Open(File());
    for (const char* key : {"blob", "null", "tooBig", "tooSmall"}) {
        EXPECT_TRUE(store->HasKey(key)) << key;
        EXPECT_EQ(store->GetInt(key, -1), -1) << key;
        EXPECT_EQ(store->GetFloat(key, -1.0f), -1.0f) << key;
        EXPECT_EQ(store->GetString(key, "d"), "d") << key;
    }
    EXPECT_EQ(store->GetFloat("tiny", -1.0f), 0.0f);
    EXPECT_TRUE(log.Errors().empty());
}

// A second copy of the game holding the write lock stands in for any failing write.
class SqlitePreferenceStoreLocked : public SqlitePreferenceStore {
protected:
    void SetUp() override {
        store = Store::Open(File(), std::chrono::milliseconds(0));
        store->SetInt("gold", 10);
        store->SetInt("energy", 3);
        other = std::make_unique<RawDatabase>(File());
        other->Execute("BEGIN IMMEDIATE");
    }
    void Release() { other->Execute("COMMIT"); }
    std::unique_ptr<Store> Reopen() {
        store.reset();
        return Store::Open(File());
    }

    std::unique_ptr<Store> store;
    std::unique_ptr<RawDatabase> other;
};

TEST_F(SqlitePreferenceStoreLocked, FailedWritesAreLoggedKeptAndSavedLater) {
    store->SetInt("gold", 25);
    store->DeleteKey("energy");
    store->SetString("name", "Mina");

    EXPECT_EQ(log.Errors().size(), 3u);
    EXPECT_TRUE(store->HasUnsavedChanges());
    EXPECT_EQ(store->GetInt("gold"), 25);
    EXPECT_FALSE(store->HasKey("energy"));
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"gold", "name"}));
    EXPECT_FALSE(store->Flush());

    Release();
    store->SetInt("level", 4);
    EXPECT_FALSE(store->HasUnsavedChanges());
    auto reopened = Reopen();
    EXPECT_EQ(reopened->GetInt("gold"), 25);
    EXPECT_FALSE(reopened->HasKey("energy"));
    EXPECT_EQ(reopened->GetString("name"), "Mina");
    EXPECT_EQ(reopened->GetInt("level"), 4);
}

TEST_F(SqlitePreferenceStoreLocked, FailedDeleteAllHidesOldValuesUntilSaved) {
    store->DeleteAll();
    store->SetInt("level", 1);

    EXPECT_FALSE(store->HasKey("gold"));
    EXPECT_EQ(store->GetInt("gold", -1), -1);
    EXPECT_EQ(store->Keys(), std::vector<std::string>{"level"});
    EXPECT_EQ(log.Errors().size(), 1u);

    Release();
    EXPECT_TRUE(store->Flush());
    auto reopened = Reopen();
    EXPECT_EQ(reopened->Keys(), std::vector<std::string>{"level"});
}

TEST_F(SqlitePreferenceStoreLocked, ClosingSavesWhatWaited) {
    store->SetInt("gold", 99);
    Release();
    auto reopened = Reopen();
    EXPECT_EQ(reopened->GetInt("gold"), 99);
}

}  // namespace
