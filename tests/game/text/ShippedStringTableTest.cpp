// The string table the game ships: it loads through the game's own reader without a skipped row,
// and every text the code asks for by id is there in all four languages.
#include "game/text/CSVReader.h"
#include "game/text/StringManager.h"
#include "tests/game/support/GameFixture.h"
#include "tests/support/WarningLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game {
namespace {

// Ids are built rather than read from the table, so a missing row shows up as a failed lookup.
// Both ranges include their end: 6 towns, 80 neighbours with a name and a speech each, and 6
// notification texts make 172 ids.
std::vector<std::string> IdsTheCodeAsksFor() {
    std::vector<std::string> ids;
    for (int s = 1; s <= 6; ++s) ids.push_back(fmt::format("Stage{}", s));
    for (int n = 1; n <= 80; ++n) {
        ids.push_back(fmt::format("People{}", n));
        ids.push_back(fmt::format("People{}Speech", n));
    }
    for (const char* id : {"RemindNotificationTitle", "RemindNotificationBody",
                           "EnergyChargeNotificationTitle", "EnergyChargeNotificationBody",
                           "PeopleTimeNotificationTitle", "PeopleTimeNotificationBody"})
        ids.emplace_back(id);
    return ids;
}

TEST(ShippedStringTable, EveryRowReadsWithAllFiveColumns) {
    const CSVTable table = CSVReader::Read(StringManager::TableName);
    // Without this floor the loop below would pass on an empty or badly cut table. It is fatal
    // because checking the rows of such a table says little.
    ASSERT_GT(table.size(), 250u);
    for (std::size_t row = 0; row < table.size(); ++row) {
        // The number printed on failure is a zero-based index into the loaded table, not a line of
        // the file.
        EXPECT_EQ(table[row].count(std::string(StringManager::IdColumn)), 1u) << row;
        for (std::string_view column : StringManager::LanguageColumns)
            EXPECT_EQ(table[row].count(std::string(column)), 1u) << row << " " << column;
    }
}

using ShippedStrings = test::GameFixture;

TEST_F(ShippedStrings, TheGameFindsEveryTextItAsksForInEveryLanguage) {
    {
        // The inner block limits the capture to start-up. The front() call is streamed only when
        // the expectation fails, so it is not reached with an empty list.
        const engine::test::WarningLog log;
        StartGame();
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    }

    StringManager* strings = StringManager::Instance();
    ASSERT_NE(strings, nullptr);
    for (const std::string& id : IdsTheCodeAsksFor()) {
        const auto found = strings->stringList.find(id);
        // Fatal, because the iterator is dereferenced in the loop that follows.
        ASSERT_NE(found, strings->stringList.end()) << id;
        for (int column = 0; column < StringManager::LanguageCount; ++column)
            EXPECT_FALSE(found->second[column].empty()) << id << " column " << column;
    }
}

}  // namespace
}  // namespace game
