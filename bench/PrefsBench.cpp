// How fast the game can save progress: single durable writes and reads on the SQLite store, the
// way the game uses it (each change written at once, a handful of keys changing all the time).
#include "engine/core/Log.h"
#include "engine/prefs/SqlitePreferenceStore.h"

#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <random>
#include <string>

namespace {

constexpr std::array<const char*, 4> kKeys{"gold", "energy", "level", "gems"};

class BenchFolder {
public:
    // A random number in the name gives each run of a benchmark its own folder, so it starts with
    // no earlier database.
    BenchFolder() {
        std::random_device random;
        _path = std::filesystem::temp_directory_path() /
                ("lookabout-prefs-bench-" + std::to_string(random()));
        std::filesystem::create_directories(_path);
        engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    }
    // The error code overload keeps a failed removal from throwing out of the destructor. The
    // benchmarks declare the folder before the store, so the store is destroyed first and the
    // folder after it.
    ~BenchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    std::filesystem::path File() const { return _path / "prefs.db"; }

private:
    std::filesystem::path _path;
};

void BM_PrefsWrite(benchmark::State& state) {
    const BenchFolder folder;
    const auto store = engine::SqlitePreferenceStore::Open(folder.File());
    int value = 0;
    for (auto _ : state) {
        // The keys take turns and the value keeps growing, so each write changes what is stored:
        // write 5 puts 5 in energy, which held 1.
        store->SetInt(kKeys[value % kKeys.size()], value);
        ++value;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsWrite)->UseRealTime();

// Timers are saved as date-time texts.
void BM_PrefsWriteText(benchmark::State& state) {
    const BenchFolder folder;
    const auto store = engine::SqlitePreferenceStore::Open(folder.File());
    std::string stamp = "2026-12-23T12:00:00";
    int value = 0;
    for (auto _ : state) {
        // Index 18 is the last digit of the seconds, so write 13 ends in 03 and consecutive texts
        // differ.
        stamp[18] = static_cast<char>('0' + value % 10);
        store->SetString("nextChest", stamp);
        ++value;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsWriteText)->UseRealTime();

void BM_PrefsRead(benchmark::State& state) {
    const BenchFolder folder;
    const auto store = engine::SqlitePreferenceStore::Open(folder.File());
    // Each key is written before the loop, so the timed reads look up keys that were stored.
    for (std::size_t i = 0; i < kKeys.size(); ++i) store->SetInt(kKeys[i], static_cast<int>(i));
    std::size_t index = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->GetInt(kKeys[index % kKeys.size()]));
        ++index;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsRead)->UseRealTime();

}  // namespace
