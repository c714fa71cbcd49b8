// How long the string table takes to read at start-up: a 400-row table in the five columns of
// the game's own, read the way the game reads it, and split by the defining regular expressions
// for comparison.
#include "engine/core/Log.h"
#include "game/text/CSVReader.h"
#include "game/text/TextResource.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

// Texts like the game's: words, an escaped comma or line break, now and then a quoted cell.
std::string MakeTable(int rows) {
    std::string table = "ID,Korea,USA,China,Japan\r\n";
    for (int i = 0; i < rows; ++i) {
        table += "Text" + std::to_string(i);
        table += ",안녕하세요 이웃^ 오늘도 좋은 하루$" + std::to_string(i);
        table += i % 10 == 0 ? ",\"Hello, neighbour\"" : ",Hello neighbour^ have a nice day$";
        table += ",你好邻居^ 今天也是美好的一天";
        table += ",こんにちは^ 今日もいい一日$\r\n";
    }
    return table;
}

class TableFolder {
public:
    explicit TableFolder(const std::string& table) {
        std::random_device random;
        _path = std::filesystem::temp_directory_path() /
                ("lookabout-table-bench-" + std::to_string(random()));
        std::filesystem::create_directories(_path);
        std::ofstream(_path / "String.csv", std::ios::binary) << table;
        game::TextResource::SetAssetsFolderOverride(_path);
        engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    }
    ~TableFolder() {
        game::TextResource::SetAssetsFolderOverride(std::nullopt);
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }

private:
    std::filesystem::path _path;
};

void BM_StringTableRead(benchmark::State& state) {
    const TableFolder folder(MakeTable(400));
    for (auto _ : state) {
        game::CSVTable rows = game::CSVReader::Read("String");
        if (rows.size() != 400) state.SkipWithError("table did not read back whole");
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_StringTableRead)->Unit(benchmark::kMillisecond);

// What Read would cost if it split with std::regex.
void BM_StringTableRegexSplit(benchmark::State& state) {
    const std::string table = MakeTable(400);
    for (auto _ : state) {
        std::size_t fields = 0;
        for (const std::string_view line :
             game::CSVReader::RegexSplit(table, game::CSVReader::LINE_SPLIT_RE()))
            fields += game::CSVReader::RegexSplit(line, game::CSVReader::SPLIT_RE()).size();
        benchmark::DoNotOptimize(fields);
    }
}
BENCHMARK(BM_StringTableRegexSplit)->Unit(benchmark::kMillisecond);

}  // namespace
