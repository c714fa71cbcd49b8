// A game killed in the middle of an upgrade's show keeps a save that makes sense: the real
// program plays a purchase on a save file, is killed (SIGKILL, no quit step) at a moment of the
// show, and the file it leaves holds the gold, the level and the completed towns either all from
// before the purchase or all from after it.
//
// The kill lands at a known moment of game time: after its `advance`, the script only asks for
// state, so once the marker line is read the program is stuck at that moment, writing (or
// blocked writing) its answers into a pipe nobody reads any more.
#include "engine/prefs/SqlitePreferenceStore.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

extern char** environ;

namespace game {
namespace {

namespace fs = std::filesystem;

// The program is built next to the test binary.
fs::path GameBinary() {
    std::error_code error;
    return fs::read_symlink("/proc/self/exe", error).parent_path() / "lookabout";
}

struct Saved {
    int gold;
    int level;       // of location 0
    int clearStage;  // -1 for none
};

bool operator==(const Saved& a, const Saved& b) {
    return a.gold == b.gold && a.level == b.level && a.clearStage == b.clearStage;
}

void PrintTo(const Saved& s, std::ostream* out) {
    *out << "gold " << s.gold << ", level " << s.level << ", ClearStage " << s.clearStage;
}

struct KillCase {
    const char* name;
    Saved before;      // what the save holds when the upgrade button is pressed
    Saved after;       // what the purchase makes of it, by the price table
    double killAfter;  // seconds of the show before the kill
};

void PrintTo(const KillCase& c, std::ostream* out) {
    *out << c.name;
}

class UpgradeKill : public ::testing::TestWithParam<KillCase> {
protected:
    UpgradeKill() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::temp_directory_path() /
                 fmt::format("lookabout-upgrade-kill-{}-{}", ::getpid(), test->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    ~UpgradeKill() override {
        std::error_code error;
        fs::remove_all(folder, error);
    }

    fs::path WriteScript(const KillCase& c) const {
        const fs::path file = folder / "kill.script";
        std::ofstream script(file);
        script << fmt::format("pref Gold int {}\npref StageLevel0 int {}\nrestart\nadvance 3.5\n",
                              c.before.gold, c.before.level);
        script << fmt::format("press stageLevelUpButton\nadvance {}\npref-get Gold\n", c.killAfter);
        // Far more than a pipe holds, so the program waits here until it is killed.
        for (int i = 0; i < 400; ++i) script << "state\n";
        return file;
    }

    // Runs the script on the save and kills the program once the marker line is out. True when
    // it was killed by the signal rather than ending by itself.
    bool RunAndKill(const fs::path& script, const fs::path& save) {
        int out[2];
        if (::pipe(out) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const std::string binary = GameBinary().string();
        const std::string scriptPath = script.string();
        const std::string savePath = save.string();
        char* argv[] = {const_cast<char*>(binary.c_str()),
                        const_cast<char*>("--headless"),
                        const_cast<char*>("--script"),
                        const_cast<char*>(scriptPath.c_str()),
                        const_cast<char*>("--prefs"),
                        const_cast<char*>(savePath.c_str()),
                        nullptr};
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (spawned != 0) {
            ::close(out[0]);
            return false;
        }
        WaitForMarker(out[0]);
        ::kill(pid, SIGKILL);
        ::close(out[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    // Reads the program's answers until the line of `pref-get Gold` (or the end of its output).
    static void WaitForMarker(int fd) {
        std::string seen;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) return;
            seen.append(buffer, static_cast<std::size_t>(n));
            if (seen.find("\"key\":\"Gold\"") != std::string::npos) return;
        }
    }

    static Saved ReadSave(const fs::path& save) {
        auto store = engine::SqlitePreferenceStore::Open(save);
        return {store->GetInt("Gold", -1), store->GetInt("StageLevel0", -1),
                store->GetInt("ClearStage", -1)};
    }

    fs::path folder;
};

TEST_P(UpgradeKill, TheSaveHoldsAllOfThePurchaseOrNoneOfIt) {
    const KillCase& c = GetParam();
    ASSERT_TRUE(fs::exists(GameBinary()))
        << "the program is not built next to the tests at " << GameBinary();
    const fs::path save = folder / "prefs.db";
    ASSERT_TRUE(RunAndKill(WriteScript(c), save)) << "the program ended before it was killed";
    const Saved found = ReadSave(save);
    EXPECT_TRUE(found == c.before || found == c.after)
        << ::testing::PrintToString(found) << " is neither before ("
        << ::testing::PrintToString(c.before) << ") nor after ("
        << ::testing::PrintToString(c.after) << ") the purchase";
    // The press came before the kill, so the purchase is kept.
    EXPECT_EQ(found, c.after);
}

// Level 1 of location 0 costs 200 and level 10 costs 1100; the last level completes location 0.
INSTANTIATE_TEST_SUITE_P(
    Moments, UpgradeKill,
    ::testing::Values(KillCase{"DuringTheFlight", {250, 0, -1}, {50, 1, -1}, 0.25},
                      KillCase{"WhileTheGaugesFill", {250, 0, -1}, {50, 1, -1}, 1.0},
                      KillCase{"AtTheEndButton", {250, 0, -1}, {50, 1, -1}, 2.0},
                      KillCase{"TheLastLevelDuringTheFlight", {1150, 9, -1}, {50, 10, 0}, 0.25}),
    [](const ::testing::TestParamInfo<KillCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game
