// Loading the string table and looking texts up in the chosen language.
#include "game/text/StringManager.h"

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/text/AppInfomation.h"

namespace game {
namespace {

// The table marks commas with "^" and line breaks with "$".
void Unescape(std::string& text) {
    // Each mark is exchanged for a single character, so the text keeps its length. This must
    // follow the splitting of the table, or the new commas and line breaks would cut cells apart.
    for (char& c : text) {
        if (c == '^')
            c = ',';
        else if (c == '$')
            c = '\n';
    }
}

}  // namespace

void StringManager::Awake() {
    // An early lookup may have read the table already; reading it again would invalidate the views
    // handed out since.
    if (!_parsed) Parse();
}

void StringManager::Parse() {
    // Set before reading, so a missing table is tried once and not again at every lookup.
    _parsed = true;
    _data = CSVReader::Read(TableName);
    stringList.clear();
    // Row numbers count from 1 after the header and leave out the lines Parse skipped, so they can
    // be lower than the line in the file.
    for (std::size_t i = 0; i < _data.size(); ++i) Store(_data[i], i + 1);
}

void StringManager::Store(const CSVRow& row, std::size_t rowNumber) {
    const auto idCell = row.find(IdColumn);
    if (idCell == row.end()) {
        engine::Log::Warning("String table row {} has no '{}' column; row skipped", rowNumber,
                             IdColumn);
        return;
    }
    // An id that looks like a number is stored in its plain form: "007" is found only as "7".
    std::string id = ToText(idCell->second);
    // Filled aside and stored only when complete, so a row lacking a language leaves no partial
    // entry.
    Texts texts;
    for (int column = 0; column < LanguageCount; ++column) {
        const auto cell = row.find(LanguageColumns[column]);
        if (cell == row.end()) {
            engine::Log::Warning("String table row {} (id '{}') has no '{}' column; row skipped",
                                 rowNumber, id, LanguageColumns[column]);
            return;
        }
        texts[column] = ToText(cell->second);
        Unescape(texts[column]);
    }
    // With a repeated id the later row wins.
    stringList.insert_or_assign(id, std::move(texts));
}

int StringManager::Column() const {
    const AppInfomation* info = AppInfomation::Instance();
    if (info == nullptr) return DefaultColumn;
    const int column = info->countryIndex;
    if (column >= 0 && column < LanguageCount) return column;
    static bool warned = false;
    if (!warned) {
        warned = true;
        engine::Log::Warning("Language column {} is out of range; showing column {}", column,
                             DefaultColumn);
    }
    return DefaultColumn;
}

std::string_view StringManager::GetStringView(std::string_view id) {
    if (!_parsed) Parse();
    const auto entry = stringList.find(id);
    if (entry == stringList.end()) return id;
    // The column is chosen at each lookup, so a change of language needs no new reading of the
    // table.
    return entry->second[Column()];
}

std::string StringManager::GetString(std::string_view id) {
    return std::string(GetStringView(id));
}

void StringManager::AppendString(std::string_view id, std::string& out) {
    out += GetStringView(id);
}

void StringManager::StringChange(engine::Text& target, std::string_view id) {
    _joined.clear();
    std::size_t partStart = 0;
    for (;;) {
        const std::size_t plus = id.find('+', partStart);
        if (partStart > 0) _joined += ' ';
        // For "Title+Stage" the first part is 5 characters from 0, the second starts at 6. There
        // plus is npos, and substr cuts the oversized length at the end of id.
        AppendString(id.substr(partStart, plus - partStart), _joined);
        if (plus == std::string_view::npos) break;
        partStart = plus + 1;
    }
    target.SetText(_joined);
}

void StringManager::Refresh() {
    RefreshString.Invoke();
}

}  // namespace game
