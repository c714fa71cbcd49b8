// The balance tables: what each neighbour grade pays and how often, what each location level
// costs, and what a clear pays. Fixed in the program; one shared instance, created on first use.
#pragma once

#include <array>

namespace game {

class DataManager {
public:
    static constexpr int GradeCount = 5;
    static constexpr int LocationCount = 6;
    static constexpr int PriceLevels = 10;   // a price exists for levels 0 … 9 (buying 1 … 10)
    static constexpr int RewardLevels = 11;  // a clear pays at levels 0 … 10

    static const DataManager& Instance();

    // Gold for one collected coin, by neighbour grade.
    const std::array<int, GradeCount>& PeopleGradeReward() const { return _peopleGradeReward; }
    // Minutes from one coin to the next, by neighbour grade.
    const std::array<int, GradeCount>& PeopleGradeTime() const { return _peopleGradeTime; }
    // [location][current level]: price of the next level.
    const std::array<std::array<int, PriceLevels>, LocationCount>& StageUpgradePrice() const {
        return _stageUpgradePrice;
    }
    // [location][current level]: gold for clearing a stage play there.
    const std::array<std::array<int, RewardLevels>, LocationCount>& StageReward() const {
        return _stageReward;
    }

    // Bounds-checked lookups for callers that hold numbers from saved data; out of range → 0.
    int UpgradePrice(int location, int level) const;
    int ClearReward(int location, int level) const;

private:
    DataManager();

    std::array<int, GradeCount> _peopleGradeReward;
    std::array<int, GradeCount> _peopleGradeTime;
    std::array<std::array<int, PriceLevels>, LocationCount> _stageUpgradePrice;
    std::array<std::array<int, RewardLevels>, LocationCount> _stageReward;
};

}  // namespace game
