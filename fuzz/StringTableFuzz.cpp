// The string table on any text: the table reader never crashes, its fast splitters cut lines
// and cells exactly where the reference patterns do, a whole-number cell reads back the same
// from its text, and the string manager reads the table from its file and answers every id.
#include "engine/core/GameObject.h"
#include "engine/platform/Runtime.h"
#include "fuzz/FuzzSupport.h"
#include "game/text/CSVReader.h"
#include "game/text/StringManager.h"
#include "game/text/TextResource.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// The reference splitters are std::regex, which recurses per character: longer texts would
// only measure the stack.
constexpr std::size_t MaxReferenceLength = 256;

void CheckSplitters(std::string_view text) {
    if (text.size() > MaxReferenceLength) return;
    std::vector<std::string_view> lines;
    game::CSVReader::SplitLines(text, lines);
    fuzz::Require(lines == game::CSVReader::RegexSplit(text, game::CSVReader::LINE_SPLIT_RE()),
                  "lines split where the line pattern splits");
    std::vector<std::string_view> cells;
    for (const std::string_view line : lines) {
        game::CSVReader::SplitFields(line, cells);
        fuzz::Require(cells == game::CSVReader::RegexSplit(line, game::CSVReader::SPLIT_RE()),
                      "cells split where the comma pattern splits");
    }
}

void CheckTable(std::string_view text) {
    const game::CSVTable table = game::CSVReader::Parse(text);
    for (const game::CSVRow& row : table) {
        for (const auto& [key, cell] : row) {
            if (!std::holds_alternative<int>(cell)) continue;
            fuzz::Require(game::CSVReader::ConvertField(game::ToText(cell)) == cell,
                          "a whole-number cell reads back from its text");
        }
    }
}

// A folder of its own for the table file, made once per run.
const std::filesystem::path& AssetsFolder() {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path made =
            std::filesystem::temp_directory_path() / ("lookabout-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(made);
        game::TextResource::SetAssetsFolderOverride(made);
        return made;
    }();
    return folder;
}

void CheckStringManager(std::string_view text) {
    std::ofstream(AssetsFolder() / "String.csv", std::ios::binary)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
    engine::Runtime runtime;
    game::StringManager& strings =
        runtime.GetScene().CreateObject("Managers").AddComponent<game::StringManager>();
    runtime.GetScene().Awaken();
    for (const auto& [id, texts] : strings.stringList) {
        fuzz::Require(strings.GetStringView(id) == texts[game::StringManager::DefaultColumn],
                      "every id of the table finds its text");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    const std::string_view text = fuzz::TextOf(data, size);
    CheckSplitters(text);
    CheckTable(text);
    CheckStringManager(text);
    return 0;
}
