// What the game's start makes of saved numbers it cannot use as they are: a location level above
// the location's last is held at the last, saved back, and counts as finished, so the cleared
// location catches up and the next location opens; and an oversized value under "Gold" in the
// real save file starts the game at the default gold, quickly, and stays in the file.
#include "engine/platform/Runtime.h"
#include "engine/prefs/Prefs.h"
#include "game/core/GameManager.h"
#include "game/core/GameScene.h"
#include "game/locations/Stage.h"
#include "tests/game/support/GameFixture.h"
#include "tests/support/WarningLog.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace game {
namespace {

// Saved levels are given relative to the top level of the location they are saved for.
struct LevelCase {
    const char* name;
    int location;
    int aboveTop;    // saved level = that location's maxLevel + aboveTop (or the absolute below)
    bool absolute;   // aboveTop is the saved level itself
    int savedClear;  // -1: no location cleared yet
    int expectedClear;
    bool levelHeldAtTop;  // expected level: the top; otherwise the saved one clamped at 0
    bool tutorialOpens;   // the guide to the location list shows at the first frame
};

void PrintTo(const LevelCase& level, std::ostream* out) {
    *out << level.name;
}

const LevelCase kLevelCases[] = {
    // The first location saved three above its top, nothing cleared: held at the top, and the
    // catch-up clears it, which opens location 1 and its guide.
    {"FirstLocationAboveItsTop", 0, 3, false, -1, 0, true, true},
    // Location 1 saved one above its top with location 0 cleared: location 1 clears too.
    {"NextLocationAboveItsTop", 1, 1, false, 0, 1, true, false},
    // A level below zero is held at zero and saved back; nothing is cleared by it.
    {"FirstLocationBelowZero", 0, -4, true, -1, -1, false, false},
};

class LoadClamp : public test::GameFixture, public ::testing::WithParamInterface<LevelCase> {
protected:
    // The top levels come from the game scene itself, read on a first start.
    std::vector<int> TopLevels() {
        std::vector<int> tops;
        for (const Stage* stage : StartGame().stages) tops.push_back(stage->maxLevel);
        runtime.RestartScene();
        Store().DeleteAll();
        return tops;
    }
};

TEST_P(LoadClamp, SavedLevelIsHeldInRangeBeforeTheRestOfTheLoadSeesIt) {
    const LevelCase& level = GetParam();
    const std::vector<int> tops = TopLevels();
    ASSERT_GT(tops.size(), 2u);
    const int saved = level.absolute ? level.aboveTop : tops[level.location] + level.aboveTop;
    const int expected = level.levelHeldAtTop ? tops[level.location] : std::max(0, saved);
    for (int i = 0; i <= level.savedClear; ++i)
        Store().SetInt(fmt::format("StageLevel{}", i), tops[i]);
    Store().SetInt("ClearStage", level.savedClear);
    const std::string key = fmt::format("StageLevel{}", level.location);
    Store().SetInt(key, saved);
    engine::test::WarningLog log;

    GameManager& gm = StartGame();
    driver.Frames(1);

    EXPECT_EQ(gm.StageLevel()[level.location], expected);
    EXPECT_EQ(Store().GetInt(key), expected);
    EXPECT_EQ(gm.ClearStage(), level.expectedClear);
    EXPECT_EQ(Store().GetInt("ClearStage"), level.expectedClear);
    EXPECT_EQ(gm.isLocationTutorial, level.tutorialOpens);
    EXPECT_TRUE(log.Mentions(fmt::format("level of location {} was {}", level.location, saved)))
        << ::testing::PrintToString(log.lines);
}

INSTANTIATE_TEST_SUITE_P(LoadClamp, LoadClamp, ::testing::ValuesIn(kLevelCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadClamp, LevelAboveTheTopBeyondTheUnlockedRangeIsLeftStored) {
    const std::vector<int> tops = TopLevels();
    Store().SetInt("StageLevel3", tops[3] + 5);
    GameManager& gm = StartGame();
    EXPECT_EQ(gm.StageLevel()[3], 0);
    EXPECT_EQ(Store().GetInt("StageLevel3"), tops[3] + 5);
    EXPECT_EQ(gm.ClearStage(), -1);
}

// ---- an oversized gold value in the real save file --------------------------------------------

class TempSave {
public:
    TempSave() {
        std::random_device random;
        _folder = std::filesystem::temp_directory_path() /
                  ("lookabout-load-clamp-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(_folder);
    }
    ~TempSave() {
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }
    std::filesystem::path File() const { return _folder / "prefs.db"; }

private:
    std::filesystem::path _folder;
};

// Writes straight into the file, as a damaged or hand-edited save would hold it.
void WriteRaw(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

std::string QueryRaw(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    std::string result;
    sqlite3_exec(
        db, sql.c_str(),
        [](void* out, int, char** values, char**) {
            *static_cast<std::string*>(out) = values[0] ? values[0] : "NULL";
            return 0;
        },
        &result, nullptr);
    sqlite3_close(db);
    return result;
}

TEST(LoadClampFile, FortyMegabytesUnderGoldStartAtTheDefaultGold) {
    const TempSave save;
    {
        engine::RuntimeSettings settings;
        settings.prefsFile = save.File();
        engine::Runtime runtime(settings);
        runtime.Prefs().SetInt("Energy", 4);
    }
    constexpr int kBytes = 40'000'000;
    WriteRaw(save.File(),
             "INSERT INTO prefs(key, value) VALUES('Gold', substr(replace(hex("
             "zeroblob(" +
                 std::to_string(kBytes / 2) + ")), '0', '7'), 1, " + std::to_string(kBytes) + "))");
    engine::test::WarningLog log;

    const auto began = std::chrono::steady_clock::now();
    int gold = -1;
    int energy = -1;
    {
        engine::RuntimeSettings settings;
        settings.prefsFile = save.File();
        engine::Runtime runtime(settings);
        engine::Scene& scene = runtime.GetScene();
        scene.RegisterScene(kGameSceneIndex, BuildGameScene);
        scene.LoadSceneNow(kGameSceneIndex);
        ASSERT_NE(GameManager::Instance(), nullptr);
        gold = GameManager::Instance()->Gold();
        energy = GameManager::Instance()->Energy();
    }
    const auto took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began);
    // Reported for the record, never asserted: timings belong to benchmarks.
    std::cout << "[ measured ] start on a save with 40 MB under Gold: " << took.count() << " s\n";

    EXPECT_EQ(gold, 0) << "gold with nothing usable saved starts at 0";
    EXPECT_EQ(energy, 4) << "the other keys load as saved";
    EXPECT_TRUE(log.Mentions("'Gold'")) << ::testing::PrintToString(log.lines);
    EXPECT_EQ(QueryRaw(save.File(), "SELECT length(value) FROM prefs WHERE key = 'Gold'"),
              std::to_string(kBytes));
}

}  // namespace
}  // namespace game
