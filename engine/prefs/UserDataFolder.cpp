// Finds the player's data folder the way desktop Linux expects (XDG base directories).
#include "engine/prefs/UserDataFolder.h"

#include "engine/core/Log.h"

#include <cstdlib>
#include <system_error>

namespace engine {
namespace {

constexpr const char* kGameFolder = "lookabout";

std::string_view Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::filesystem::path TempFolder() {
    std::error_code error;
    std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    return error ? std::filesystem::path("/tmp") : temp;
}

}  // namespace

std::filesystem::path UserDataFolderFor(std::string_view xdgDataHome, std::string_view home) {
    // A relative XDG_DATA_HOME is invalid and must be ignored, as with any XDG variable.
    const std::filesystem::path xdg(xdgDataHome);
    if (!xdgDataHome.empty() && xdg.is_absolute()) return xdg / kGameFolder;
    if (!home.empty()) return std::filesystem::path(home) / ".local" / "share" / kGameFolder;
    const std::filesystem::path fallback = TempFolder() / kGameFolder;
    Log::Warning("Preferences: HOME is not set; keeping player data in {}", fallback.string());
    return fallback;
}

std::filesystem::path UserDataFolder() {
    return UserDataFolderFor(Environment("XDG_DATA_HOME"), Environment("HOME"));
}

std::filesystem::path DefaultPreferenceFile() {
    return UserDataFolder() / "prefs.db";
}

}  // namespace engine
