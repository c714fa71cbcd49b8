// The numbers behind the game's economy.
#include "game/core/DataManager.h"

namespace game {

// Fills the balance tables once, in the private constructor, and hands them out read-only through
// a function-local static, which C++ initialises once even if several threads make the first call.
const DataManager& DataManager::Instance() {
    static const DataManager instance;
    return instance;
}

DataManager::DataManager()
    : _peopleGradeReward{100, 300, 600, 2400, 9600},
      _peopleGradeTime{10, 30, 60, 360, 1440},
      _stageUpgradePrice{{
          {200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100},
          {1000, 1100, 1200, 1300, 1400, 1500, 1600, 1700, 1800, 1900},
          {2000, 2200, 2400, 2600, 2800, 3000, 3200, 3400, 3600, 3800},
          // The hill town's price rises by 400, not 300, from level 6 to 7.
          {3000, 3300, 3600, 3900, 4200, 4500, 4800, 5200, 5500, 5800},
          {4000, 4400, 4800, 5200, 5600, 6000, 6400, 6800, 7200, 7600},
          {5000, 5500, 6000, 6500, 7000, 7500, 8000, 8500, 9000, 9500},
      }} {
    // The reward depends on the location alone: each of the eleven levels in row 2 holds 600.
    constexpr int kRewardPerLocation[LocationCount] = {200, 400, 600, 800, 1000, 1200};
    for (int location = 0; location < LocationCount; ++location)
        _stageReward[location].fill(kRewardPerLocation[location]);
}

// The index is the level held now, so (0, 0) gives 200, the price of level 1. At level 10 nothing
// is left to buy and the result is 0, which means no price, not a free upgrade.
int DataManager::UpgradePrice(int location, int level) const {
    if (location < 0 || location >= LocationCount || level < 0 || level >= PriceLevels) return 0;
    return _stageUpgradePrice[location][level];
}

// Accepts one level more than the prices do, so a location at level 10 still pays: (5, 10) gives
// 1200.
int DataManager::ClearReward(int location, int level) const {
    if (location < 0 || location >= LocationCount || level < 0 || level >= RewardLevels) return 0;
    return _stageReward[location][level];
}

}  // namespace game
