// The process-wide preference store and the player's data folder.
#include "engine/core/Log.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/UserDataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Checks which store the process-wide accessor hands out, and how the data folder is worked out
// from XDG_DATA_HOME and HOME. Both are process-wide state, as is the log sink, so each test puts
// back what it changed for the tests that follow.
TEST(Prefs, DefaultsToAnInMemoryStoreAndSwapsOnRequest) {
    engine::PreferenceStore& fallback = engine::Prefs::Current();
    EXPECT_NE(dynamic_cast<engine::MemoryPreferenceStore*>(&fallback), nullptr);

    engine::MemoryPreferenceStore game;
    engine::Prefs::SetCurrent(&game);
    engine::Prefs::Current().SetInt("gold", 77);
    EXPECT_EQ(&engine::Prefs::Current(), &game);
    EXPECT_EQ(game.GetInt("gold"), 77);

    // Current() returns the very object that was set, so the pointer must be cleared before the
    // local store goes out of scope. Null brings back the same fallback object as before.
    engine::Prefs::SetCurrent(nullptr);
    EXPECT_EQ(&engine::Prefs::Current(), &fallback);
    EXPECT_FALSE(fallback.HasKey("gold"));
}

struct FolderCase {
    const char* xdgDataHome;
    const char* home;
    std::optional<fs::path> expected;  // none: somewhere under the temp folder
};

TEST(UserDataFolder, FollowsTheXdgRules) {
    std::vector<engine::LogLevel> logged;
    engine::Log::Sink previous = engine::Log::SetSink(
        [&](engine::LogLevel level, std::string_view) { logged.push_back(level); });
    // An empty or relative XDG_DATA_HOME is passed over in favour of HOME, and an absolute one is
    // enough without HOME.
    const FolderCase cases[] = {
        {"/data/xdg", "/home/mina", fs::path("/data/xdg/lookabout")},
        {"", "/home/mina", fs::path("/home/mina/.local/share/lookabout")},
        {"relative/xdg", "/home/mina", fs::path("/home/mina/.local/share/lookabout")},
        {"/data/xdg", "", fs::path("/data/xdg/lookabout")},
        {"", "", std::nullopt},
    };
    for (const FolderCase& folderCase : cases) {
        const fs::path folder = engine::UserDataFolderFor(folderCase.xdgDataHome, folderCase.home);
        SCOPED_TRACE(std::string(folderCase.xdgDataHome) + " | " + folderCase.home);
        if (folderCase.expected) {
            EXPECT_EQ(folder, *folderCase.expected);
        } else {
            EXPECT_EQ(folder, fs::temp_directory_path() / "lookabout");
        }
    }
    engine::Log::SetSink(std::move(previous));
    // Only the case without HOME is worth a warning.
    EXPECT_EQ(logged, std::vector<engine::LogLevel>{engine::LogLevel::Warning});
}

TEST(UserDataFolder, DefaultPreferenceFileIsNamedButNotCreated) {
    const fs::path xdg = fs::temp_directory_path() / "lookabout-xdg-check";
    std::error_code ignored;
    fs::remove_all(xdg, ignored);
    const char* previous = std::getenv("XDG_DATA_HOME");
    // Copied into a string because the setenv below may invalidate the pointer from getenv.
    const std::optional<std::string> saved =
        previous ? std::optional<std::string>(previous) : std::nullopt;
    setenv("XDG_DATA_HOME", xdg.c_str(), 1);

    EXPECT_EQ(engine::DefaultPreferenceFile(), xdg / "lookabout" / "prefs.db");
    // The folder was removed at the start, so finding it here would mean that asking for the name
    // created it.
    EXPECT_FALSE(fs::exists(xdg));

    // A variable that was not set is removed again; an empty value would be a different state.
    if (saved) {
        setenv("XDG_DATA_HOME", saved->c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
}

}  // namespace
