// A game killed while it collects neighbour coins keeps its gold and its slots in step. A child
// process plays a script on a saved game file: every round the clock moves a day on, the reward
// check finds all ten slotted neighbours ready and collect-all takes their coins. The parent
// kills it (SIGKILL, nothing is tidied) at a few moments once it has collected at least once,
// then reads the file: the slots must all be from the same round k, their timers started that
// round, and the gold exactly k rounds' worth.
//
// The slots draw from the first 40 neighbours only, all Common: each collect pays 100, and a
// round 10 × 100 = 1000. A Common timer runs 10 minutes.
#include "engine/platform/Runtime.h"
#include "engine/platform/script/ScriptRunner.h"
#include "engine/prefs/SqlitePreferenceStore.h"
#include "engine/time/DateTime.h"
#include "game/core/GameManager.h"
#include "game/core/GameScene.h"
#include "game/core/GameStateReport.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <set>
#include <sstream>
#include <thread>

namespace game {
namespace {

using engine::DateTime;
using engine::TimeSpan;

constexpr int kSlots = 10;
constexpr int kCommons = 40;

DateTime Start() {
    return DateTime::FromLocal(2026, 6, 10, 12, 0, 0);
}

void SaveTenReadySlots(const std::filesystem::path& file) {
    auto store = engine::SqlitePreferenceStore::Open(file);
    store->SetInt("Gold", 0);
    store->SetInt("PeopleTutorial", 1);
    for (int p = 0; p < kSlots; ++p) {
        store->SetInt(fmt::format("PeopleSlotIndex{}", p + 1), p);
        store->SetString(fmt::format("PeopleRewardTime{}", p),
                         (Start() - TimeSpan::FromMinutes(1)).ToString());
    }
}

std::string CollectingScript() {
    std::ostringstream script;
    script << "press peopleListButton\nadvance 0.4\n";
    for (int k = 1; k <= 5000; ++k) {
        script << "clock " << (Start() + TimeSpan::FromDays(k)).ToString().substr(0, 19) << "\n";
        script << "advance 1.1\npress peopleCollectAllButton\n";
    }
    return script.str();
}

void LoadCommonsOnly(engine::Runtime& runtime) {
    runtime.GetScene().RegisterScene(kGameSceneIndex, BuildGameScene);
    runtime.GetScene().LoadSceneNow(kGameSceneIndex);
    if (GameManager* gm = GameManager::Instance()) gm->basicPeopleCount = kCommons;
}

[[noreturn]] void PlayInChild(const std::filesystem::path& file) {
    engine::RuntimeSettings settings;
    settings.prefsFile = file;
    settings.clockStart = Start();
    engine::Runtime runtime(settings);
    LoadCommonsOnly(runtime);
    engine::ScriptHooks hooks;
    hooks.state = ReportGameState;
    hooks.loadScene = LoadCommonsOnly;
    std::istringstream script(CollectingScript());
    std::ostringstream out, err;
    _exit(engine::RunScript(runtime, script, out, err, hooks));
}

int SavedGold(const std::filesystem::path& file) {
    auto store = engine::SqlitePreferenceStore::Open(
        file, engine::SqlitePreferenceStore::kDefaultBusyTimeout,
        engine::SqlitePreferenceStore::Access::ReadOnly);
    return store->GetInt("Gold", 0);
}

// What the killed game left: the same round in every slot, and that round's gold.
void ExpectOneRoundSaved(const std::filesystem::path& file) {
    auto store = engine::SqlitePreferenceStore::Open(file);
    std::set<int> held;
    int round = -1;
    for (int p = 1; p <= kSlots; ++p) {
        SCOPED_TRACE(p);
        const int r = store->GetInt(fmt::format("PeopleSlotIndex{}", p), -1);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, kCommons);
        held.insert(r);
        const auto timer = DateTime::Parse(store->GetString(fmt::format("PeopleRewardTime{}", r)));
        ASSERT_TRUE(timer.has_value());
        const TimeSpan since = *timer - Start() - TimeSpan::FromMinutes(10);
        const int k = static_cast<int>(since.TotalDays() + 0.5);
        // Started at the collect, 1.1 s of game time after that round's clock was set.
        const DateTime roundClock = Start() + TimeSpan::FromDays(k);
        EXPECT_GE(*timer, roundClock + TimeSpan::FromMinutes(10));
        EXPECT_LE(*timer, roundClock + TimeSpan::FromMinutes(10) + TimeSpan::FromSeconds(2));
        if (round < 0) round = k;
        EXPECT_EQ(k, round) << "every slot from the same round";
    }
    EXPECT_EQ(held.size(), static_cast<std::size_t>(kSlots));
    EXPECT_GE(round, 1);
    EXPECT_EQ(store->GetInt("Gold", 0), 1000 * round);
}

TEST(PeopleKill, AKillMidCollectKeepsGoldAndTimersInStep) {
    for (const int extraMilliseconds : {0, 37, 160, 410}) {
        SCOPED_TRACE(extraMilliseconds);
        const std::filesystem::path file =
            std::filesystem::temp_directory_path() /
            fmt::format("lookabout-kill-{}-{}.db", getpid(), extraMilliseconds);
        std::filesystem::remove(file);
        SaveTenReadySlots(file);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) PlayInChild(file);
        // Wait (without a deadline of any speed) for the first collect, then a little more.
        while (SavedGold(file) < 1000) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(extraMilliseconds));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status)) << "killed, not finished";
        ExpectOneRoundSaved(file);
        std::filesystem::remove(file);
    }
}

}  // namespace
}  // namespace game
