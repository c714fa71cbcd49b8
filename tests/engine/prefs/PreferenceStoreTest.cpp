// Behaviour every preference store must share, run against the in-memory and the SQLite store so
// that tests written against the in-memory one hold for the game's real save file: round trips,
// defaults, refused values (NaN, texts over 64 KiB), and batches that save all or nothing.
#include "engine/core/Log.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/prefs/SqlitePreferenceStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using engine::LogLevel;

// Each typed test body works on one store through the engine::PreferenceStore interface and never
// learns which kind it has. A maker builds that store when the fixture is constructed, so another
// kind of store joins by adding its maker to StoreMakers and its name to StoreNames. The log
// capture is in place before the store is made, and the fixture fails a test that logged an error,
// while refused values are counted as warnings. The SQLite maker owns a temporary folder, which
// has to outlive the store whose file lies in it.
class TempFolder {
public:
    TempFolder() {
        std::random_device random;
        // Two random numbers go into the name so that test processes running side by side do not
        // share a folder.
        _path = std::filesystem::temp_directory_path() /
                ("lookabout-prefs-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(_path);
    }
    ~TempFolder() {
        // The overload taking an error code does not throw when removal fails; an exception
        // leaving a destructor would end the test program.
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

// Collects log lines for the lifetime of a test and puts the previous sink back afterwards.
class LogCapture {
public:
    LogCapture() {
        engine::Log::SetMinimumLevel(LogLevel::Info);
        // The sink keeps a pointer to this object, so a capture must stay where it was built until
        // its destructor has put the old sink back. Each line is copied because a string_view does
        // not own its characters.
        _previous = engine::Log::SetSink([this](LogLevel level, std::string_view line) {
            _lines.push_back({level, std::string(line)});
        });
    }
    ~LogCapture() { engine::Log::SetSink(std::move(_previous)); }
    int Count(LogLevel level) const {
        return static_cast<int>(std::count_if(
            _lines.begin(), _lines.end(), [&](const auto& line) { return line.first == level; }));
    }

private:
    engine::Log::Sink _previous;
    std::vector<std::pair<LogLevel, std::string>> _lines;
};

// Needs no folder; it has the same Make() as the SQLite maker, which is all the fixture asks of a
// maker.
struct MemoryStoreMaker {
    std::unique_ptr<engine::PreferenceStore> Make() {
        return std::make_unique<engine::MemoryPreferenceStore>();
    }
};

// The folder is a member, so it lives as long as the maker and is deleted with everything in it
// afterwards.
struct SqliteStoreMaker {
    TempFolder folder;
    std::unique_ptr<engine::PreferenceStore> Make() {
        auto store = engine::SqlitePreferenceStore::Open(folder.Path() / "prefs.db");
        // Open can hand back a store that only lives in memory when the file is unusable. Without
        // this check the SQLite run could pass without touching a file.
        EXPECT_TRUE(store->IsPersistent());
        return store;
    }
};

// Shares its name with the interface under test, which is why the interface is written with its
// namespace here.
template <class Maker>
class PreferenceStore : public ::testing::Test {
protected:
    // Runs while the store is still open, so it judges what the test body caused and not what
    // closing the store logs.
    void TearDown() override { EXPECT_EQ(log.Count(LogLevel::Error), 0); }

    // The order of these three members matters. The log is listening before the store opens, and
    // they are destroyed in reverse: the store closes first, then the maker deletes its folder,
    // then the old sink returns.
    LogCapture log;
    Maker maker;
    std::unique_ptr<engine::PreferenceStore> store = maker.Make();
};

using StoreMakers = ::testing::Types<MemoryStoreMaker, SqliteStoreMaker>;
class StoreNames {
public:
    template <class T>
    static std::string GetName(int) {
        // Makes the two runs readable in test names, which would otherwise end in an index.
        return std::is_same_v<T, MemoryStoreMaker> ? "Memory" : "Sqlite";
    }
};
TYPED_TEST_SUITE(PreferenceStore, StoreMakers, StoreNames);

TYPED_TEST(PreferenceStore, IntsRoundTrip) {
    const int values[] = {0, 1, -1, 250, -98765, INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1};
    for (const int value : values) {
        this->store->SetInt("gold", value);
        EXPECT_EQ(this->store->GetInt("gold", 42), value);
    }
}

// Bits are compared because -0.0f == 0.0f holds, so a plain comparison would miss a lost sign. The
// literal 16777217 is 2^24 + 1, which a float cannot hold; it is already 16777216 before it is
// stored.
TYPED_TEST(PreferenceStore, FloatsRoundTripBitForBit) {
    using limits = std::numeric_limits<float>;
    const float values[] = {0.0f,
                            -0.0f,
                            0.1f,
                            1.0f / 3.0f,
                            -2.5f,
                            16777217.0f,
                            123456.789f,
                            limits::max(),
                            limits::min(),
                            limits::lowest(),
                            limits::denorm_min(),
                            limits::epsilon(),
                            limits::infinity(),
                            -limits::infinity()};
    for (const float value : values) {
        this->store->SetFloat("energy", value);
        const float read = this->store->GetFloat("energy", 42.0f);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(read), std::bit_cast<std::uint32_t>(value))
            << "stored " << value << ", read " << read;
    }
}

TYPED_TEST(PreferenceStore, TextsRoundTrip) {
    // The length 13 counts 8 letters, the zero byte and 4 more letters; without it the string
    // would end at the zero.
    const std::string values[] = {
        "",
        "2026-12-23T12:00:00Z",
        "골드와 에너지",
        "金币和能量",
        "mixed 한국어 中文 emoji \xF0\x9F\x99\x82",
        std::string("embedded\0zero", 13),
        std::string(20000, 'x'),
    };
    for (const std::string& value : values) {
        this->store->SetString("text", value);
        EXPECT_EQ(this->store->GetString("text", "default"), value);
        // An empty text reads back as "", so only HasKey proves that the store keeps it as a value
        // of its own.
        EXPECT_TRUE(this->store->HasKey("text"));
    }
}

TYPED_TEST(PreferenceStore, MissingKeysReadAsTheirDefaults) {
    EXPECT_FALSE(this->store->HasKey("never"));
    EXPECT_EQ(this->store->GetInt("never", -7), -7);
    EXPECT_EQ(this->store->GetFloat("never", 2.5f), 2.5f);
    EXPECT_EQ(this->store->GetString("never", "fallback"), "fallback");
    EXPECT_EQ(this->store->GetInt("never"), 0);
    EXPECT_EQ(this->store->GetString("never"), "");
}

// Values are not converted between kinds: the text "12" does not read as the int 12, nor does the
// float 12.0f. A read of the wrong kind also leaves the key in place.
TYPED_TEST(PreferenceStore, WrongKindReadsAsDefault) {
    auto& store = *this->store;
    store.SetInt("int", 12);
    store.SetFloat("float", 12.0f);
    store.SetString("text", "12");

    EXPECT_EQ(store.GetFloat("int", -1.0f), -1.0f);
    EXPECT_EQ(store.GetString("int", "d"), "d");
    EXPECT_EQ(store.GetInt("float", -1), -1);
    EXPECT_EQ(store.GetString("float", "d"), "d");
    EXPECT_EQ(store.GetInt("text", -1), -1);
    EXPECT_EQ(store.GetFloat("text", -1.0f), -1.0f);
    for (const char* key : {"int", "float", "text"}) EXPECT_TRUE(store.HasKey(key)) << key;
}

// A key holds one value whatever its kind, so setting a float over an int leaves no int behind and
// Keys() lists the key once.
TYPED_TEST(PreferenceStore, SettingAnotherKindReplacesTheValue) {
    auto& store = *this->store;
    store.SetString("level", "three");
    store.SetInt("level", 3);
    EXPECT_EQ(store.GetInt("level"), 3);
    EXPECT_EQ(store.GetString("level", "gone"), "gone");
    store.SetFloat("level", 3.5f);
    EXPECT_EQ(store.GetFloat("level"), 3.5f);
    EXPECT_EQ(store.GetInt("level", -1), -1);
    EXPECT_EQ(store.Keys(), std::vector<std::string>{"level"});
}

TYPED_TEST(PreferenceStore, DeleteKeyRemovesOnlyThatKey) {
    auto& store = *this->store;
    store.SetInt("gold", 1);
    store.SetFloat("energy", 2.0f);
    store.SetString("name", "Mina");
    store.DeleteKey("energy");
    // Deleting a key that does not exist changes nothing, and TearDown checks that it logs no
    // error.
    store.DeleteKey("missing");

    EXPECT_FALSE(store.HasKey("energy"));
    EXPECT_EQ(store.GetFloat("energy", 9.0f), 9.0f);
    EXPECT_EQ(store.GetInt("gold"), 1);
    EXPECT_EQ(store.GetString("name"), "Mina");
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"gold", "name"}));
}

TYPED_TEST(PreferenceStore, DeleteAllEmptiesTheStoreWhichStaysUsable) {
    auto& store = *this->store;
    for (int i = 0; i < 20; ++i) store.SetInt("key" + std::to_string(i), i);
    store.DeleteAll();
    EXPECT_TRUE(store.Keys().empty());
    EXPECT_FALSE(store.HasKey("key3"));
    EXPECT_EQ(store.GetInt("key3", -1), -1);

    store.SetInt("key3", 33);
    EXPECT_EQ(store.GetInt("key3"), 33);
    EXPECT_EQ(store.Keys(), std::vector<std::string>{"key3"});
}

TYPED_TEST(PreferenceStore, KeysThatLookLikeSqlAreJustKeys) {
    const std::vector<std::string> keys = {
        "'; DROP TABLE prefs; --",
        "Robert'); DELETE FROM prefs; --",
        "it's",
        "\"double quoted\"",
        "a;b;c",
        "?1",
        "%",
        "_",
        "",
        "key with spaces",
        "레벨",
        "关卡",
        std::string("nul\0inside", 10),
    };
    auto& store = *this->store;
    // Values start at 100 and differ for each key, so a mix-up between keys, or the default -1,
    // shows up as a wrong number.
    for (std::size_t i = 0; i < keys.size(); ++i) store.SetInt(keys[i], static_cast<int>(i) + 100);

    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_TRUE(store.HasKey(keys[i])) << keys[i];
        EXPECT_EQ(store.GetInt(keys[i], -1), static_cast<int>(i) + 100) << keys[i];
    }
    // Wildcards and prefixes never match other keys.
    EXPECT_FALSE(store.HasKey("x"));
    // Would be found if a key were cut at its zero byte, since "nul\0inside" would then be stored
    // as "nul".
    EXPECT_FALSE(store.HasKey("nul"));
    std::vector<std::string> sorted = keys;
    // std::string compares by unsigned bytes, so Keys() has to return byte order: the empty key
    // first and the Korean and Chinese keys after the ASCII ones.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(store.Keys(), sorted);

    store.DeleteKey("'; DROP TABLE prefs; --");
    EXPECT_FALSE(store.HasKey("'; DROP TABLE prefs; --"));
    EXPECT_EQ(store.Keys().size(), keys.size() - 1);
}

// A refused float neither overwrites the old value nor creates a new key, and each refusal logs
// one warning.
TYPED_TEST(PreferenceStore, NanIsRefusedAndThePreviousValueKept) {
    auto& store = *this->store;
    store.SetFloat("timer", 1.5f);
    store.SetFloat("timer", std::numeric_limits<float>::quiet_NaN());
    store.SetFloat("fresh", std::nanf(""));

    EXPECT_EQ(store.GetFloat("timer"), 1.5f);
    EXPECT_FALSE(store.HasKey("fresh"));
    EXPECT_EQ(this->log.Count(LogLevel::Warning), 2);
}

TYPED_TEST(PreferenceStore, TextsUpTo64KiBAreKeptLongerOnesRefused) {
    auto& store = *this->store;
    // The limit is inclusive: 65536 bytes are kept, and the one extra "b" below makes 65537, which
    // is refused.
    const std::string longest(64 * 1024, 'a');
    store.SetString("note", longest);
    EXPECT_EQ(store.GetString("note"), longest);

    store.SetString("note", longest + "b");
    store.SetString("fresh", std::string(3 * 64 * 1024, 'c'));
    EXPECT_EQ(store.GetString("note"), longest);
    EXPECT_FALSE(store.HasKey("fresh"));
    EXPECT_EQ(this->log.Count(LogLevel::Warning), 2);
}

TYPED_TEST(PreferenceStore, BatchSavesEveryChangeAtCommit) {
    auto& store = *this->store;
    store.SetInt("Gold", 10);
    auto batch = store.StartBatch();
    batch.SetInt("Gold", 250).SetFloat("Timer", 4.5f).SetString("Slot", "2026-12-23T17:31:00");
    // Changes gather in the batch until Commit, so the store still answers with the old value.
    EXPECT_EQ(store.GetInt("Gold"), 10) << "nothing shows before the commit";
    EXPECT_FALSE(store.HasKey("Slot"));

    EXPECT_TRUE(batch.Commit());
    EXPECT_EQ(store.GetInt("Gold"), 250);
    EXPECT_EQ(store.GetFloat("Timer"), 4.5f);
    EXPECT_EQ(store.GetString("Slot"), "2026-12-23T17:31:00");
}

// One batch that Commit must refuse; fill adds its changes to a batch the test has just started.
struct RefusedBatch {
    const char* name;
    std::function<void(engine::PreferenceStore::Batch&)> fill;
};

// The acceptable changes come before the refused one in each case. A store that wrote them one by
// one would leave 999 in Gold before it reached the refusal.
TYPED_TEST(PreferenceStore, BatchWithARefusedChangeChangesNoKey) {
    const RefusedBatch cases[] = {
        {"NanSecond",
         [](auto& batch) { batch.SetInt("Gold", 999).SetFloat("Timer", std::nanf("")); }},
        {"TooLongTextSecond",
         [](auto& batch) {
             batch.SetInt("Gold", 999).SetString("Slot", std::string(64 * 1024 + 1, 's'));
         }},
        {"NanLastOfThree",
         [](auto& batch) {
             batch.SetString("Slot", "new")
                 .SetInt("Gold", 999)
                 .SetFloat("Timer", std::numeric_limits<float>::quiet_NaN());
         }},
    };
    auto& store = *this->store;
    for (const RefusedBatch& refused : cases) {
        // The three old values are written again for each case, so a failure in one does not carry
        // over to the next.
        store.SetInt("Gold", 10);
        store.SetFloat("Timer", 1.5f);
        store.SetString("Slot", "old");
        auto batch = store.StartBatch();
        refused.fill(batch);
        EXPECT_FALSE(batch.Commit()) << refused.name;
        EXPECT_EQ(store.GetInt("Gold"), 10) << refused.name;
        EXPECT_EQ(store.GetFloat("Timer"), 1.5f) << refused.name;
        EXPECT_EQ(store.GetString("Slot"), "old") << refused.name;
    }
}

}  // namespace
