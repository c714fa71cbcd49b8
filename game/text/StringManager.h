// The string table of the scene: every interface text by id in the four languages, the lookup in
// the language the player chose, and the notice that makes every text rewrite itself.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Singleton.h"
#include "game/text/CSVReader.h"

#include <array>
#include <map>
#include <string>
#include <string_view>

namespace engine {
class Text;
}

namespace game {

using StringManagerHandler = engine::Delegate;

class StringManager : public engine::Singleton<StringManager> {
public:
    static constexpr int LanguageCount = 4;
    // Column order of the table, which is also AppInfomation::countryIndex.
    static constexpr std::array<std::string_view, LanguageCount> LanguageColumns{"Korea", "USA",
                                                                                 "China", "Japan"};
    static constexpr std::string_view IdColumn = "ID";
    static constexpr std::string_view TableName = "String";
    // The column shown when no language has been chosen (no AppInfomation in the scene).
    static constexpr int DefaultColumn = 1;

    // Fired by Refresh: every StringChange rewrites its text. Handlers run in the order added.
    static inline engine::Event RefreshString;

    using Texts = std::array<std::string, LanguageCount>;
    // Texts by id, in the order of LanguageColumns.
    std::map<std::string, Texts, std::less<>> stringList;

    // Reads the table (assets/String.csv) into stringList, replacing what was there. In a
    // text, "^" stands for a comma and "$" for a line break, since the table itself is split at
    // commas and lines. A row lacking the id or a language column is logged and skipped.
    void Parse();
    bool IsParsed() const { return _parsed; }
    const CSVTable& Data() const { return _data; }

    // The text of id in the chosen language, or id itself when the table has no such id (so a
    // missing text shows its id on screen). A lookup before this manager woke reads the table
    // first, so managers may ask during their own creation step.
    std::string GetString(std::string_view id);
    // The same without copying: a view into the table, or id itself. Valid until the next Parse
    // (and, for a missing id, as long as id's own storage).
    std::string_view GetStringView(std::string_view id);
    // The same appended to out: no allocation once out has room.
    void AppendString(std::string_view id, std::string& out);

    // Writes into target the texts of the ids in `id` joined by "+", separated by spaces
    // ("Title+Stage" → "<Title text> <Stage text>"); a part not in the table shows itself.
    void StringChange(engine::Text& target, std::string_view id);

    // Every enabled StringChange rewrites its text (after a change of language).
    static void Refresh();

protected:
    void Awake() override;

private:
    int Column() const;
    void Store(const CSVRow& row, std::size_t rowNumber);

    CSVTable _data;
    std::string _joined;  // StringChange's buffer, reused so rewrites do not allocate
    bool _parsed = false;
};

}  // namespace game
