// The balance tables as the economy reads them.
#include "game/core/DataManager.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// One grade indexes both arrays, so a grade's coins and waiting minutes must stay in the same
// place in the two tables. Streaming the grade into the message tells which of the five rows
// failed.
TEST(DataManager, GradesPayAndWait) {
    struct Case {
        int grade, reward, minutes;
    };
    for (const Case c : {Case{0, 100, 10}, Case{1, 300, 30}, Case{2, 600, 60}, Case{3, 2400, 360},
                         Case{4, 9600, 1440}}) {
        EXPECT_EQ(DataManager::Instance().PeopleGradeReward()[c.grade], c.reward) << c.grade;
        EXPECT_EQ(DataManager::Instance().PeopleGradeTime()[c.grade], c.minutes) << c.grade;
    }
}

TEST(DataManager, UpgradePrices) {
    const DataManager& data = DataManager::Instance();
    EXPECT_EQ(data.StageUpgradePrice()[0][0], 200);
    EXPECT_EQ(data.StageUpgradePrice()[3][6], 4800);
    EXPECT_EQ(data.StageUpgradePrice()[3][7], 5200) << "the hill town rises by 400 here";
    EXPECT_EQ(data.StageUpgradePrice()[3][8], 5500);
    EXPECT_EQ(data.StageUpgradePrice()[5][9], 9500);
    // Every other step of every row rises evenly.
    for (int location = 0; location < DataManager::LocationCount; ++location) {
        const auto& row = data.StageUpgradePrice()[location];
        // Starts at 1 because each price is compared with the one before it, and the first step of
        // the row is the yardstick. In row 3 the step into level 7 is 5200 - 4800 = 400 and is
        // skipped, while the step into level 8, 5500 - 5200 = 300, is checked again.
        for (int level = 1; level < DataManager::PriceLevels; ++level) {
            if (location == 3 && level == 7) continue;
            EXPECT_EQ(row[level] - row[level - 1], row[1] - row[0]) << location << "/" << level;
        }
    }
}

TEST(DataManager, ClearRewardsAreFlatPerLocation) {
    const DataManager& data = DataManager::Instance();
    for (int level = 0; level < DataManager::RewardLevels; ++level) {
        EXPECT_EQ(data.StageReward()[0][level], 200);
        EXPECT_EQ(data.StageReward()[5][level], 1200);
    }
}

TEST(DataManager, LookupsReadTheTablesAndGiveNothingOutsideThem) {
    const DataManager& data = DataManager::Instance();
    EXPECT_EQ(data.UpgradePrice(0, 0), 200);
    EXPECT_EQ(data.UpgradePrice(5, 9), 9500) << "the last price of the last location";
    EXPECT_EQ(data.ClearReward(5, 0), 1200);
    EXPECT_EQ(data.UpgradePrice(6, 0), 0);
    // Prices end at level 9, since a price is for a step up from that level.
    EXPECT_EQ(data.UpgradePrice(0, 10), 0) << "no price beyond the last level";
    EXPECT_EQ(data.UpgradePrice(-1, 0), 0);
    // Rewards run one level further than prices: level 10 still pays 600 here, and 11 is the first
    // to give 0.
    EXPECT_EQ(data.ClearReward(2, 10), 600);
    EXPECT_EQ(data.ClearReward(2, 11), 0);
}

}  // namespace
}  // namespace game
